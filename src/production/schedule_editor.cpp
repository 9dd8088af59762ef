#include "production/schedule_editor.h"
#include "production/schedule_builder.h"

#include "production/scene_breakdown.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tolvex {

namespace {

qsizetype indexOfDay(const QList<ShootDay> &days, const QUuid &id)
{
    for (qsizetype i = 0; i < days.size(); ++i) {
        if (days[i].id == id)
            return i;
    }
    return -1;
}

qsizetype indexOfDayHolding(const QList<ShootDay> &days, const SceneKey &scene)
{
    for (qsizetype i = 0; i < days.size(); ++i) {
        if (days[i].sceneRefs.contains(scene))
            return i;
    }
    return -1;
}

qsizetype indexOfUnscheduledDay(const QList<ShootDay> &days)
{
    for (qsizetype i = 0; i < days.size(); ++i) {
        if (days[i].isUnscheduledBucket())
            return i;
    }
    return -1;
}

ShootDay newDay(QList<SceneKey> refs, std::optional<QString> label = std::nullopt)
{
    ShootDay day;
    day.label = std::move(label);
    day.sceneRefs = std::move(refs);
    return day;
}

/// Takes every ref of the scene off the first day holding it and drops that day when it is
/// left empty, whatever its label. False (days untouched) when no day holds the scene.
bool removeFromFirstDay(QList<ShootDay> &days, const SceneKey &scene)
{
    const qsizetype holder = indexOfDayHolding(days, scene);
    if (holder < 0)
        return false;
    days[holder].sceneRefs.removeAll(scene);
    if (days[holder].sceneRefs.isEmpty())
        days.removeAt(holder);
    return true;
}

/// Whether the crew wrote anything on the day: its date, call time, address or notes. Such a day
/// stays when it loses its last scene, rather than the work vanish.
bool holdsCrewDetails(const ShootDay &day)
{
    const auto holds = [](const std::optional<QString> &detail) { return detail && !detail->trimmed().isEmpty(); };
    return holds(day.date) || holds(day.callTime) || holds(day.address) || holds(day.notes);
}

/// Appends to the first Unscheduled day, or appends a new one at the end.
void appendToUnscheduled(QList<ShootDay> &days, const QList<SceneKey> &scenes)
{
    const qsizetype bucket = indexOfUnscheduledDay(days);
    if (bucket >= 0) {
        days[bucket].sceneRefs.append(scenes);
        return;
    }
    days.append(newDay(scenes, ShootDay::unscheduledLabel()));
}

QSet<SceneKey> scheduledScenes(const QList<ShootDay> &days)
{
    QSet<SceneKey> scheduled;
    for (const ShootDay &day : days) {
        for (const SceneKey &ref : day.sceneRefs)
            scheduled.insert(ref);
    }
    return scheduled;
}

// What survives an edit of a numbered scene's heading: its number and its occurrence.
using NumberAndOccurrence = std::pair<QString, qint64>;

} // namespace

QList<ShootDay> ScheduleEditor::moveScene(const QList<ShootDay> &days, const SceneKey &scene, const QUuid &targetDayId)
{
    if (indexOfDay(days, targetDayId) < 0)
        return days;
    QList<ShootDay> result = days;
    if (!removeFromFirstDay(result, scene))
        return days;
    const qsizetype target = indexOfDay(result, targetDayId);
    // The target was the scene's own day and held nothing else, so it is gone.
    if (target < 0)
        return days;
    result[target].sceneRefs.append(scene);
    return result;
}

QList<ShootDay> ScheduleEditor::removeScene(const QList<ShootDay> &days, const SceneKey &scene)
{
    const qsizetype holder = indexOfDayHolding(days, scene);
    if (holder < 0)
        return days;
    QList<ShootDay> result = days;
    ShootDay &day = result[holder];
    day.sceneRefs.removeAll(scene);
    if (day.sceneRefs.isEmpty() && !holdsCrewDetails(day))
        result.removeAt(holder);
    return result;
}

QList<ShootDay> ScheduleEditor::reattachScene(const QList<ShootDay> &days, const SceneKey &deleted,
                                              const SceneKey &scene)
{
    const qsizetype holder = indexOfDayHolding(days, deleted);
    if (holder < 0 || !deleted.isOfDeletedScene() || scene.isOfDeletedScene())
        return days;
    const bool onAShootingDay = std::any_of(days.cbegin(), days.cend(), [&scene](const ShootDay &day) {
        return !day.isUnscheduledBucket() && day.sceneRefs.contains(scene);
    });
    QList<ShootDay> result = days;
    if (!onAShootingDay) {
        // The Unscheduled day gives the scene up for the place the deleted scene was planned in.
        for (ShootDay &day : result)
            day.sceneRefs.removeAll(scene);
        QList<SceneKey> &refs = result[holder].sceneRefs;
        refs[refs.indexOf(deleted)] = scene;
    }
    for (ShootDay &day : result)
        day.sceneRefs.removeAll(deleted);
    // Only the days this emptied go, as in removeScene.
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        if (result[i].sceneRefs.isEmpty() && !days[i].sceneRefs.isEmpty() && !holdsCrewDetails(result[i]))
            result.removeAt(i);
    }
    return result;
}

QList<ShootDay> ScheduleEditor::unscheduleScene(const QList<ShootDay> &days, const SceneKey &scene)
{
    QList<ShootDay> result = days;
    if (!removeFromFirstDay(result, scene))
        return days;
    appendToUnscheduled(result, {scene});
    return result;
}

QList<ShootDay> ScheduleEditor::moveSceneToNewDay(const QList<ShootDay> &days, const SceneKey &scene)
{
    const qsizetype holder = indexOfDayHolding(days, scene);
    if (holder < 0)
        return days;
    const bool fromBucket = days[holder].isUnscheduledBucket();
    // A shooting day's only scene would leave the day empty and hand its label, date, call time
    // and notes to nothing: refused, the day stays as it is.
    if (!fromBucket && std::all_of(days[holder].sceneRefs.cbegin(), days[holder].sceneRefs.cend(),
                                   [&scene](const SceneKey &ref) { return ref == scene; }))
        return days;
    QList<ShootDay> result = days;
    ShootDay fresh = newDay({scene});
    result[holder].sceneRefs.removeAll(scene);
    if (!result[holder].sceneRefs.isEmpty()) {
        result.insert(holder + 1, std::move(fresh));
    } else if (fromBucket) {
        // An emptied bucket is dropped, never turned into a shooting day in its place.
        result.removeAt(holder);
        result.append(std::move(fresh));
    } else {
        result[holder] = std::move(fresh);
    }
    return result;
}

QList<ShootDay> ScheduleEditor::renameDay(const QList<ShootDay> &days, const QUuid &dayId,
                                          const std::optional<QString> &label)
{
    const qsizetype index = indexOfDay(days, dayId);
    if (index < 0 || days[index].isUnscheduledBucket())
        return days;
    const QString trimmedLabel = label ? label->trimmed() : QString();
    // That name marks the bucket of unscheduled scenes; a shooting day never takes it.
    if (trimmedLabel == ScheduleBuilder::unscheduledLabel())
        return days;
    QList<ShootDay> result = days;
    result[index].label = trimmedLabel.isEmpty() ? std::nullopt : std::optional<QString>(trimmedLabel);
    return result;
}

QList<ShootDay> ScheduleEditor::moveDayEarlier(const QList<ShootDay> &days, const QUuid &dayId)
{
    const qsizetype index = indexOfDay(days, dayId);
    if (index <= 0 || days[index].isUnscheduledBucket())
        return days;
    QList<ShootDay> result = days;
    result.swapItemsAt(index - 1, index);
    return result;
}

QList<ShootDay> ScheduleEditor::moveDayLater(const QList<ShootDay> &days, const QUuid &dayId)
{
    const qsizetype index = indexOfDay(days, dayId);
    if (index < 0 || index + 1 >= days.size() || days[index].isUnscheduledBucket()
        || days[index + 1].isUnscheduledBucket())
        return days;
    QList<ShootDay> result = days;
    result.swapItemsAt(index, index + 1);
    return result;
}

QList<ShootDay> ScheduleEditor::mergeDay(const QList<ShootDay> &days, const QUuid &sourceDayId, const QUuid &targetDayId)
{
    if (sourceDayId == targetDayId)
        return days;
    const qsizetype source = indexOfDay(days, sourceDayId);
    const qsizetype target = indexOfDay(days, targetDayId);
    if (source < 0 || target < 0 || days[source].isUnscheduledBucket() || days[target].isUnscheduledBucket())
        return days;
    QList<ShootDay> result = days;
    result[target].sceneRefs.append(days[source].sceneRefs);
    result.removeAt(source);
    return result;
}

QList<ShootDay> ScheduleEditor::splitDay(const QList<ShootDay> &days, const QUuid &dayId, const SceneKey &scene)
{
    const qsizetype index = indexOfDay(days, dayId);
    if (index < 0 || days[index].isUnscheduledBucket())
        return days;
    const qsizetype cut = days[index].sceneRefs.indexOf(scene);
    if (cut <= 0)
        return days;
    QList<ShootDay> result = days;
    QList<SceneKey> &refs = result[index].sceneRefs;
    ShootDay tail = newDay(refs.mid(cut));
    refs.resize(cut);
    result.insert(index + 1, std::move(tail));
    return result;
}

QList<ShootDay> ScheduleEditor::addMissingScenes(const QList<ShootDay> &days,
                                                 const std::vector<SceneBreakdown> &breakdowns)
{
    const QSet<SceneKey> scheduled = scheduledScenes(days);
    QList<SceneKey> missing;
    for (const SceneKey &key : SceneKey::keysForScenes(breakdowns)) {
        if (!scheduled.contains(key))
            missing.append(key);
    }
    if (missing.isEmpty())
        return days;
    QList<ShootDay> result = days;
    appendToUnscheduled(result, missing);
    return result;
}

bool ScheduleEditor::hasMissingScenes(const QList<ShootDay> &days, const std::vector<SceneBreakdown> &breakdowns)
{
    const QSet<SceneKey> scheduled = scheduledScenes(days);
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    return std::any_of(keys.cbegin(), keys.cend(), [&](const SceneKey &key) { return !scheduled.contains(key); });
}

QList<ShootDay> ScheduleEditor::refreshSceneRefs(const QList<ShootDay> &days,
                                                 const std::vector<SceneBreakdown> &breakdowns)
{
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    const QSet<SceneKey> current(keys.cbegin(), keys.cend());
    // A later scene with the same number and occurrence wins.
    QHash<NumberAndOccurrence, SceneKey> byNumber;
    for (const SceneKey &key : keys) {
        if (key.sceneNumber)
            byNumber.insert({*key.sceneNumber, key.occurrence}, key);
    }

    QList<ShootDay> result = days;
    for (ShootDay &day : result) {
        for (SceneKey &ref : day.sceneRefs) {
            if (current.contains(ref) || !ref.sceneNumber)
                continue;
            const auto found = byNumber.constFind({*ref.sceneNumber, ref.occurrence});
            if (found != byNumber.cend())
                ref = *found;
        }
    }
    return result;
}

} // namespace tolvex
