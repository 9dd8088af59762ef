/*
 * Decides which scenes pass the filter text and tells listeners when the open rows or that text
 * change. Both filter queries rest on one pass over the caller's list that yields positions; the
 * scenes are then copied out by position. Nothing is cached, so a result fits only the list and
 * filter it was made from.
 */
#include "app/production/breakdown_view_model.h"

#include <algorithm>

namespace tolvex {
namespace {

bool isFilterSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isBlankFilter(const QString &filter)
{
    // An empty filter is blank too: `all_of` over no characters is true.
    return std::all_of(filter.cbegin(), filter.cend(), isFilterSpace);
}

// `needle` must already be in lower case, as only the scene's texts are lowered here.
bool matches(const SceneBreakdown &scene, const QString &needle)
{
    if (scene.heading.toLower().contains(needle))
        return true;
    for (const QString &name : scene.cast) {
        if (name.toLower().contains(needle))
            return true;
    }
    for (const QStringList &items : scene.elements) {
        for (const QString &item : items) {
            if (item.toLower().contains(needle))
                return true;
        }
    }
    return false;
}

} // namespace

BreakdownViewModel::BreakdownViewModel(QObject *parent)
    : QObject(parent)
{
}

void BreakdownViewModel::setExpandedScenes(const std::set<int> &positions)
{
    if (positions == m_expandedScenes)
        return;
    m_expandedScenes = positions;
    emit expandedScenesChanged();
}

void BreakdownViewModel::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    emit filterChanged();
}

void BreakdownViewModel::toggleExpanded(int position)
{
    // `erase` returns how many it removed, so 0 means the row was closed: from {0}, toggling 0
    // gives {}, then toggling 3 gives {3}.
    if (!m_expandedScenes.erase(position))
        m_expandedScenes.insert(position);
    emit expandedScenesChanged();
}

std::vector<FilteredScene> BreakdownViewModel::filteredScenes(const std::vector<SceneBreakdown> &breakdowns) const
{
    std::vector<FilteredScene> kept;
    for (int position : filteredPositions(breakdowns))
        kept.push_back({breakdowns[size_t(position)], position});
    return kept;
}

std::vector<int> BreakdownViewModel::filteredPositions(const std::vector<SceneBreakdown> &breakdowns) const
{
    std::vector<int> kept;
    kept.reserve(breakdowns.size());
    const bool keepAll = isBlankFilter(m_filter);
    const QString needle = m_filter.toLower();
    for (size_t i = 0; i < breakdowns.size(); ++i) {
        if (keepAll || matches(breakdowns[i], needle))
            kept.push_back(int(i));
    }
    return kept;
}

} // namespace tolvex
