// A recovery copy being written on a thread of its own. It can be told to stop (its document was
// saved, discarded or closed meanwhile), and it can outlive the autosaver that started it: a
// window that closes while its copy is written never waits for it.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace tolvex {

class CopyWriting
{
public:
    /// Where the copy went (empty when nowhere), and why not.
    struct Written
    {
        QString path;
        QString reason;
    };
    /// Writes the copy; `stop` is set when it is no longer wanted.
    using Work = std::function<Written(const std::atomic<bool> &stop)>;

    /// Starts `work` on a new thread; once it is done, `done` is called on `receiver`'s thread.
    /// The receiver must redirect the notice, or wait for the result, before it goes.
    CopyWriting(Work work, QObject *receiver, std::function<void()> done);
    /// Waits for the thread.
    ~CopyWriting();
    CopyWriting(const CopyWriting &) = delete;
    CopyWriting &operator=(const CopyWriting &) = delete;

    /// Asks the work to end as soon as it can: the copy is not wanted any more. A copy already
    /// in place when it hears is still there, for whoever finishes this writing to remove.
    void stop() { m_stop = true; }
    [[nodiscard]] bool isStopped() const { return m_stop; }
    [[nodiscard]] bool isDone() const;
    /// Finished once the work is done: to wait for it with the window's events running.
    [[nodiscard]] QFuture<void> finished() const { return m_finished.future(); }
    /// From now on `done` goes to `receiver` instead. False, and nobody is told, when the work
    /// is done already (a notice sent before is the old receiver's).
    bool redirect(QObject *receiver, std::function<void()> done);
    /// What the work gave; waits for it when it is not done.
    [[nodiscard]] Written result();

private:
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;   ///< guards all below
    bool m_done = false;
    Written m_written;
    QObject *m_receiver;   ///< redirects (or waits for the end) before it goes
    std::function<void()> m_notify;
    QPromise<void> m_finished;
    std::thread m_thread;   ///< last: started once all above are set
};

} // namespace tolvex
