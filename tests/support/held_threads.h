// Every thread of some thread pools, held until released: work started after it waits its turn,
// so a test sees what happens meanwhile. The threads are let go however the test ends, a failed
// assertion's early return included: a thread left holding would keep the pool, and with it the
// process's exit, waiting for ever.
#pragma once

#include <QSemaphore>
#include <QThreadPool>
#include <QtGlobal>

#include <initializer_list>
#include <memory>
#include <utility>

namespace tolvex::testing {

class HeldThreads
{
public:
    /// Returns once every thread of `pools` holds, whatever they were still running before.
    explicit HeldThreads(std::initializer_list<QThreadPool *> pools)
    {
        for (QThreadPool *pool : pools) {
            for (int n = 0; n < pool->maxThreadCount(); ++n)
                pool->start([gate = m_gate] {
                    gate->holding.release();
                    gate->held.acquire();
                });
            m_threads += pool->maxThreadCount();
        }
        if (!m_gate->holding.tryAcquire(m_threads, 60000))
            qFatal("the pool's earlier work never ended");
    }
    ~HeldThreads() { release(); }
    HeldThreads(const HeldThreads &) = delete;
    HeldThreads &operator=(const HeldThreads &) = delete;

    void release()
    {
        if (std::exchange(m_holding, false))
            m_gate->held.release(m_threads);
    }

private:
    /// Shared with the threads, which may take their turn after the test that made them is gone.
    struct Gate
    {
        QSemaphore holding;
        QSemaphore held;
    };
    const std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
    int m_threads = 0;
    bool m_holding = true;
};

} // namespace tolvex::testing
