// Whether two builds of the scene breakdowns say the same of a scene: each build gives every
// scene a new id, which says nothing of the scene itself.
#pragma once

#include "production/scene_breakdown.h"

#include <vector>

namespace tolvex {

/// Whether `a` and `b` say the same of their scene: every field but the id.
[[nodiscard]] bool saysTheSame(const SceneBreakdown &a, const SceneBreakdown &b);
/// Whether `a` and `b` say the same of the same scenes, in the same order.
[[nodiscard]] bool sameScenes(const std::vector<SceneBreakdown> &a, const std::vector<SceneBreakdown> &b);

} // namespace tolvex
