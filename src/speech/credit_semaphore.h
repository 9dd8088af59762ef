// A counting semaphore without an upper bound: a stopped reading hands back more credits than it
// took so that a loop blocked on it wakes up.
#pragma once

#include <condition_variable>
#include <mutex>

namespace tolvex {

class CreditSemaphore
{
public:
    explicit CreditSemaphore(int credits) : m_credits(credits) {}

    void acquire()
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_credits > 0; });
        --m_credits;
    }

    void release(int count = 1)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_credits += count;
        }
        m_wake.notify_all();
    }

    [[nodiscard]] int available() const
    {
        const std::lock_guard lock(m_mutex);
        return m_credits;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_credits;
};

} // namespace tolvex
