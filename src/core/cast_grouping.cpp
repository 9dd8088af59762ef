// Grouping cast rows by their alias links.
#include "core/cast_grouping.h"

#include <QHash>
#include <QSet>

namespace tolvex {

namespace {

using SceneKey = CastBreakdownRow::Scene::Key;

// Walks the links from row to row until one has no target to follow. With A linking to B and B to
// C, both A and B resolve to C. Each step adds a new name to `visited`, so the walk takes at most
// one step per distinct name.
QString canonicalNameOf(const CastBreakdownRow &row, const QHash<QString, const CastBreakdownRow *> &rowsByName)
{
    const CastBreakdownRow *current = &row;
    QSet<QString> visited{row.name};
    for (;;) {
        // An empty link is not looked up, since a row with an empty name would otherwise match it.
        const auto target = current->aliasOf.isEmpty() ? rowsByName.constEnd() : rowsByName.constFind(current->aliasOf);
        if (target == rowsByName.constEnd())
            return current->name;
        const CastBreakdownRow *next = *target;
        if (visited.contains(next->name))
            return row.name;   // a cycle has no more canonical member than the row we started at
        visited.insert(next->name);
        current = next;
    }
}

template <typename Visit>
void forEachDistinctScene(const CastGrouping::Group &group, Visit visit)
{
    // The key leaves out the length: when the canonical row lists a scene at 8 eighths and an
    // alias lists the same key at 5, only the 8 reaches `visit`.
    QSet<SceneKey> seen;
    const auto walk = [&](const CastBreakdownRow &row) {
        for (const CastBreakdownRow::Scene &scene : row.scenes) {
            const SceneKey key = scene.key();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            visit(scene);
        }
    };
    walk(group.canonical);
    for (const CastBreakdownRow &alias : group.aliases)
        walk(alias);
}

} // namespace

qint64 CastGrouping::Group::mergedSceneCount() const
{
    qint64 count = 0;
    forEachDistinctScene(*this, [&count](const CastBreakdownRow::Scene &) { ++count; });
    return count;
}

qint64 CastGrouping::Group::mergedPageEighths() const
{
    qint64 sum = 0;
    forEachDistinctScene(*this, [&sum](const CastBreakdownRow::Scene &scene) { sum += scene.eighths; });
    return sum;
}

CastGrouping::CastGrouping(const std::vector<CastBreakdownRow> &rows)
{
    // The later of two rows with one name stands for that name.
    QHash<QString, const CastBreakdownRow *> rowsByName;
    rowsByName.reserve(qsizetype(rows.size()));
    for (const CastBreakdownRow &row : rows)
        rowsByName.insert(row.name, &row);

    QHash<QString, size_t> groupIndexByName;
    for (const CastBreakdownRow &row : rows) {
        const QString canonicalName = canonicalNameOf(row, rowsByName);
        auto found = groupIndexByName.constFind(canonicalName);
        if (found == groupIndexByName.constEnd()) {
            // The canonical row may come later in the input than the alias that opens its group,
            // so it is fetched by name.
            const CastBreakdownRow *canonical = rowsByName.value(canonicalName, &row);
            groups.push_back(Group{*canonical, {}});
            // An index stays good when `push_back` moves the groups; a pointer would not.
            found = groupIndexByName.insert(canonicalName, groups.size() - 1);
        }
        if (canonicalName != row.name)
            groups[*found].aliases.push_back(row);
    }
}

} // namespace tolvex
