// Work on a script begun on a pool thread as soon as the script is known, and taken by the step
// that writes it: the step waits only for what is left of it, and never for work on a script
// other than its own.
#pragma once

#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace tolvex {

/// The one thread every reading ahead runs on: on two cores the window's thread keeps the other
/// to itself while it lays out, rather than sharing both with readings side by side.
[[nodiscard]] QThreadPool &readAheadPool();

template <typename T>
class ReadAhead
{
public:
    /// Begins `work` for the scripts `first` and `second` on a pool thread, in place of any
    /// work begun earlier and not taken. `work` must hold its own copies of what it reads.
    void begin(const QString &first, const QString &second, std::function<T()> work)
    {
        m_first = first;
        m_second = second;
        m_work = std::make_shared<Work>();
        m_work->run = std::packaged_task<T()>(std::move(work));
        m_done = m_work->run.get_future();
        readAheadPool().start([work = m_work] { work->runUnlessClaimed(); });
    }

    /// What the work begun gave, when it was begun for these very scripts: waited for, or done
    /// here when the pool had not got to it. Nothing otherwise. Either way nothing begun is kept.
    [[nodiscard]] std::optional<T> take(const QString &first, const QString &second)
    {
        std::future<T> done = std::exchange(m_done, {});
        const std::shared_ptr<Work> work = std::exchange(m_work, {});
        const bool forThese = done.valid() && sameScript(m_first, first) && sameScript(m_second, second);
        m_first.clear();
        m_second.clear();
        if (!forThese) {
            if (work && work->claim())
                work->run = {};
            return std::nullopt;
        }
        work->runUnlessClaimed();
        return done.get();
    }

    /// Lets go of the work begun and not taken, for a write that took another way (the script
    /// it was begun for was never written): work the pool had not got to is never done, and the
    /// scripts it was begun for are no longer held. Held, they would stay shared with the
    /// document's and the editor's, and the next key would copy the whole script to change it.
    void drop()
    {
        m_done = {};
        if (const std::shared_ptr<Work> work = std::exchange(m_work, {}); work && work->claim())
            work->run = {};
        m_first.clear();
        m_second.clear();
    }

private:
    /// Run once, by whichever comes first: the pool, or the step that needs it before the pool
    /// got to it (a pool busy with other work must not make the window wait for that too).
    struct Work
    {
        std::atomic<bool> claimed = false;
        std::packaged_task<T()> run;

        void runUnlessClaimed()
        {
            if (claim())
                run();
        }
        /// True for the one caller that claims the work first: the pool never runs it after.
        bool claim() { return !claimed.exchange(true); }
    };

    [[nodiscard]] static bool sameScript(const QString &one, const QString &other)
    {
        // A script handed on is most often shared, not copied: the very same characters.
        return one.size() == other.size() && (one.constData() == other.constData() || one == other);
    }

    QString m_first;
    QString m_second;
    std::shared_ptr<Work> m_work;
    std::future<T> m_done;
};

} // namespace tolvex
