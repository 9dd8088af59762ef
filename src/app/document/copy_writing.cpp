/*
 * Runs one piece of work on its own thread and stores what it gave before finishing the future and
 * queuing the notice, so whoever learns of the end either way finds the result set.
 */
#include "app/document/copy_writing.h"

#include <QCoreApplication>

namespace tolvex {

CopyWriting::CopyWriting(Work work, QObject *receiver, std::function<void()> done)
    : m_receiver(receiver), m_notify(std::move(done))
{
    m_finished.start();
    m_thread = std::thread([this, work = std::move(work)] {
        Written written;
        try {
            written = work(m_stop);
        } catch (...) {
            // Never past this thread's end.
            written.reason = QCoreApplication::translate("tolvex::Autosaver", "it could not be written");
        }
        // Told under the lock, so that a receiver that redirects the notice never gets it after.
        const std::lock_guard lock(m_mutex);
        m_written = std::move(written);
        m_done = true;
        m_finished.finish();
        if (m_receiver)
            QMetaObject::invokeMethod(m_receiver, m_notify, Qt::QueuedConnection);
    });
}

CopyWriting::~CopyWriting()
{
    // No longer joinable once result() has joined it; destroying a std::thread still joinable
    // would terminate the program.
    if (m_thread.joinable())
        m_thread.join();
}

bool CopyWriting::isDone() const
{
    const std::lock_guard lock(m_mutex);
    return m_done;
}

bool CopyWriting::redirect(QObject *receiver, std::function<void()> done)
{
    const std::lock_guard lock(m_mutex);
    // The notice was queued under this same lock, so it is too late to change its receiver.
    if (m_done)
        return false;
    m_receiver = receiver;
    m_notify = std::move(done);
    return true;
}

CopyWriting::Written CopyWriting::result()
{
    if (m_thread.joinable())
        m_thread.join();
    // Returns a copy, so a second call skips the join and gives the same answer.
    const std::lock_guard lock(m_mutex);
    return m_written;
}

} // namespace tolvex
