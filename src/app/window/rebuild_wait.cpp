#include "app/window/rebuild_wait.h"

#include <algorithm>

namespace tolvex::RebuildWait {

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
