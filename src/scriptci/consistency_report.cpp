/*
 * Writes the figures and findings of a consistency checkup as JSON and reads them back, the report
 * nesting its metrics and leaving each finding to its own toJson.
 */
#include "scriptci/consistency_report.h"

#include "core/json_coding.h"
#include "scriptci/stored_int.h"

#include <QJsonArray>

namespace tolvex {

QJsonObject ConsistencyMetrics::toJson() const
{
    return {
        {QStringLiteral("bodyPages"), bodyPages},
        {QStringLiteral("totalPages"), totalPages},
        {QStringLiteral("hasTitlePage"), hasTitlePage},
        {QStringLiteral("sceneCount"), sceneCount},
        {QStringLiteral("runtimeEstimate"), runtimeEstimate},
        {QStringLiteral("speakingCharacters"), speakingCharacters},
    };
}

ConsistencyMetrics ConsistencyMetrics::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("ConsistencyMetrics"));
    ConsistencyMetrics metrics;
    metrics.bodyPages = detail::requiredStoredInt(reader, QStringLiteral("bodyPages"));
    metrics.totalPages = detail::requiredStoredInt(reader, QStringLiteral("totalPages"));
    metrics.hasTitlePage = reader.requiredBool(QStringLiteral("hasTitlePage"));
    metrics.sceneCount = detail::requiredStoredInt(reader, QStringLiteral("sceneCount"));
    metrics.runtimeEstimate = reader.requiredString(QStringLiteral("runtimeEstimate"));
    metrics.speakingCharacters = detail::requiredStoredInt(reader, QStringLiteral("speakingCharacters"));
    return metrics;
}

QJsonObject ConsistencyReport::toJson() const
{
    QJsonArray findingObjects;
    // The array follows the vector, so the findings are stored in the order they were sorted into
    // and nothing has to sort them again after reading.
    for (const ConsistencyFinding &finding : findings)
        findingObjects.append(finding.toJson());
    return {
        {QStringLiteral("metrics"), metrics.toJson()},
        {QStringLiteral("findings"), findingObjects},
    };
}

ConsistencyReport ConsistencyReport::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("ConsistencyReport"));
    ConsistencyReport report;
    // The nested object goes through the metrics' own reader, so a figure missing there fails the
    // whole report instead of passing as the default 0. A key renamed in toJson has to be renamed
    // here too, or reports written by one cannot be read by the other.
    report.metrics = ConsistencyMetrics::fromJson(reader.requiredObject(QStringLiteral("metrics")));
    report.findings = reader.requiredList<std::vector<ConsistencyFinding>>(QStringLiteral("findings"));
    return report;
}

} // namespace tolvex
