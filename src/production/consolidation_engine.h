// Proposes production locations from slug names and answers questions about group lists.
#pragma once

#include "production/consolidation_data.h"
#include "production/location_list.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>
#include <vector>

namespace tolvex::ConsolidationEngine {

/// The text before the first " - " (the whole slug when it has none), trimmed of spaces, tabs
/// and other space characters but not of line breaks; none when nothing is left.
[[nodiscard]] std::optional<QString> baseName(const QString &slug);

/// One suggested group per base name shared by at least two slugs, in order of the base
/// names' first appearance: fresh id, the base name capitalised word by word as display name,
/// the slugs (as given, repeats kept) as member keys, default metadata.
[[nodiscard]] QList<LocationGroup> groupByBaseName(const QStringList &slugs);

/// `groupByBaseName` of the entries' names upper-cased.
[[nodiscard]] QList<LocationGroup> suggest(const std::vector<LocationListEntry> &entries);

/// The member keys of the confirmed groups.
template <typename Meta>
[[nodiscard]] QSet<QString> claimedKeys(const QList<ConsolidationGroup<Meta>> &groups)
{
    QSet<QString> keys;
    for (const ConsolidationGroup<Meta> &group : groups) {
        if (group.origin != GroupOrigin::confirmed)
            continue;
        for (const QString &key : group.memberKeys)
            keys.insert(key);
    }
    return keys;
}

/// The keys no confirmed group claims, in their order, each once.
template <typename Meta>
[[nodiscard]] QStringList unmappedKeys(const QStringList &keys, const QList<ConsolidationGroup<Meta>> &groups)
{
    const QSet<QString> claimed = claimedKeys(groups);
    QSet<QString> seen;
    QStringList unmapped;
    for (const QString &key : keys) {
        if (claimed.contains(key) || seen.contains(key))
            continue;
        seen.insert(key);
        unmapped.append(key);
    }
    return unmapped;
}

template <typename Meta>
[[nodiscard]] QList<ConsolidationGroup<Meta>> groupsOfOrigin(const QList<ConsolidationGroup<Meta>> &groups,
                                                             GroupOrigin origin)
{
    QList<ConsolidationGroup<Meta>> kept;
    for (const ConsolidationGroup<Meta> &group : groups) {
        if (group.origin == origin)
            kept.append(group);
    }
    return kept;
}

template <typename Meta>
[[nodiscard]] QList<ConsolidationGroup<Meta>> confirmedGroups(const QList<ConsolidationGroup<Meta>> &groups)
{
    return groupsOfOrigin(groups, GroupOrigin::confirmed);
}

template <typename Meta>
[[nodiscard]] QList<ConsolidationGroup<Meta>> suggestedGroups(const QList<ConsolidationGroup<Meta>> &groups)
{
    return groupsOfOrigin(groups, GroupOrigin::suggested);
}

/// The display name of the first confirmed group listing `key` exactly; the key itself when
/// no confirmed group does.
template <typename Meta>
[[nodiscard]] QString displayName(const QString &key, const QList<ConsolidationGroup<Meta>> &groups)
{
    for (const ConsolidationGroup<Meta> &group : groups) {
        if (group.origin == GroupOrigin::confirmed && group.memberKeys.contains(key))
            return group.displayName;
    }
    return key;
}

/// Collects the keys by `derive(key)` (a key it gives none for is skipped), grouping keys in
/// order of first appearance with their keys in input order, and returns
/// `make(groupingKey, keys)` for each grouping key shared by at least two keys.
template <typename Derive, typename Make>
[[nodiscard]] auto suggestGroups(const QStringList &keys, Derive derive, Make make)
    -> QList<std::invoke_result_t<Make &, const QString &, const QStringList &>>
{
    QStringList order;
    QHash<QString, QStringList> keysByGroup;
    for (const QString &key : keys) {
        const std::optional<QString> grouping = derive(key);
        if (!grouping)
            continue;
        auto found = keysByGroup.find(*grouping);
        if (found == keysByGroup.end()) {
            order.append(*grouping);
            found = keysByGroup.insert(*grouping, {});
        }
        found->append(key);
    }
    QList<std::invoke_result_t<Make &, const QString &, const QStringList &>> groups;
    for (const QString &grouping : order) {
        const QStringList &members = keysByGroup[grouping];
        if (members.size() >= 2)
            groups.append(make(grouping, members));
    }
    return groups;
}

/// Every word (a run between white space) with its first letter in upper case and the rest in
/// lower case.
[[nodiscard]] QString capitalized(const QString &text);

} // namespace tolvex::ConsolidationEngine
