#include "app/document/events_running.h"

#include <QEventLoop>
#include <QFutureWatcher>

namespace tolvex {

void waitWithEventsRunning(const QFuture<void> &answered)
{
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(answered);
    // A watcher set to a future already finished says so through the loop too.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace tolvex
