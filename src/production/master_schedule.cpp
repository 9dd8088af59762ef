// Building the master schedule from the schedule, breakdowns, cast groups and shot list.
#include "production/master_schedule.h"

#include "core/cast_grouping.h"
#include "core/text.h"
#include "production/page_eighths.h"
#include "production/repeated_headings.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace tolvex {

namespace {

/// The locale's case-insensitive collation; names equal under it keep a fixed order by code unit
/// so that the same input always gives the same list.
void sortForDisplay(QStringList &names)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) {
        const int order = collator.compare(a, b);
        // "anna" and "Anna" are equal to the collator; the code unit order then puts "Anna" first.
        // std::sort alone promises no order for equal names.
        return order != 0 ? order < 0 : a < b;
    });
}

// Fills in what a scheduled slot shows, starting from its scene key. The constructor prepares the
// lengths, canonical names and breakdown index once, and record reads them for each slot. It keeps
// pointers into the breakdowns and a reference to the shot list, so both must outlive it and the
// breakdowns must not be resized meanwhile.
class SceneRecords
{
public:
    SceneRecords(const std::vector<SceneBreakdown> &breakdowns, const std::vector<CastBreakdownRow> &castRows,
                 const ShotList &shotList, const ParsedFountain &script)
        : m_shotList(shotList), m_lengths(script), m_canonicalNames(MasterScheduleBuilder::canonicalNames(castRows))
    {
        const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
        // Key i belongs to breakdown i. Three scenes with the same heading and number write 1, 2
        // and 3 to one entry of m_sameHeading, which ends at 3.
        for (qsizetype i = 0; i < keys.size(); ++i) {
            m_breakdowns.insert(keys[i], &breakdowns[size_t(i)]);
            // Occurrences count up from 0, so the last one seen gives the number of scenes.
            m_sameHeading[SceneKey{keys[i].heading, keys[i].sceneNumber, 0}] = keys[i].occurrence + 1;
        }
    }

    MasterScheduleScene record(const SceneKey &key) const
    {
        MasterScheduleScene scene;
        scene.sceneRef = key;
        scene.heading = key.heading;
        scene.sceneNumber = key.sceneNumber;
        // Read before the script check, so a slot whose scene has left the script still carries
        // its planned shots; daySetups leaves them out.
        scene.shotCount = m_shotList.shotsForScene(key).size();
        const SceneBreakdown *breakdown = m_breakdowns.value(key, nullptr);
        if (!breakdown) {
            // The scene left the script since it was scheduled. A namesake that is still there
            // is another scene: the slot borrows nothing from it.
            scene.inScript = false;
            return scene;
        }
        // A scene the calculator gives no length for counts as 1 eighth.
        scene.eighths = m_lengths.eighthsFor(key).value_or(1);
        // The key is rebuilt with occurrence 0, the form the constructor stored it under; the
        // slot's own key would miss for a second or third namesake.
        scene.sameHeadingCount = m_sameHeading.value(SceneKey{key.heading, key.sceneNumber, 0}, 1);
        scene.intExt = breakdown->intExt;
        scene.timeOfDay = breakdown->timeOfDay;
        scene.location = breakdown->location;
        scene.cast = MasterScheduleBuilder::sceneCast(breakdown->cast, m_canonicalNames);
        return scene;
    }

private:
    const ShotList &m_shotList;
    PageEighthsCalculator m_lengths;
    QHash<QString, QString> m_canonicalNames;
    QHash<SceneKey, const SceneBreakdown *> m_breakdowns;
    QHash<SceneKey, qint64> m_sameHeading;   ///< heading and number (occurrence 0) -> scenes
};

// A label of blanks counts as none: on day 3 it gives "Day 3", while " Night shoot " gives "Night
// shoot".
QString dayLabel(const std::optional<QString> &label, qint64 dayNumber)
{
    const QString trimmed = label ? label->trimmed() : QString();
    return trimmed.isEmpty() ? QStringLiteral("Day ") + QString::number(dayNumber) : trimmed;
}

// Compares upper-cased names but shows the first spelling met, so "Kitchen" and then "KITCHEN"
// list "Kitchen". Slots no longer in the script have no location filled in and drop out with the
// blank ones.
QStringList dayLocations(const std::vector<MasterScheduleScene> &scenes)
{
    QStringList locations;
    QSet<QString> seen;
    for (const MasterScheduleScene &scene : scenes) {
        const QString location = scene.location.trimmed();
        if (location.isEmpty())
            continue;
        const QString folded = text::uppercased(location);
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        locations << location;
    }
    sortForDisplay(locations);
    return locations;
}

// The names were made canonical by sceneCast, so an exact comparison is enough to list a person
// once, even when scenes use different aliases.
QStringList dayCast(const std::vector<MasterScheduleScene> &scenes)
{
    QStringList cast;
    QSet<QString> seen;
    for (const MasterScheduleScene &scene : scenes) {
        for (const QString &name : scene.cast) {
            if (seen.contains(name))
                continue;
            seen.insert(name);
            cast << name;
        }
    }
    sortForDisplay(cast);
    return cast;
}

// Gives a number only when all scenes still in the script have shots. Scenes with 3 and 5 shots
// give 8; with 3 and 0 the whole day is TBD, because 3 would pass for a full count.
DaySetups daySetups(const std::vector<MasterScheduleScene> &scenes)
{
    // Shots planned for a scene that is no longer in the script are no setups of the day.
    qint64 shots = 0;
    qint64 shotScenes = 0;
    for (const MasterScheduleScene &scene : scenes) {
        if (!scene.inScript)
            continue;
        if (scene.shotCount <= 0)
            return DaySetups::tbd();
        shots += scene.shotCount;
        ++shotScenes;
    }
    // A day with no scene left in the script is TBD too, not 0.
    return shotScenes > 0 ? DaySetups::counted(shots) : DaySetups::tbd();
}

qint64 sumOfEighths(const std::vector<MasterScheduleScene> &scenes)
{
    qint64 sum = 0;
    // The flag decides, not the eighths field, which record does not set for a scene that has left
    // the script.
    for (const MasterScheduleScene &scene : scenes)
        sum += scene.inScript ? scene.eighths : 0;
    return sum;
}

qint64 scenesInScript(const std::vector<MasterScheduleScene> &scenes)
{
    return std::count_if(scenes.begin(), scenes.end(), [](const MasterScheduleScene &scene) { return scene.inScript; });
}

QString pageTextOf(qint64 eighths)
{
    return PageEighthsCalculator::displayString(int(eighths));
}

} // namespace

const QString &MasterScheduleScene::notInScriptText()
{
    static const QString text = QStringLiteral("Not in script");
    return text;
}

QString MasterScheduleScene::pageText() const
{
    return pageTextOf(eighths);
}

// Depends on record for sameHeadingCount, which is looked up only for scenes still in the script;
// other slots keep the field's initial value.
QString MasterScheduleScene::distinctHeading() const
{
    return RepeatedHeadings::distinct(heading, sceneRef.occurrence, sameHeadingCount);
}

QString DaySetups::displayText() const
{
    return count ? QString::number(*count) : QStringLiteral("TBD");
}

qint64 MasterScheduleDay::sceneCount() const
{
    return scenesInScript(scenes);
}

qint64 MasterScheduleDay::totalEighths() const
{
    return sumOfEighths(scenes);
}

QString MasterScheduleDay::pageText() const
{
    return pageTextOf(totalEighths());
}

qint64 MasterScheduleUnscheduledSection::sceneCount() const
{
    return scenesInScript(scenes);
}

qint64 MasterScheduleUnscheduledSection::totalEighths() const
{
    return sumOfEighths(scenes);
}

QString MasterScheduleUnscheduledSection::pageText() const
{
    return pageTextOf(totalEighths());
}

// Covers the shooting days alone; unscheduled scenes are counted by unscheduledCount. A scene
// placed on two days counts twice.
qint64 MasterSchedule::totalScenes() const
{
    qint64 count = 0;
    for (const MasterScheduleDay &day : days)
        count += day.sceneCount();
    return count;
}

qint64 MasterSchedule::totalEighths() const
{
    qint64 sum = 0;
    for (const MasterScheduleDay &day : days)
        sum += day.totalEighths();
    return sum;
}

// Folds the names again, because dayLocations removes repeats within one day only: "Kitchen" on
// day 1 and "KITCHEN" on day 2 are one location.
qint64 MasterSchedule::locationCount() const
{
    QSet<QString> locations;
    for (const MasterScheduleDay &day : days) {
        for (const QString &location : day.locations)
            locations.insert(text::uppercased(location));
    }
    return locations.size();
}

// Needs no folding, since the day lists hold canonical names; someone working on several days
// counts once.
qint64 MasterSchedule::castCount() const
{
    QSet<QString> names;
    for (const MasterScheduleDay &day : days) {
        for (const QString &name : day.cast)
            names.insert(name);
    }
    return names.size();
}

// Is 0 without a section, and also when none of the scenes in the section is in the script any
// more.
qint64 MasterSchedule::unscheduledCount() const
{
    return unscheduled ? unscheduled->sceneCount() : 0;
}

// Maps the canonical name of a group to itself and its aliases to that name: "ANNA" with the alias
// "YOUNG ANNA" gives two keys, both leading to "ANNA". If a name occurs in two groups, the later
// insert wins.
QHash<QString, QString> MasterScheduleBuilder::canonicalNames(const std::vector<CastBreakdownRow> &castRows)
{
    QHash<QString, QString> names;
    for (const CastGrouping::Group &group : CastGrouping(castRows).groups) {
        names.insert(group.canonical.name, group.canonical.name);
        for (const CastBreakdownRow &alias : group.aliases)
            names.insert(alias.name, group.canonical.name);
    }
    return names;
}

QStringList MasterScheduleBuilder::sceneCast(const QStringList &names, const QHash<QString, QString> &canonicalNames)
{
    QStringList cast;
    for (const QString &name : names) {
        // A name found in no group stands for itself, so nobody is lost. Two aliases of one person
        // in a scene become a single name.
        const QString canonical = canonicalNames.value(name, name);
        if (!cast.contains(canonical))
            cast << canonical;
    }
    sortForDisplay(cast);
    return cast;
}

MasterSchedule MasterScheduleBuilder::build(const QList<ShootDay> &days, const std::vector<SceneBreakdown> &breakdowns,
                                            const std::vector<CastBreakdownRow> &castRows, const ShotList &shotList,
                                            const ParsedFountain &script)
{
    const SceneRecords records(breakdowns, castRows, shotList, script);
    MasterSchedule schedule;
    std::vector<MasterScheduleScene> unscheduled;
    qint64 dayNumber = 1;
    for (const ShootDay &shootDay : days) {
        std::vector<MasterScheduleScene> scenes;
        scenes.reserve(size_t(shootDay.sceneRefs.size()));
        // Slots stay in the order of the day, and those whose scene has left the script are kept
        // as well.
        for (const SceneKey &key : shootDay.sceneRefs)
            scenes.push_back(records.record(key));
        // Skips the increment at the end of the loop, so a bucket between two shooting days leaves
        // them numbered 1 and 2. Scenes of several buckets are joined in list order.
        if (shootDay.isUnscheduledBucket()) {
            unscheduled.insert(unscheduled.end(), scenes.begin(), scenes.end());
            continue;
        }
        MasterScheduleDay day;
        day.id = shootDay.id;
        day.dayNumber = dayNumber;
        day.label = dayLabel(shootDay.label, dayNumber);
        // Locations, cast and setups must be derived before the scenes are moved into the day,
        // which leaves the local vector without them.
        day.locations = dayLocations(scenes);
        day.cast = dayCast(scenes);
        day.setups = daySetups(scenes);
        day.scenes = std::move(scenes);
        schedule.days.push_back(std::move(day));
        ++dayNumber;
    }
    // The section stays unset when the buckets held no scenes, even if a bucket exists.
    if (!unscheduled.empty())
        schedule.unscheduled = MasterScheduleUnscheduledSection{std::move(unscheduled)};
    return schedule;
}

} // namespace tolvex
