/*
 * Blocks the caller in a local event loop that the first finished future ends; waiting for a
 * single future is the list wait with one entry.
 */
#include "app/document/events_running.h"

#include <QEventLoop>
#include <QFutureWatcher>

#include <memory>
#include <vector>

namespace tolvex {

void waitWithEventsRunning(const QFuture<void> &answered)
{
    waitForAnyWithEventsRunning(QList<QFuture<void>>{answered});
}

void waitForAnyWithEventsRunning(const QList<QFuture<void>> &answered)
{
    // With no future to watch, nothing here would ever quit the loop.
    if (answered.isEmpty())
        return;
    QEventLoop loop;
    std::vector<std::unique_ptr<QFutureWatcher<void>>> watchers;
    watchers.reserve(size_t(answered.size()));
    for (const QFuture<void> &future : answered) {
        auto &watcher = watchers.emplace_back(std::make_unique<QFutureWatcher<void>>());
        // Connected before setFuture, so that the watcher cannot report a finish before the loop
        // is listening.
        QObject::connect(watcher.get(), &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        // A watcher set to a future already finished says so through the loop too.
        watcher->setFuture(future);
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace tolvex
