/*
 * Holds the cast list's two filters and its selection, and works out which character rows to show.
 * The setters only store a value and emit a signal; filteredRows computes a new list on each call
 * from the data passed in and the stored filters, so rows obtained earlier go stale when either
 * changes. The selection plays no part in filtering, so a selected name can be absent from the
 * rows.
 */
#include "app/cast/cast_view_model.h"

#include <algorithm>

namespace tolvex {

CastViewModel::CastViewModel(QObject *parent) : QObject(parent)
{
}

void CastViewModel::setFilter(const QString &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    emit filterChanged();
}

void CastViewModel::setTierFilter(std::optional<CastingTier> tier)
{
    if (m_tierFilter == tier)
        return;
    m_tierFilter = tier;
    emit tierFilterChanged();
}

void CastViewModel::setSelectedCharacter(const std::optional<QString> &name)
{
    if (m_selectedCharacter == name)
        return;
    m_selectedCharacter = name;
    emit selectedCharacterChanged();
}

std::vector<NameCount> CastViewModel::filteredRows(const std::vector<NameCount> &characters,
                                                   const CastProfiles &profiles,
                                                   const QMap<QString, std::vector<CharacterSceneRef>> &sceneIndex) const
{
    const auto tierOf = [&profiles](const QString &name) {
        const auto found = profiles.constFind(name);
        return found == profiles.cend() ? CastingTier::unassigned : found->tier;
    };
    const auto sceneCount = [&sceneIndex](const QString &name) {
        const auto found = sceneIndex.constFind(name);
        return found == sceneIndex.cend() ? 0 : static_cast<int>(found->size());
    };

    std::vector<NameCount> sorted = characters;
    // Stability is what keeps the input order when tier and scene count both tie.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const NameCount &a, const NameCount &b) {
        const auto tierA = static_cast<int>(tierOf(a.first));
        const auto tierB = static_cast<int>(tierOf(b.first));
        if (tierA != tierB)
            return tierA < tierB;
        return sceneCount(a.first) > sceneCount(b.first);
    });

    // The filter is not trimmed: a single space keeps only names that contain a space, while an
    // empty filter keeps them all.
    const QString needle = m_filter.toLower();
    std::vector<NameCount> rows;
    for (const NameCount &row : sorted) {
        if (!needle.isEmpty() && !row.first.toLower().contains(needle))
            continue;
        if (m_tierFilter && tierOf(row.first) != *m_tierFilter)
            continue;
        rows.push_back(row);
    }
    return rows;
}

} // namespace tolvex
