// Blocking work (network requests, secret-store access) run on a pool thread, with its outcome
// handed back on the interface thread, so no window ever waits in a nested event loop.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tolvex {

/// The result of background work: its value, or the error it threw.
template <typename T>
struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;

    [[nodiscard]] bool ok() const { return value.has_value(); }
};

/// A pool kept as long as the application, its idle threads let go after 30 s, that calls
/// `atQuit` (when given) with itself as the application begins to quit: the place to end or wait
/// for its work before the objects that work reports to go away.
[[nodiscard]] QThreadPool *applicationPool(int maxThreads, std::function<void(QThreadPool &)> atQuit = {});

/// Waits up to `msecs` in all for the work on every pool applicationPool made and on the global
/// pool, work one of them hands on to another included; true when none is left. Work still
/// running as the process ends would measure and draw with fonts already gone.
[[nodiscard]] bool applicationPoolsDone(int msecs);

/// The pool the reader panels' requests run on; apart from the global pool so that long
/// requests never hold up other background work.
[[nodiscard]] QThreadPool &requestPool();

/// Sets `flag` as the application quits, before the pool waits for its requests: for a request
/// that outlives its panel, so that quitting never waits on it or leaves it running.
void cancelWhenQuitting(const std::shared_ptr<std::atomic<bool>> &flag);

/// Runs `work` on `pool` and then calls `done` with its outcome on the interface thread, unless
/// `guard` has been destroyed meanwhile: a closed panel never receives a late result.
template <typename T>
void runOnPool(QThreadPool &pool, QObject *guard, std::function<T()> work, std::function<void(Outcome<T>)> done)
{
    QPointer<QObject> watched(guard);
    pool.start([watched, work = std::move(work), done = std::move(done)] {
        Outcome<T> outcome;
        try {
            outcome.value = work();
        } catch (...) {
            outcome.error = std::current_exception();
        }
        // The outcome is handed on, not copied: `done` may let go of a large value elsewhere, and
        // a copy kept here would free it on the interface thread after all.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [watched, done, outcome = std::move(outcome)]() mutable {
                if (watched)
                    done(std::move(outcome));
            },
            Qt::QueuedConnection);
    });
}

/// Runs `work` on the requests' pool: see runOnPool.
template <typename T>
void runInBackground(QObject *guard, std::function<T()> work, std::function<void(Outcome<T>)> done)
{
    runOnPool<T>(requestPool(), guard, std::move(work), std::move(done));
}

} // namespace tolvex
