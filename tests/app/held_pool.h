// Every thread of the pools the exports and requests run on, held until released: what is made
// there cannot be written before, so a test sees what the window does meanwhile.
#pragma once

#include "app/kit/background_call.h"
#include "app/kit/export_jobs.h"

#include <QSemaphore>

#include <memory>
#include <utility>

namespace tolvex::testing {

class HeldPool
{
public:
    /// Returns once every thread holds: work started after it waits for `release`, whatever the
    /// pool was still running before.
    HeldPool()
    {
        for (QThreadPool *pool : {&requestPool(), &exportPool()}) {
            for (int n = 0; n < pool->maxThreadCount(); ++n)
                pool->start([gate = m_gate] {
                    gate->holding.release();
                    gate->held.acquire();
                });
        }
        if (!m_gate->holding.tryAcquire(m_threads, 60000))
            qFatal("the pool's earlier work never ended");
    }
    ~HeldPool() { release(); }
    HeldPool(const HeldPool &) = delete;
    HeldPool &operator=(const HeldPool &) = delete;

    void release()
    {
        if (std::exchange(m_holding, false))
            m_gate->held.release(m_threads);
    }

private:
    /// Shared with the threads, which may take their turn after the pool that made them is gone.
    struct Gate
    {
        QSemaphore holding;
        QSemaphore held;
    };
    const std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
    const int m_threads = requestPool().maxThreadCount() + exportPool().maxThreadCount();
    bool m_holding = true;
};

} // namespace tolvex::testing
