// The scenes left between scenes known again on both sides of a revision.
#include "production/scene_gaps.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using SceneGaps::Gap;

TEST(SceneGaps, ScenesLeftFallBetweenTheKnownScenesThatKeepTheirOrder)
{
    struct Case
    {
        const char *name;
        SceneLikeness::Pairs known;
        size_t thenCount;
        size_t nowCount;
        std::vector<Gap> expected;
    };
    // Pairs and gaps give the scene index before the revision first, then the one after. In the
    // fourth row scene 1 moved to 3, so only 0-0, 2-1 and 3-2 bound gaps, and what is left after
    // them is old 4 and new 4. A side with nothing left stays empty, as for a scene written or
    // cut.
    const Case cases[] = {
        {"nothing known: one gap holds all", {}, 2, 3, {{{0, 1}, {0, 1, 2}}}},
        {"a scene revised in place between two kept", {{0, 0}, {2, 2}}, 3, 3, {{{1}, {1}}}},
        {"a scene written above, one cut below", {{0, 1}, {1, 2}}, 3, 3, {{{}, {0}}, {{2}, {}}}},
        {"a scene moved bounds no gap", {{0, 0}, {1, 3}, {2, 1}, {3, 2}}, 5, 5, {{{4}, {4}}}},
        {"a moved scene's old and new places are not in any gap", {{0, 2}, {1, 0}, {2, 1}}, 4, 4, {{{3}, {3}}}},
        {"every scene known: no gap", {{0, 0}, {1, 1}}, 2, 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SceneGaps::between(c.known, c.thenCount, c.nowCount), c.expected);
    }
}

} // namespace
} // namespace tolvex
