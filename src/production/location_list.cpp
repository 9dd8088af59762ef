/*
 * Groups scene breakdowns by location into list entries. The builder measures the scenes up front,
 * walks the breakdowns in script order and adds each scene with its cast to the record of its
 * location, found through a hash of upper-cased names. After the walk the records become entries,
 * with the scenes that have no location last.
 */
#include "production/location_list.h"

#include "core/text.h"
#include "production/name_order.h"
#include "production/page_eighths.h"
#include "production/repeated_headings.h"

#include <QHash>
#include <QSet>

namespace tolvex {

namespace {

// Gathers one location. The set drops cast names repeated across scenes; as it has no order, the
// names are sorted when the entry is made.
struct InProgress
{
    QString displayName;
    std::vector<LocationListScene> scenes;
    QSet<QString> characterSet;

    void add(LocationListScene scene, const QStringList &cast)
    {
        scenes.push_back(std::move(scene));
        for (const QString &name : cast)
            characterSet.insert(name);
    }

    [[nodiscard]] LocationListEntry entry() const
    {
        return {displayName, scenes, NameOrder::sorted(QStringList(characterSet.cbegin(), characterSet.cend()))};
    }
};

} // namespace

int LocationListEntry::totalEighths() const
{
    int total = 0;
    for (const LocationListScene &scene : scenes)
        total += scene.eighths;
    return total;
}

QString LocationListEntry::totalEighthsDisplay() const
{
    return PageEighthsCalculator::displayString(totalEighths());
}

const LocationList &LocationList::empty()
{
    // Built on the first call and shared by later ones, so callers may keep the reference.
    static const LocationList list;
    return list;
}

QString LocationListScene::distinctHeading() const
{
    return RepeatedHeadings::distinct(heading, occurrence, sameHeadingCount);
}

QString LocationListBuilder::unknownLocationName()
{
    return QStringLiteral("Unknown / Unspecified");
}

LocationList LocationListBuilder::build(const std::vector<SceneBreakdown> &breakdowns,
                                        const PageEighthsCalculator &lengths)
{
    // These three lists are read below with the index of the breakdown, so they must run parallel
    // to the breakdowns.
    const std::vector<std::optional<int>> eighths = lengths.eighthsForScenes(breakdowns);
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    const QList<qint64> sameHeading = RepeatedHeadings::sameHeadingCounts(keys);

    std::vector<InProgress> located;
    QHash<QString, size_t> byKey;
    InProgress unlocated{unknownLocationName(), {}, {}};
    for (size_t i = 0; i < breakdowns.size(); ++i) {
        const SceneBreakdown &breakdown = breakdowns[i];
        const QString location = breakdown.location.trimmed();
        LocationListScene scene{breakdown.sceneNumber, breakdown.heading, breakdown.intExt, breakdown.timeOfDay,
                                eighths[i].value_or(1), keys[qsizetype(i)].occurrence, sameHeading[qsizetype(i)]};
        // Kept out of byKey, so a location the script itself writes like the placeholder name
        // stays an entry of its own.
        if (location.isEmpty()) {
            unlocated.add(std::move(scene), breakdown.cast);
            continue;
        }
        const QString key = text::uppercased(location);
        auto found = byKey.constFind(key);
        if (found == byKey.constEnd()) {
            // Stores a position rather than a pointer, because located may move its records as it
            // grows. "Kitchen" followed by "KITCHEN " finds the same position, and the entry keeps
            // the name "Kitchen".
            found = byKey.insert(key, located.size());
            located.push_back({location, {}, {}});
        }
        located[*found].add(std::move(scene), breakdown.cast);
    }

    LocationList list;
    // The extra place is for the entry of scenes without a location.
    list.entries.reserve(located.size() + 1);
    for (const InProgress &record : located)
        list.entries.push_back(record.entry());
    if (!unlocated.scenes.empty())
        list.entries.push_back(unlocated.entry());
    return list;
}

LocationList LocationListBuilder::build(const std::vector<SceneBreakdown> &breakdowns, const ParsedFountain &parsed)
{
    return build(breakdowns, PageEighthsCalculator(parsed));
}

} // namespace tolvex
