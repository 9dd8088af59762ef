#include "production/schedule_builder.h"

#include "core/text.h"
#include "production/scene_breakdown.h"

#include <QHash>

#include <tuple>
#include <unordered_map>

namespace tolvex {

namespace {

// The three parts kept apart rather than joined with a separator: a joined text lets a "|"
// inside one part make two different places share a day.
using GroupKey = std::tuple<QString, QString, QString>;

struct GroupKeyHash
{
    size_t operator()(const GroupKey &key) const noexcept
    {
        return qHashMulti(0, std::get<0>(key), std::get<1>(key), std::get<2>(key));
    }
};

} // namespace

QString ScheduleBuilder::unscheduledLabel()
{
    return ShootDay::unscheduledLabel();
}

QList<ShootDay> ScheduleBuilder::build(const std::vector<SceneBreakdown> &breakdowns)
{
    const QUuid unscheduledId = QUuid::createUuid();
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);

    std::unordered_map<GroupKey, qsizetype, GroupKeyHash> groupIndex;
    QList<InProgress> groups;
    QList<SceneKey> incomplete;
    for (size_t i = 0; i < breakdowns.size(); ++i) {
        const SceneBreakdown &scene = breakdowns[i];
        const SceneKey &key = keys[qsizetype(i)];
        const QString intExt = scene.intExt.trimmed();
        const QString location = scene.location.trimmed();
        const QString timeOfDay = scene.timeOfDay.trimmed();
        // A forced heading (".SNIPER SCOPE POV") names a shot or a card as often as a place: like
        // any heading that lacks a part, it waits for the writer to give it a day.
        if (intExt.isEmpty() || location.isEmpty() || timeOfDay.isEmpty()) {
            incomplete.append(key);
            continue;
        }
        GroupKey group{text::uppercased(intExt), text::uppercased(location), text::uppercased(timeOfDay)};
        const auto [found, isNew] = groupIndex.try_emplace(std::move(group), groups.size());
        // The day reads as its first scene's heading does on the same sheet, as the writer typed
        // it ("EXT. YARD -- DAY"), not rebuilt from its parts.
        if (isNew)
            groups.append(InProgress{QUuid::createUuid(), scene.heading.trimmed(), {}});
        groups[found->second].sceneRefs.append(key);
    }

    QList<ShootDay> days;
    days.reserve(groups.size() + 1);
    for (InProgress &group : groups) {
        ShootDay day;
        day.id = group.id;
        day.label = std::move(group.label);
        day.sceneRefs = std::move(group.sceneRefs);
        days.append(std::move(day));
    }
    if (!incomplete.isEmpty()) {
        ShootDay bucket;
        bucket.id = unscheduledId;
        bucket.label = unscheduledLabel();
        bucket.sceneRefs = std::move(incomplete);
        days.append(std::move(bucket));
    }
    return days;
}

} // namespace tolvex
