// What an AI report is, the built-in reports, how a report's prompt is put together, and the guard
// that sends requests for production paperwork to the Reports menu instead of a model.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

struct ReportSpec
{
    enum class Tier { cloud, afm };
    /// How much of the script the model sees and how a run is cut into units.
    enum class Grounding { fullScript, factsOnly, perScene, perCharacter };
    enum class Kind { catalog, custom };

    QString id;
    QString title;
    Tier tier = Tier::cloud;
    Grounding grounding = Grounding::fullScript;
    QString promptTemplate;
    Kind kind = Kind::catalog;

    friend bool operator==(const ReportSpec &, const ReportSpec &) = default;
};

class ReportCatalog
{
public:
    /// Continuity, structure, dialogue-voice and character-arc reads over the full script, by Claude.
    [[nodiscard]] static const std::vector<ReportSpec> &cloud();
    /// The scene digest (per scene) and character snapshot (per character), on the device.
    [[nodiscard]] static const std::vector<ReportSpec> &afmLight();
    /// The writer's own request, unchanged, as a full-script cloud report.
    [[nodiscard]] static ReportSpec custom(const QString &request);
};

class ReportPrompt
{
public:
    /// The text that opens every report prompt.
    [[nodiscard]] static const QString &honestyContract();
    /// The contract, a blank line, "Report: " + title, the template, and, for a non-empty unit, a
    /// blank line, "Analyze only this unit:" and the unit on the lines below. Nothing is trimmed.
    [[nodiscard]] static QString instruction(const ReportSpec &spec, const std::optional<QString> &unitContext = {});
    /// The Reports-menu path that builds what the request asks for (call sheets, schedules, cast
    /// lists …), matched as whole words in the lower-cased request; nullopt for a judgment report.
    [[nodiscard]] static std::optional<QString> tabularRedirect(const QString &request);
};

} // namespace tolvex
