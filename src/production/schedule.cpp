/*
 * Looks up scenes and days in a schedule and converts it to and from JSON. Days sit in a plain
 * list whose order is the shooting order, so lookups scan from the front and a day's number is its
 * place in the list, not a stored value. Reading and writing nest: the schedule handles the list
 * of days, and each day its own fields and scene keys.
 */
#include "production/schedule.h"

#include "core/json_coding.h"

namespace tolvex {

namespace {

// An absent value leaves its key out instead of writing null, so absent and empty text stay apart
// when read back.
void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

} // namespace

QString ShootDay::unscheduledLabel()
{
    return QStringLiteral("Unscheduled");
}

bool ShootDay::isUnscheduledBucket() const
{
    return label && *label == unscheduledLabel();
}

QJsonObject ShootDay::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), json::uuidText(id));
    insertIfPresent(object, QStringLiteral("label"), label);
    QJsonArray refs;
    for (const SceneKey &key : sceneRefs)
        refs.append(key.toJson());
    object.insert(QStringLiteral("sceneRefs"), refs);
    insertIfPresent(object, QStringLiteral("date"), date);
    insertIfPresent(object, QStringLiteral("callTime"), callTime);
    insertIfPresent(object, QStringLiteral("address"), address);
    insertIfPresent(object, QStringLiteral("notes"), notes);
    return object;
}

ShootDay ShootDay::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Shoot day"));
    ShootDay day;
    // Replaces the fresh id that a new ShootDay starts with, so a day keeps its identity across
    // saving and loading.
    day.id = reader.requiredUuid(QStringLiteral("id"));
    day.label = reader.optionalString(QStringLiteral("label"));
    day.sceneRefs = reader.requiredList<QList<SceneKey>>(QStringLiteral("sceneRefs"));
    day.date = reader.optionalString(QStringLiteral("date"));
    day.callTime = reader.optionalString(QStringLiteral("callTime"));
    day.address = reader.optionalString(QStringLiteral("address"));
    day.notes = reader.optionalString(QStringLiteral("notes"));
    return day;
}

std::optional<ShootDay> Schedule::dayContaining(const SceneKey &key) const
{
    for (const ShootDay &day : days) {
        if (day.sceneRefs.contains(key))
            return day;
    }
    return std::nullopt;
}

// An empty result means either no such day or a day without scenes; dayNumber tells the two apart.
QList<SceneKey> Schedule::sceneRefsForDay(const QUuid &dayId) const
{
    for (const ShootDay &day : days) {
        if (day.id == dayId)
            return day.sceneRefs;
    }
    return {};
}

std::optional<qsizetype> Schedule::dayNumber(const QUuid &dayId) const
{
    for (qsizetype i = 0; i < days.size(); ++i) {
        if (days[i].id == dayId)
            return i + 1;
    }
    return std::nullopt;
}

QHash<SceneKey, qsizetype> Schedule::dayIndexByScene() const
{
    QHash<SceneKey, qsizetype> index;
    for (qsizetype i = 0; i < days.size(); ++i) {
        // Inserting a key again replaces its earlier value: a scene on days 0 and 2 maps to 2,
        // while dayContaining returns day 0 for it.
        for (const SceneKey &key : days[i].sceneRefs)
            index.insert(key, i);
    }
    return index;
}

QJsonObject Schedule::toJson() const
{
    QJsonArray array;
    for (const ShootDay &day : days)
        array.append(day.toJson());
    return QJsonObject{{QStringLiteral("days"), array}};
}

Schedule Schedule::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Schedule"));
    Schedule schedule;
    schedule.days = reader.requiredList<QList<ShootDay>>(QStringLiteral("days"));
    return schedule;
}

} // namespace tolvex
