// Runs one AI report against the script: one request for the whole script, one per scene, or one
// over a character's lines, with progress reported unit by unit.
#pragma once

#include "grounding/grounding_pack.h"
#include "grounding/llm_backend.h"
#include "grounding/report_spec.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tolvex {

/// Where a report's requests go. `generate` blocks until the model answers (run it off the
/// interface thread) and throws the backend's own error.
class ReportBackend
{
public:
    virtual ~ReportBackend() = default;
    [[nodiscard]] virtual QString generate(const QString &instruction, const QString &scriptText,
                                           const GroundingPack &pack) const = 0;
};

/// On-device reports: the instruction goes to the backend's `ask` with the pack; the script text
/// is not used.
class AFMReportBackend final : public ReportBackend
{
public:
    explicit AFMReportBackend(std::shared_ptr<const LLMBackend> backend) : m_backend(std::move(backend)) {}
    [[nodiscard]] QString generate(const QString &instruction, const QString &scriptText,
                                   const GroundingPack &pack) const override;

private:
    std::shared_ptr<const LLMBackend> m_backend;
};

/// One scene as a per-scene report receives it.
struct SceneUnit
{
    QString heading;
    QString number;   ///< the scene's label in the report (its position counted from 1)
    QString text;

    friend bool operator==(const SceneUnit &, const SceneUnit &) = default;
};

/// One request of a report run: the instruction and the script text handed to the backend.
struct ReportRequest
{
    QString instruction;
    QString scriptText;   ///< empty where the request carries no screenplay

    friend bool operator==(const ReportRequest &, const ReportRequest &) = default;
};

class ReportGenerator
{
public:
    /// Called with (units done, units in all) from the generating thread.
    using Progress = std::function<void(int done, int total)>;

    explicit ReportGenerator(std::shared_ptr<const ReportBackend> backend) : m_backend(std::move(backend)) {}

    /// The report as Markdown. Full-script and facts-only runs return the backend's reply as it
    /// is; per-scene runs never fail (a failed scene reads "_(couldn't summarize)_"); per-character
    /// runs with no lines make no request. Units are requested one after another.
    [[nodiscard]] QString generate(const ReportSpec &spec, const QString &scriptText, const GroundingPack &pack,
                                   const std::vector<SceneUnit> &sceneUnits,
                                   const std::optional<QString> &character, const QStringList &characterLines,
                                   const Progress &onUnit = {}) const;

    /// The requests `generate` sends for the same inputs, in order: one for a full-script or
    /// facts-only report, one per scene, one over the character's lines (none without lines).
    /// What a cost estimate counts, so the price quoted is the price of the run.
    [[nodiscard]] static std::vector<ReportRequest> requests(const ReportSpec &spec, const QString &scriptText,
                                                             const std::vector<SceneUnit> &sceneUnits,
                                                             const std::optional<QString> &character,
                                                             const QStringList &characterLines);

private:
    std::shared_ptr<const ReportBackend> m_backend;
};

} // namespace tolvex
