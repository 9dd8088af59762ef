#include "app/window/rebuild_wait.h"

#include <algorithm>
#include <atomic>

namespace tolvex::RebuildWait {

namespace {

std::atomic<qint64> leastCost{0};

} // namespace

qint64 feltCost(qint64 tookMs)
{
    return std::max(tookMs, leastCost.load());
}

void setLeastCostForTests(qint64 ms)
{
    leastCost = ms;
}

std::optional<int> afterKey(qint64 lastRebuildMs, std::optional<qint64> waitingForMs)
{
    if (lastRebuildMs < costlyRebuildMs) {
        if (waitingForMs)
            return std::nullopt;
        return shortWaitMs;
    }
    // Started again at each key, up to the most it may fall behind.
    const qint64 left = mostBehindMs - waitingForMs.value_or(0);
    return int(std::clamp<qint64>(left, 0, pauseMs));
}

} // namespace tolvex::RebuildWait
