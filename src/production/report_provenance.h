// Marks printed report values as measured facts, computed estimates or judgments.
#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tolvex {

enum class ReportConfidence { low, medium, high };

[[nodiscard]] QString rawValue(ReportConfidence confidence);
/// Exactly "low", "medium" or "high" (case-sensitive).
[[nodiscard]] std::optional<ReportConfidence> reportConfidenceFromRaw(const QString &raw);

/// Where a printed figure comes from.
struct Provenance
{
    enum class Kind { fact, estimate, analysis };

    Kind kind = Kind::fact;
    std::optional<QString> note;                    ///< fact: qualifies the figure
    QString method;                                 ///< estimate: how it was computed
    QString source;                                 ///< analysis: where the judgment comes from
    std::optional<ReportConfidence> confidence;     ///< analysis only

    [[nodiscard]] static Provenance fact(std::optional<QString> note = std::nullopt);
    [[nodiscard]] static Provenance estimate(QString method);
    [[nodiscard]] static Provenance analysis(QString source,
                                             std::optional<ReportConfidence> confidence = std::nullopt);

    /// The marker printed after a value; none for a fact without a note.
    [[nodiscard]] std::optional<QString> marker() const;

    friend bool operator==(const Provenance &, const Provenance &);
};

struct ReportValue
{
    QString display;
    Provenance provenance;

    /// The display text, then " *(marker)*" when there is a marker.
    [[nodiscard]] QString markdown() const;
    /// The display text and the marker (empty when there is none).
    [[nodiscard]] std::pair<QString, QString> displayAndMarker() const;

    friend bool operator==(const ReportValue &, const ReportValue &) = default;
};

namespace ReportProvenanceLegend {

/// The legend line explaining the markers of a report; none when it printed only facts.
[[nodiscard]] std::optional<QString> markdown(const std::vector<Provenance> &provenances);

} // namespace ReportProvenanceLegend

} // namespace tolvex
