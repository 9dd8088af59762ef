#include "app/kit/export_jobs.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace tolvex {

namespace {

/// How many quits have begun, and how many exports are writing: read and changed under `lock`.
struct Quitting
{
    std::mutex lock;
    std::condition_variable writesEnded;
    quint64 quits = 0;
    int writing = 0;
    /// What stops each long write still running, set as a quit begins.
    std::vector<std::shared_ptr<std::atomic_bool>> stops;
};

Quitting &quitting()
{
    static Quitting *state = new Quitting;   // lives as long as the pool's threads
    return *state;
}

} // namespace

QThreadPool &exportPool()
{
    // An export still drawing writes nothing once the quit has begun, and one writing ends its
    // write (a matter of moments) before the process does: nothing is left cut.
    static QThreadPool *pool = applicationPool(4, [](QThreadPool &) {
        Quitting &state = quitting();
        std::unique_lock held(state.lock);
        ++state.quits;
        for (const std::shared_ptr<std::atomic_bool> &stop : state.stops)
            stop->store(true);
        state.writesEnded.wait(held, [&state] { return state.writing == 0; });
    });
    return *pool;
}

ExportTicket::ExportTicket()
{
    (void)exportPool();
    Quitting &state = quitting();
    const std::lock_guard held(state.lock);
    m_quit = state.quits;
}

bool ExportTicket::writeUnlessQuitting(const std::function<void()> &write) const
{
    return writeUnlessQuitting(write, nullptr);
}

bool ExportTicket::writeUnlessQuitting(const std::function<void()> &write,
                                       const std::shared_ptr<std::atomic_bool> &stop) const
{
    Quitting &state = quitting();
    {
        const std::lock_guard held(state.lock);
        if (state.quits != m_quit)
            return false;
        ++state.writing;
        if (stop)
            state.stops.push_back(stop);
    }
    // Ended however `write` leaves, or the quit would wait for ever.
    struct Ending
    {
        Quitting &state;
        const std::shared_ptr<std::atomic_bool> &stop;
        ~Ending()
        {
            const std::lock_guard held(state.lock);
            --state.writing;
            if (stop)
                std::erase(state.stops, stop);
            state.writesEnded.notify_all();
        }
    } ending{state, stop};
    write();
    return true;
}

} // namespace tolvex
