/*
 * Converts a script report to JSON and back, compares two reports, and translates verdicts to and
 * from text. The kVerdicts table serves the exact raw texts in both directions. Free model text
 * takes a separate, forgiving path through verdictFromModelText, which always yields a verdict.
 */
#include "grounding/coverage.h"

#include "core/json_coding.h"
#include "core/stored_value_support.h"
#include "core/text.h"

namespace tolvex {

namespace {

// toJson writes these texts into stored reports and fromJson demands them back, so changing one
// makes reports saved earlier unreadable.
constexpr detail::RawEntry<Verdict> kVerdicts[] = {
    {Verdict::pass, u"PASS"},
    {Verdict::consider, u"CONSIDER"},
    {Verdict::recommend, u"RECOMMEND"},
};

} // namespace

QString rawValue(Verdict verdict) { return detail::rawOf(kVerdicts, verdict); }

std::optional<Verdict> verdictFromRaw(const QString &raw) { return detail::fromRaw(kVerdicts, raw); }

const std::vector<Verdict> &allVerdicts()
{
    static const std::vector<Verdict> all = detail::allOf(kVerdicts);
    return all;
}

Verdict verdictFromModelText(const QString &text)
{
    const QString upper = text::uppercased(text);
    // "RECOMMEND" is tested first: "pass on the weak draft, but recommend the next" recommends.
    if (upper.contains(QLatin1String("RECOMMEND")))
        return Verdict::recommend;
    // "CONSIDER" is never searched for, so "Pass, though some may consider it" gives pass.
    if (upper.contains(QLatin1String("PASS")))
        return Verdict::pass;
    // Empty text and text with neither word end here, so no reply is left without a verdict.
    return Verdict::consider;
}

// The key names are repeated by hand in fromJson, which requires each of them. Renaming or adding
// a key on both sides makes reports stored before the change fail to load.
QJsonObject Coverage::toJson() const
{
    return QJsonObject{
        {QStringLiteral("logline"), logline},
        {QStringLiteral("strengths"), json::fromStringList(strengths)},
        {QStringLiteral("concerns"), json::fromStringList(concerns)},
        {QStringLiteral("verdict"), rawValue(verdict)},
        {QStringLiteral("conceptNote"), conceptNote},
        {QStringLiteral("pacing"), pacing},
        {QStringLiteral("structureNotes"), structureNotes},
        {QStringLiteral("castNotes"), castNotes},
        {QStringLiteral("productionScale"), productionScale},
        {QStringLiteral("comparables"), json::fromStringList(comparables)},
        {QStringLiteral("positioning"), positioning},
    };
}

// Fills a local value and returns it only after the last key has been read, so a caller never
// receives a half-filled report when a key is missing or mistyped.
Coverage Coverage::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Coverage"));
    const auto list = [&reader](const char *key) { return reader.requiredStringList(QString::fromLatin1(key)); };
    Coverage coverage;
    coverage.logline = reader.requiredString(QStringLiteral("logline"));
    coverage.strengths = list("strengths");
    coverage.concerns = list("concerns");
    // There is no fallback here, unlike verdictFromModelText: stored text must match a row of the
    // table.
    coverage.verdict = reader.requiredEnum(kVerdicts, QStringLiteral("verdict"));
    coverage.conceptNote = reader.requiredString(QStringLiteral("conceptNote"));
    coverage.pacing = reader.requiredString(QStringLiteral("pacing"));
    coverage.structureNotes = reader.requiredString(QStringLiteral("structureNotes"));
    coverage.castNotes = reader.requiredString(QStringLiteral("castNotes"));
    coverage.productionScale = reader.requiredString(QStringLiteral("productionScale"));
    coverage.comparables = list("comparables");
    coverage.positioning = reader.requiredString(QStringLiteral("positioning"));
    return coverage;
}

// Each field is compared by name. A field added to Coverage must be added here too, or two reports
// that differ only in that field count as equal.
bool operator==(const Coverage &a, const Coverage &b)
{
    using detail::sameText;
    using detail::sameTexts;
    return sameText(a.logline, b.logline) && sameTexts(a.strengths, b.strengths) && sameTexts(a.concerns, b.concerns)
        && a.verdict == b.verdict && sameText(a.conceptNote, b.conceptNote) && sameText(a.pacing, b.pacing)
        && sameText(a.structureNotes, b.structureNotes) && sameText(a.castNotes, b.castNotes)
        && sameText(a.productionScale, b.productionScale) && sameTexts(a.comparables, b.comparables)
        && sameText(a.positioning, b.positioning);
}

} // namespace tolvex
