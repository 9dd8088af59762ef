// When the caches follow a burst of typing: soon after its first key while a rebuild costs
// little; in a pause of the typing, never far behind, once one costs more than a key may wait.
#include "app/window/rebuild_wait.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using namespace RebuildWait;

TEST(RebuildWait, ARebuildThatWouldHoldAKeyWaitsForAPauseInTheTypingAndNeverFallsFarBehind)
{
    struct Case
    {
        const char *label;
        qint64 lastRebuildMs;
        std::optional<qint64> waitingForMs;
        std::optional<int> wait;
    };
    const Case cases[] = {
        {"a cheap rebuild, the first key of a burst", 8, std::nullopt, shortWaitMs},
        {"a cheap rebuild, a key joining the wait", 8, 10, std::nullopt},
        {"just below costly, a key joining the wait", costlyRebuildMs - 1, 10, std::nullopt},
        {"a costly rebuild, the first key of a burst", costlyRebuildMs, std::nullopt, pauseMs},
        {"a costly rebuild, a key a second into the burst", 200, 1000, pauseMs},
        {"a costly rebuild, a key near the most it may wait", 200, mostBehindMs - 100, 100},
        {"a costly rebuild, a key past the most it may wait", 200, mostBehindMs + 500, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(afterKey(c.lastRebuildMs, c.waitingForMs), c.wait);
    }
}

} // namespace
} // namespace tolvex
