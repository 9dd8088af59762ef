#include "production/same_scenes.h"

#include <algorithm>

namespace tolvex {

bool saysTheSame(const SceneBreakdown &a, const SceneBreakdown &b)
{
    // Compared whole but for the id, so that a field added later is compared too.
    SceneBreakdown same = b;
    same.id = a.id;
    return same == a;
}

bool sameScenes(const std::vector<SceneBreakdown> &a, const std::vector<SceneBreakdown> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), saysTheSame);
}

} // namespace tolvex
