/*
 * Converts findings to JSON and back, names their checks and severities, and sorts them for
 * display. The two rawValue switches are the only place the stored words are spelled: toJson and
 * id write them, and the FromRaw lookups search the lists of cases by calling the same switches.
 * Reading is strict, so an unknown word or a malformed range ends in a DecodingError instead of a
 * default. Children pass through toJson recursively, while sorting touches only the list it is
 * given.
 */
#include "scriptci/consistency_finding.h"

#include "core/json_coding.h"
#include "core/text.h"

#include <QJsonArray>

#include <algorithm>

namespace tolvex {

namespace {

using Check = ConsistencyFinding::Check;
using Severity = ConsistencyFinding::Severity;

QJsonArray rangeToJson(const SourceRange &range)
{
    return QJsonArray{range.start, range.end};
}

SourceRange rangeFromJson(const QJsonValue &value)
{
    const QString what = QStringLiteral("ConsistencyFinding.sourceRange");
    // An array of one or three elements is refused here, so the two at() calls below always name
    // real elements.
    if (!value.isArray() || value.toArray().size() != 2)
        throw DecodingError(what + QLatin1String(" must be an array of two numbers."));
    const QJsonArray bounds = value.toArray();
    const SourceRange range{json::ObjectReader::toInt(bounds.at(0), what),
                            json::ObjectReader::toInt(bounds.at(1), what)};
    // A range whose bounds are reversed has no meaning as a place in the text.
    if (range.start > range.end)
        throw DecodingError(what + QLatin1String(" has its lower bound above its upper bound."));
    // Equal bounds are accepted: [5, 5] gets here, while [6, 5] has already thrown.
    return range;
}

} // namespace

// These words end up in written JSON, so changing one makes fromJson reject findings written with
// the old word.
QString rawValue(Check check)
{
    // Without a default label, compilers that warn about unhandled enumerators point here when a
    // case is added.
    switch (check) {
    case Check::orphanCastProfile: return QStringLiteral("orphanCastProfile");
    case Check::cueWithoutCastProfile: return QStringLiteral("cueWithoutCastProfile");
    case Check::sluglineVariant: return QStringLiteral("sluglineVariant");
    case Check::timeOfDayTypo: return QStringLiteral("timeOfDayTypo");
    case Check::duplicateSceneNumber: return QStringLiteral("duplicateSceneNumber");
    case Check::sceneNumberOutOfOrder: return QStringLiteral("sceneNumberOutOfOrder");
    case Check::scheduleMissingScene: return QStringLiteral("scheduleMissingScene");
    case Check::scheduleOrphanScene: return QStringLiteral("scheduleOrphanScene");
    case Check::craftProofreading: return QStringLiteral("craftProofreading");
    case Check::undrawableCharacter: return QStringLiteral("undrawableCharacter");
    }
    return {};
}

// A new case must also be added to this list by hand. If it is left out, toJson still writes its
// word, but consistencyCheckFromRaw cannot find it and fromJson throws.
const std::vector<Check> &allConsistencyChecks()
{
    static const std::vector<Check> checks{
        Check::orphanCastProfile,   Check::cueWithoutCastProfile, Check::sluglineVariant,
        Check::timeOfDayTypo,       Check::duplicateSceneNumber,  Check::sceneNumberOutOfOrder,
        Check::scheduleMissingScene, Check::scheduleOrphanScene,  Check::craftProofreading,
        Check::undrawableCharacter,
    };
    return checks;
}

// The match is exact and case-sensitive: "timeOfDayTypo" is found, "TimeOfDayTypo" gives nullopt.
std::optional<Check> consistencyCheckFromRaw(const QString &raw)
{
    for (const Check check : allConsistencyChecks()) {
        if (rawValue(check) == raw)
            return check;
    }
    return std::nullopt;
}

QString rawValue(Severity severity)
{
    switch (severity) {
    case Severity::info: return QStringLiteral("info");
    case Severity::warning: return QStringLiteral("warning");
    case Severity::error: return QStringLiteral("error");
    }
    return {};
}

const std::vector<Severity> &allConsistencySeverities()
{
    static const std::vector<Severity> severities{Severity::info, Severity::warning, Severity::error};
    return severities;
}

std::optional<Severity> consistencySeverityFromRaw(const QString &raw)
{
    for (const Severity severity : allConsistencySeverities()) {
        if (rawValue(severity) == raw)
            return severity;
    }
    return std::nullopt;
}

// Spelled out as numbers so that sorting does not depend on the order in which the enum declares
// its cases.
int rank(Severity severity)
{
    switch (severity) {
    case Severity::info: return 0;
    case Severity::warning: return 1;
    case Severity::error: return 2;
    }
    return 0;
}

// A cast finding without a heading gives "orphanCastProfile||ANNA|title". Severity, detail and
// range are left out, so changing them keeps the id.
QString ConsistencyFinding::id() const
{
    return rawValue(check) + u'|' + sceneHeading.value_or(QString()) + u'|' + castCharacter.value_or(QString())
            + u'|' + title;
}

QJsonObject ConsistencyFinding::toJson() const
{
    // Written even when empty, because fromJson requires the "children" key.
    QJsonArray childObjects;
    for (const ConsistencyFinding &child : children)
        childObjects.append(child.toJson());
    QJsonObject object{
        {QStringLiteral("check"), rawValue(check)},
        {QStringLiteral("severity"), rawValue(severity)},
        {QStringLiteral("title"), title},
        {QStringLiteral("detail"), detail},
        {QStringLiteral("children"), childObjects},
    };
    // Tests presence, not content: an empty heading is still written as "", and only an absent one
    // drops the key.
    if (sceneHeading)
        object.insert(QStringLiteral("sceneHeading"), *sceneHeading);
    if (sourceRange)
        object.insert(QStringLiteral("sourceRange"), rangeToJson(*sourceRange));
    if (castCharacter)
        object.insert(QStringLiteral("castCharacter"), *castCharacter);
    if (navTab)
        object.insert(QStringLiteral("navTab"), *navTab);
    return object;
}

ConsistencyFinding ConsistencyFinding::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("ConsistencyFinding"));
    ConsistencyFinding finding;
    const QString checkText = reader.requiredString(QStringLiteral("check"));
    const std::optional<Check> check = consistencyCheckFromRaw(checkText);
    // The dereference below relies on fail() throwing; the same holds for the severity.
    if (!check)
        reader.fail(QStringLiteral("check"), QStringLiteral("is not a known check: ") + checkText);
    finding.check = *check;
    const QString severityText = reader.requiredString(QStringLiteral("severity"));
    const std::optional<Severity> severity = consistencySeverityFromRaw(severityText);
    if (!severity)
        reader.fail(QStringLiteral("severity"), QStringLiteral("is not a known severity: ") + severityText);
    finding.severity = *severity;
    finding.title = reader.requiredString(QStringLiteral("title"));
    finding.detail = reader.requiredString(QStringLiteral("detail"));
    finding.sceneHeading = reader.optionalString(QStringLiteral("sceneHeading"));
    if (reader.has(QStringLiteral("sourceRange")))
        finding.sourceRange = rangeFromJson(reader.object().value(QStringLiteral("sourceRange")));
    finding.castCharacter = reader.optionalString(QStringLiteral("castCharacter"));
    finding.navTab = reader.optionalString(QStringLiteral("navTab"));
    finding.children = reader.requiredList<std::vector<ConsistencyFinding>>(QStringLiteral("children"));
    return finding;
}

void sortFindings(std::vector<ConsistencyFinding> &findings)
{
    // An info "A", an error "B" and an error "A" come out as error "A", error "B", info "A".
    std::stable_sort(findings.begin(), findings.end(), [](const ConsistencyFinding &a, const ConsistencyFinding &b) {
        if (rank(a.severity) != rank(b.severity))
            return rank(a.severity) > rank(b.severity);
        // Must stay a strict less-than: equal titles compare false both ways, which the sort
        // requires and which lets stability keep their incoming order.
        return text::compareCanonical(a.title, b.title) < 0;
    });
}

} // namespace tolvex
