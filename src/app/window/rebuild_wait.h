// When a window rebuilds its caches after a key typed in a burst. A rebuild that costs little
// follows the first key of a burst after a short wait, the keys after it joining that wait. One
// that costs more than a key may wait (a script of several megabytes) would land between the
// writer's keys and hold the next one: it waits for a pause in the typing instead, and never
// falls more than a few seconds behind. A view that reads the caches rebuilds them first either
// way, so nothing ever reads them stale; the window's tabs wait for a rebuild running elsewhere
// instead, showing that they are updating.
#pragma once

#include <QtGlobal>

#include <optional>

namespace tolvex::RebuildWait {

/// The wait after the first key of a burst, when a rebuild costs little.
inline constexpr int shortWaitMs = 25;
/// A rebuild taking this long or longer is felt in the key it lands before.
inline constexpr int costlyRebuildMs = 60;
/// The break in the typing a costly rebuild waits for.
inline constexpr int pauseMs = 400;
/// The most a costly rebuild waits behind the first key it follows.
inline constexpr int mostBehindMs = 3000;
/// Before the first rebuild only the script's length tells what one costs: from about this many
/// characters on it holds the window longer than costlyRebuildMs.
inline constexpr qsizetype costlyScriptChars = 1'000'000;

/// What a rebuild that took `tookMs` counts as costing: at least the least cost set for tests,
/// which take the path of a script of megabytes with a short one on any machine.
[[nodiscard]] qint64 feltCost(qint64 tookMs);
void setLeastCostForTests(qint64 ms);

/// The wait to start after a key, given what the last rebuild took and how long the caches have
/// waited for this burst (nothing when they were current); nothing when the wait under way stands.
[[nodiscard]] std::optional<int> afterKey(qint64 lastRebuildMs, std::optional<qint64> waitingForMs);

} // namespace tolvex::RebuildWait
