#include "app/kit/background_call.h"

#include "app/kit/script_read_pool.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <mutex>
#include <vector>

namespace tolvex {

namespace {

/// The flags to set when the application quits (touched on the interface thread only).
std::vector<std::weak_ptr<std::atomic<bool>>> &quitFlags()
{
    static std::vector<std::weak_ptr<std::atomic<bool>>> flags;
    return flags;
}

/// Every pool applicationPool made, for the end of the process.
struct MadePools
{
    std::mutex lock;
    std::vector<QThreadPool *> pools;
};

MadePools &madePools()
{
    static MadePools *made = new MadePools;   // lives as long as the pools
    return *made;
}

} // namespace

QThreadPool *applicationPool(int maxThreads, std::function<void(QThreadPool &)> atQuit)
{
    auto *pool = new QThreadPool;   // lives as long as the application
    pool->setMaxThreadCount(maxThreads);
    pool->setExpiryTimeout(30'000);
    {
        MadePools &made = madePools();
        const std::lock_guard held(made.lock);
        made.pools.push_back(pool);
    }
    if (QCoreApplication *app = QCoreApplication::instance(); app && atQuit)
        QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                         [pool, atQuit = std::move(atQuit)] { atQuit(*pool); });
    return pool;
}

bool applicationPoolsDone(int msecs)
{
    MadePools &made = madePools();
    const QDeadlineTimer deadline(msecs);
    // Work on one pool hands work on to another (the thread for copies hands each copy to the
    // pool its work runs on): a pool found idle before such a hand-off would be reported done
    // while the work handed to it runs on. The pools are looked at again, a pool made meanwhile
    // with them, until a look after the first finds every one of them idle.
    for (int look = 0;; ++look) {
        std::vector<QThreadPool *> pools;
        {
            const std::lock_guard held(made.lock);
            pools = made.pools;
        }
        // Qt's own pool too: previews paginate there, review notes are read there, and what the
        // other pools hand on to by default goes there.
        if (QThreadPool *global = QThreadPool::globalInstance())
            pools.push_back(global);
        bool idle = true;
        for (QThreadPool *pool : pools) {
            if (pool->waitForDone(0))
                continue;
            idle = false;
            if (!pool->waitForDone(int(std::max<qint64>(deadline.remainingTime(), 0))))
                return false;
        }
        if (idle && look > 0)
            return true;
    }
}

QThreadPool &requestPool()
{
    // Requests whose panels have closed are cancelled and end within moments; so are those kept
    // past their panel, here. Let them end before the application object they report to goes away.
    static QThreadPool *pool = applicationPool(8, [](QThreadPool &p) {
        for (const auto &weak : quitFlags()) {
            if (const auto flag = weak.lock())
                flag->store(true);
        }
        p.waitForDone(5000);
    });
    return *pool;
}

QThreadPool &scriptReadPool()
{
    // Each read ends on its own within a second or two at the longest scripts; the process's
    // end waits for it with the other pools' work. The caches' rebuild, a draft's snapshot and a
    // tab's own reading may all follow one pause in the typing, so none waits for another.
    static QThreadPool *pool = applicationPool(4);
    return *pool;
}

void cancelWhenQuitting(const std::shared_ptr<std::atomic<bool>> &flag)
{
    (void)requestPool();
    auto &flags = quitFlags();
    std::erase_if(flags, [](const std::weak_ptr<std::atomic<bool>> &weak) { return weak.expired(); });
    flags.push_back(flag);
}

} // namespace tolvex
