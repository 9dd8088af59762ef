// One worker thread that runs the work handed to it one item at a time, in the order given.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tolvex {

class SerialWorkQueue
{
public:
    /// `farewell` runs on the worker after its last item, so that objects made there end there.
    explicit SerialWorkQueue(std::function<void()> farewell = {});
    /// Drops the items not started yet, waits for the running one and the farewell.
    ~SerialWorkQueue();
    SerialWorkQueue(const SerialWorkQueue &) = delete;
    SerialWorkQueue &operator=(const SerialWorkQueue &) = delete;

    void post(std::function<void()> work);
    /// Waits until every item posted so far has run (tests).
    void drain();

private:
    void run();

    std::function<void()> m_farewell;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_items;
    bool m_busy = false;
    bool m_quitting = false;
    std::thread m_worker;
};

} // namespace tolvex
