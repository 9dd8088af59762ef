/*
 * Matches stored location groups to the current location list and counts what they make. build
 * indexes the entries by upper-cased name, resolves the member keys of each group through that
 * index, sorts the groups by origin and leaves the unclaimed entries as unmapped. Totals and
 * counts are worked out from the finished view whenever they are asked for.
 */
#include "production/location_consolidation_view.h"

#include "core/text.h"
#include "production/page_eighths.h"

#include <QHash>
#include <QSet>

namespace tolvex {

// Like totalEighths, adds up the members as they stand, so an entry held twice counts twice.
qsizetype ProductionLocationGroup::sceneCount() const
{
    qsizetype count = 0;
    for (const LocationListEntry &member : members)
        count += member.sceneCount();
    return count;
}

int ProductionLocationGroup::totalEighths() const
{
    int total = 0;
    for (const LocationListEntry &member : members)
        total += member.totalEighths();
    return total;
}

QString ProductionLocationGroup::totalEighthsDisplay() const
{
    return PageEighthsCalculator::displayString(totalEighths());
}

qsizetype LocationConsolidationView::productionLocationCount() const
{
    // Members come from an index keyed by the upper-cased name, so that name tells them apart.
    QSet<QString> grouped;
    for (const ProductionLocationGroup &group : confirmed) {
        for (const LocationListEntry &member : group.members)
            grouped.insert(text::uppercased(member.name));
    }
    // With 10 slugs and two confirmed groups of 3 and 2 different slugs this is 2 + 10 - 5 = 7.
    // Suggested groups do not change it.
    return qsizetype(confirmed.size()) + slugCount - grouped.size();
}

LocationConsolidationView LocationConsolidationBuilder::build(const std::vector<LocationListEntry> &entries,
                                                              const ConsolidationMap<LocationMeta> &locations)
{
    QHash<QString, size_t> index;
    for (size_t i = 0; i < entries.size(); ++i)
        index.insert(text::uppercased(entries[i].name), i);

    LocationConsolidationView view;
    QSet<QString> claimed;
    for (const LocationGroup &group : locations.groups) {
        std::vector<LocationListEntry> members;
        for (const QString &key : group.memberKeys) {
            claimed.insert(key);
            const auto found = index.constFind(key);
            if (found != index.constEnd())
                members.push_back(entries[*found]);
        }
        // Has to be tested before the members are moved into the resolved group.
        if (members.empty())
            continue;
        ProductionLocationGroup resolved{group.id, group.displayName, group.origin, group.meta, std::move(members)};
        if (group.origin == GroupOrigin::confirmed)
            view.confirmed.push_back(std::move(resolved));
        else
            view.suggested.push_back(std::move(resolved));
    }
    for (const LocationListEntry &entry : entries) {
        // Uses the same upper-casing as the index, so an entry that lost a name tie there is still
        // claimed and does not show up as unmapped.
        if (!claimed.contains(text::uppercased(entry.name)))
            view.unmapped.push_back(entry);
    }
    view.slugCount = qsizetype(entries.size());
    return view;
}

} // namespace tolvex
