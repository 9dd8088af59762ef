// Tier order and hashing of cast rows.
#include "core/cast_breakdown_row.h"

#include <QHashFunctions>

#include <algorithm>

namespace tolvex {

void CastBreakdownRow::sortByTier(std::vector<CastBreakdownRow> &rows)
{
    // The enumeration is declared in report order, so its underlying value is the rank.
    std::stable_sort(rows.begin(), rows.end(), [](const CastBreakdownRow &a, const CastBreakdownRow &b) {
        return int(a.tier) < int(b.tier);
    });
}

size_t qHash(const CastBreakdownRow::Scene::Key &key, size_t seed) noexcept
{
    // An absent number must not hash like the empty one.
    return qHashMulti(seed, key.heading, key.sceneNumber.has_value(), key.sceneNumber.value_or(QString()),
                      key.occurrence);
}

size_t qHash(const CastBreakdownRow::Scene &scene, size_t seed) noexcept
{
    return qHashMulti(seed, scene.key(), scene.eighths);
}

} // namespace tolvex
