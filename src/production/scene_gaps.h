// The stretches of a script between scenes known again in a later version: a scene revised in
// place stands in the same stretch of both, between the same two neighbours.
#pragma once

#include "production/scene_likeness.h"

#include <vector>

namespace tolvex::SceneGaps {

/// The scenes of an earlier and of a later version not yet paired that stand between the same
/// two paired scenes (or the start or end of the script), each side in its order.
struct Gap
{
    std::vector<size_t> then;
    std::vector<size_t> now;

    friend bool operator==(const Gap &, const Gap &) = default;
};

/// The gaps between the pairs of `known` (scene `then` of the earlier version is scene `now` of
/// the later) that keep their order on both sides, the longest chain of them: a pair out of that
/// order (a scene moved) bounds no gap. Scenes of `thenCount` and `nowCount` that no pair of
/// `known` names fall into the gaps; a gap with no scene on either side is left out.
[[nodiscard]] std::vector<Gap> between(const SceneLikeness::Pairs &known, size_t thenCount, size_t nowCount);

} // namespace tolvex::SceneGaps
