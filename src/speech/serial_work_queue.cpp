/*
 * Runs posted work on one thread, which sleeps on m_wake until there is an item or the queue is
 * quitting. The mutex guards the deque and both flags, and m_idle reports finished work to
 * drain().
 */
#include "speech/serial_work_queue.h"

namespace tolvex {

SerialWorkQueue::SerialWorkQueue(std::function<void()> farewell) : m_farewell(std::move(farewell))
{
    m_worker = std::thread([this] { run(); });
}

SerialWorkQueue::~SerialWorkQueue()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quitting = true;
        m_items.clear();
    }
    m_wake.notify_all();
    m_worker.join();
}

void SerialWorkQueue::post(std::function<void()> work)
{
    {
        const std::lock_guard lock(m_mutex);
        m_items.push_back(std::move(work));
    }
    m_wake.notify_all();
}

void SerialWorkQueue::drain()
{
    std::unique_lock lock(m_mutex);
    // An empty deque is not enough: the last item may have been taken out and still be running,
    // which m_busy shows.
    m_idle.wait(lock, [this] { return (m_items.empty() && !m_busy) || m_quitting; });
}

void SerialWorkQueue::run()
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quitting || !m_items.empty(); });
            if (m_quitting)
                break;
            work = std::move(m_items.front());
            m_items.pop_front();
            m_busy = true;
        }
        // Runs without the lock, so an item may itself post more work.
        work();
        {
            const std::lock_guard lock(m_mutex);
            m_busy = false;
        }
        m_idle.notify_all();
    }
    if (m_farewell)
        m_farewell();
    m_idle.notify_all();
}

} // namespace tolvex
