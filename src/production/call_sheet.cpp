// Building call sheets from the master schedule and the schedule's paperwork fields.
#include "production/call_sheet.h"

#include "core/text.h"
#include "production/page_eighths.h"

#include <algorithm>
#include <map>

namespace tolvex {

namespace {

// Narrows the 64-bit count to int because the calculator's display function is called with one; a
// length beyond the range of int would not survive the cast.
QString pageText(qint64 eighths)
{
    return PageEighthsCalculator::displayString(int(eighths));
}

CallSheetScene sheetScene(const MasterScheduleScene &scene)
{
    // The values are matched to the members of CallSheetScene by position, so a member added or
    // moved there must be added or moved here too. Several neighbours are plain strings, and
    // swapping them would still compile.
    return {scene.sceneNumber, scene.intExt,          scene.timeOfDay,         scene.location,
            scene.heading,     pageText(scene.eighths), scene.cast,              scene.sceneRef.occurrence,
            scene.sameHeadingCount, scene.inScript};
}

} // namespace

qint64 CallSheetDay::sceneCount() const
{
    return std::count_if(scenes.begin(), scenes.end(), [](const CallSheetScene &scene) { return scene.inScript; });
}

CallSheet CallSheetBuilder::build(const std::vector<MasterScheduleDay> &masterDays, const QList<ShootDay> &scheduleDays,
                                  const CastProfiles &castProfiles, const DocumentSettings &settings,
                                  const QString &title)
{
    // Holds pointers into `scheduleDays`, which stay good because the list is only read while the
    // sheet is being built.
    QHash<QUuid, const ShootDay *> scheduleDayById;
    for (const ShootDay &day : scheduleDays) {
        // QHash::insert would replace an earlier entry, so this check is what lets the first of
        // two days with the same id win.
        if (!scheduleDayById.contains(day.id))
            scheduleDayById.insert(day.id, &day);
    }
    const CastTierMap tiers = tierByName(castProfiles);

    CallSheet sheet{title, settings.productionCompany, settings.director, {}};
    sheet.days.reserve(masterDays.size());
    for (const MasterScheduleDay &masterDay : masterDays) {
        CallSheetDay day;
        day.dayNumber = masterDay.dayNumber;
        day.label = masterDay.label;
        // Without a matching schedule day the four optional fields stay unset, and the exporter
        // then leaves out their text.
        if (const ShootDay *scheduleDay = scheduleDayById.value(masterDay.id, nullptr)) {
            day.date = scheduleDay->date;
            day.callTime = scheduleDay->callTime;
            day.address = scheduleDay->address;
            day.notes = scheduleDay->notes;
        }
        day.scenes.reserve(masterDay.scenes.size());
        for (const MasterScheduleScene &scene : masterDay.scenes)
            day.scenes.push_back(sheetScene(scene));
        day.castByTier = castByTier(masterDay.cast, tiers);
        day.locations = masterDay.locations;
        day.pageCountDisplay = pageText(masterDay.totalEighths());
        sheet.days.push_back(std::move(day));
    }
    return sheet;
}

std::vector<CallSheetCastGroup> CallSheetBuilder::castByTier(const QStringList &names, const CastTierMap &tiers)
{
    std::map<CastingTier, QStringList> namesByTier;
    for (const QString &name : names)
        namesByTier[tiers.value(text::uppercased(name), CastingTier::unassigned)] << name;

    std::vector<CallSheetCastGroup> groups;
    // The order of the groups comes from this list, not from the map, so a tier missing from the
    // list would drop its names from the sheet.
    for (CastingTier tier : allCastingTiers()) {
        const auto found = namesByTier.find(tier);
        if (found == namesByTier.end())
            continue;
        QStringList sorted = found->second;
        // Being stable, the sort leaves names that compare equal in the order the master day gave
        // them.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString &a, const QString &b) { return text::compareCanonical(a, b) < 0; });
        groups.push_back({tier, sorted});
    }
    return groups;
}

CastTierMap CallSheetBuilder::tierByName(const CastProfiles &castProfiles)
{
    CastTierMap tiers;
    for (auto it = castProfiles.cbegin(); it != castProfiles.cend(); ++it) {
        // Must use the same upper-casing as the lookup in `castByTier`, or a name would fall to
        // `unassigned`. If "ANNA" is visited before "Anna", both give the key "ANNA" and the first
        // keeps its tier.
        const QString key = text::uppercased(it.key());
        if (!tiers.contains(key))
            tiers.insert(key, it.value().tier);
    }
    return tiers;
}

} // namespace tolvex
