/*
 * Turns kept reports into JSON and back, one at a time or as a list, and writes one out as
 * Markdown. Writing a list goes through each report's own toJson, so the six key names there and
 * in fromJson have to change together.
 */
#include "document/saved_report.h"

#include "core/json_coding.h"
#include "core/stored_value_support.h"

#include <algorithm>

namespace tolvex {

QString SavedReport::markdown() const
{
    return QStringLiteral("# ") + title + QStringLiteral("\n\n*") + sourceLabel + QStringLiteral("*\n\n## ")
        + question + QStringLiteral("\n\n") + body + QStringLiteral("\n");
}

QJsonObject SavedReport::toJson() const
{
    // QJsonObject keeps its keys sorted, so the order written here does not reach the output.
    return QJsonObject{
        {QStringLiteral("id"), json::uuidText(id)},
        {QStringLiteral("title"), title},
        {QStringLiteral("question"), question},
        {QStringLiteral("body"), body},
        {QStringLiteral("createdAt"), json::dateText(createdAt)},
        {QStringLiteral("sourceLabel"), sourceLabel},
    };
}

SavedReport SavedReport::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Saved report"));
    SavedReport report;
    // A key that fails its check throws out of here, so no half-filled report is returned.
    report.id = reader.requiredUuid(QStringLiteral("id"));
    report.title = reader.requiredString(QStringLiteral("title"));
    report.question = reader.requiredString(QStringLiteral("question"));
    report.body = reader.requiredString(QStringLiteral("body"));
    report.createdAt = reader.requiredDate(QStringLiteral("createdAt"));
    report.sourceLabel = reader.requiredString(QStringLiteral("sourceLabel"));
    return report;
}

bool operator==(const SavedReport &a, const SavedReport &b)
{
    using detail::sameText;
    // QDateTime compares moments: 12:00 UTC equals 13:00 at UTC+1.
    return a.id == b.id && sameText(a.title, b.title) && sameText(a.question, b.question) && sameText(a.body, b.body)
        && a.createdAt == b.createdAt && sameText(a.sourceLabel, b.sourceLabel);
}

QJsonArray savedReportsToJson(const std::vector<SavedReport> &reports)
{
    QJsonArray array;
    for (const SavedReport &report : reports)
        array.append(report.toJson());
    return array;
}

std::vector<SavedReport> savedReportsFromJson(const QJsonValue &value)
{
    return json::listOf<std::vector<SavedReport>>(value, QStringLiteral("Saved reports"));
}

void removeSavedReports(std::vector<SavedReport> &reports, const QUuid &id)
{
    // `id` is read again for each report while the kept ones move forward, so it must not refer
    // into `reports` itself. An id not found changes nothing.
    std::erase_if(reports, [&id](const SavedReport &report) { return report.id == id; });
}

} // namespace tolvex
