#include "document/stored_analyses.h"

#include "core/json_coding.h"
#include "core/stored_value_support.h"

#include <QJsonArray>

namespace tolvex {

// StoredCoverage

QJsonObject StoredCoverage::toJson() const
{
    return QJsonObject{{QStringLiteral("coverage"), coverage.toJson()},
                       {QStringLiteral("generatedAt"), json::dateText(generatedAt)},
                       {QStringLiteral("backendLabel"), backendLabel}};
}

StoredCoverage StoredCoverage::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Stored script report"));
    StoredCoverage stored;
    stored.coverage = Coverage::fromJson(reader.requiredObject(QStringLiteral("coverage")));
    stored.generatedAt = reader.requiredDate(QStringLiteral("generatedAt"));
    stored.backendLabel = reader.requiredString(QStringLiteral("backendLabel"));
    return stored;
}

bool operator==(const StoredCoverage &a, const StoredCoverage &b)
{
    return a.coverage == b.coverage && a.generatedAt == b.generatedAt
        && detail::sameText(a.backendLabel, b.backendLabel);
}

// StoredDeepCoverage

QJsonObject StoredDeepCoverage::toJson() const
{
    return QJsonObject{{QStringLiteral("coverage"), coverage.toJson()},
                       {QStringLiteral("generatedAt"), json::dateText(generatedAt)},
                       {QStringLiteral("backendLabel"), backendLabel}};
}

StoredDeepCoverage StoredDeepCoverage::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Stored development notes"));
    StoredDeepCoverage stored;
    stored.coverage = DeepCoverage::fromJson(reader.requiredObject(QStringLiteral("coverage")));
    stored.generatedAt = reader.requiredDate(QStringLiteral("generatedAt"));
    stored.backendLabel = reader.requiredString(QStringLiteral("backendLabel"));
    return stored;
}

bool operator==(const StoredDeepCoverage &a, const StoredDeepCoverage &b)
{
    return a.coverage == b.coverage && a.generatedAt == b.generatedAt
        && detail::sameText(a.backendLabel, b.backendLabel);
}

// StoredAskTolvex

QJsonObject StoredAskTolvex::toJson() const
{
    QJsonArray array;
    for (const QATurn &turn : turns)
        array.append(turn.toJson());
    return QJsonObject{{QStringLiteral("turns"), array},
                       {QStringLiteral("updatedAt"), json::dateText(updatedAt)},
                       {QStringLiteral("backendLabel"), backendLabel}};
}

StoredAskTolvex StoredAskTolvex::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Stored reader conversation"));
    StoredAskTolvex stored;
    stored.turns = reader.requiredList<std::vector<QATurn>>(QStringLiteral("turns"));
    stored.updatedAt = reader.requiredDate(QStringLiteral("updatedAt"));
    stored.backendLabel = reader.requiredString(QStringLiteral("backendLabel"));
    return stored;
}

bool operator==(const StoredAskTolvex &a, const StoredAskTolvex &b)
{
    return a.turns == b.turns && a.updatedAt == b.updatedAt && detail::sameText(a.backendLabel, b.backendLabel);
}

} // namespace tolvex
