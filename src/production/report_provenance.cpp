/*
 * Builds the flags that tell a reader whether a printed figure was measured, computed or judged,
 * and the legend that explains them. The fact, estimate and analysis factories fill in just the
 * fields of their kind; marker() turns those into text, and ReportValue sets that text after the
 * figure. The legend looks at kinds alone, so it has to be given the provenances of the values the
 * report printed.
 */
#include "production/report_provenance.h"

#include <QStringList>

namespace tolvex {

QString rawValue(ReportConfidence confidence)
{
    switch (confidence) {
    case ReportConfidence::low: return QStringLiteral("low");
    case ReportConfidence::medium: return QStringLiteral("medium");
    case ReportConfidence::high: return QStringLiteral("high");
    }
    return {};
}

std::optional<ReportConfidence> reportConfidenceFromRaw(const QString &raw)
{
    // Reading goes back through rawValue, so the two directions can't drift apart; a new level has
    // to join this list as well as the switch above.
    for (auto c : {ReportConfidence::low, ReportConfidence::medium, ReportConfidence::high}) {
        if (rawValue(c) == raw)
            return c;
    }
    return std::nullopt;
}

Provenance Provenance::fact(std::optional<QString> note)
{
    Provenance p;
    p.kind = Kind::fact;
    p.note = std::move(note);
    return p;
}

Provenance Provenance::estimate(QString method)
{
    Provenance p;
    p.kind = Kind::estimate;
    p.method = std::move(method);
    return p;
}

Provenance Provenance::analysis(QString source, std::optional<ReportConfidence> confidence)
{
    Provenance p;
    p.kind = Kind::analysis;
    p.source = std::move(source);
    p.confidence = confidence;
    return p;
}

std::optional<QString> Provenance::marker() const
{
    switch (kind) {
    // The note is handed back as it stands, so one that is present but empty still counts as a
    // marker and markdown() prints " *()*" after the value.
    case Kind::fact:
        return note;
    case Kind::estimate:
        return QStringLiteral("est. \u2014 ") + method;
    case Kind::analysis:
        if (!confidence)
            return QStringLiteral("[Analysis] \u2014 ") + source;
        // High confidence from the source "pacing" gives "[Analysis], high confidence — pacing".
        return QStringLiteral("[Analysis], ") + rawValue(*confidence)
             + QStringLiteral(" confidence \u2014 ") + source;
    }
    return std::nullopt;
}

bool operator==(const Provenance &a, const Provenance &b)
{
    // Past this point only the fields that belong to the kind count, so a leftover value in
    // another field doesn't make two provenances differ. The defaulted comparison of ReportValue
    // goes through here too.
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case Provenance::Kind::fact: return a.note == b.note;
    case Provenance::Kind::estimate: return a.method == b.method;
    case Provenance::Kind::analysis: return a.source == b.source && a.confidence == b.confidence;
    }
    return false;
}

QString ReportValue::markdown() const
{
    const auto m = provenance.marker();
    if (!m)
        return display;
    return display + QStringLiteral(" *(") + *m + QStringLiteral(")*");
}

std::pair<QString, QString> ReportValue::displayAndMarker() const
{
    return {display, provenance.marker().value_or(QString())};
}

std::optional<QString> ReportProvenanceLegend::markdown(const std::vector<Provenance> &provenances)
{
    bool hasEstimate = false;
    bool hasAnalysis = false;
    for (const Provenance &p : provenances) {
        hasEstimate = hasEstimate || p.kind == Provenance::Kind::estimate;
        hasAnalysis = hasAnalysis || p.kind == Provenance::Kind::analysis;
    }
    // A fact's note speaks for itself, so a report with facts alone, noted or not, gets no legend.
    if (!hasEstimate && !hasAnalysis)
        return std::nullopt;
    QStringList explanations;
    if (hasEstimate)
        explanations << QStringLiteral("(est.) = computed from script facts");
    if (hasAnalysis)
        explanations << QStringLiteral("[Analysis] = judgment, not script-stated");
    return QStringLiteral("*Derived values are flagged: ") + explanations.join(QStringLiteral("; "))
         + QStringLiteral(". Unflagged values are measured from the script.*");
}

} // namespace tolvex
