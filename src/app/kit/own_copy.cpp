#include "app/kit/own_copy.h"

#include "app/kit/background_call.h"

#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace tolvex {

namespace {

/// Two threads: a restyle and a reading of the names may both be due at a pause, and neither
/// copy waits for the other.
QThreadPool &copyPool()
{
    static QThreadPool *pool = applicationPool(2);
    return *pool;
}

} // namespace

void runOnOwnCopy(const QString &text, std::function<void(QString)> work, QThreadPool *pool)
{
    // A pool of the application's may be gone when the copy is made, at the very end.
    QPointer<QThreadPool> target(pool ? pool : QThreadPool::globalInstance());
    copyPool().start([shared = text, work = std::move(work), target]() mutable {
        QString own = ownCopy(std::exchange(shared, QString()));
        if (target)
            target->start([own = std::move(own), work = std::move(work)]() mutable { work(std::move(own)); });
    });
}

} // namespace tolvex
