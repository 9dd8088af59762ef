// Waiting on the window's thread for work done elsewhere without holding the window: its events
// run meanwhile, the writer's input kept for after.
#pragma once

#include <QFuture>
#include <QList>

namespace tolvex {

/// Returns once `answered` has come, the thread's events running meanwhile: the window keeps
/// drawing and its timers keep firing. What the writer types or clicks waits until after, so
/// nothing changes a document while it is saved or copied. Returns early, the work unfinished,
/// when the application is told to exit meanwhile.
void waitWithEventsRunning(const QFuture<void> &answered);
/// As waitWithEventsRunning, returning once any one of `answered` has come (at once when one
/// has already).
void waitForAnyWithEventsRunning(const QList<QFuture<void>> &answered);

} // namespace tolvex
