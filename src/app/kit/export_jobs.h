// Exports made on a pool thread, and what quitting does to them: an export still drawing is given
// up, one writing is waited for, so a quit never leaves a cut file or a temporary file behind.
#pragma once

#include "app/kit/background_call.h"

#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace tolvex {

/// The pool exports run on: apart from the requests', so that quitting never waits on a drawing
/// it is about to give up.
[[nodiscard]] QThreadPool &exportPool();

/// One export's leave to write its files, taken as it starts.
class ExportTicket
{
public:
    ExportTicket();

    /// Runs `write`, everything the export does to files, unless the application has begun to
    /// quit since the ticket was taken: a quit that begins meanwhile waits for `write` to end.
    /// False when `write` did not run; the export then leaves no file of its own.
    [[nodiscard]] bool writeUnlessQuitting(const std::function<void()> &write) const;
    /// The same for a `write` that runs long (an audio recording, line by line) and stops soon
    /// once `stop` is set: a quit that begins meanwhile sets it before it waits, so that the
    /// write ends early, its unfinished file removed, rather than keep the quit waiting.
    [[nodiscard]] bool writeUnlessQuitting(const std::function<void()> &write,
                                           const std::shared_ptr<std::atomic_bool> &stop) const;

private:
    quint64 m_quit = 0;
};

/// Runs `work` on the export pool with its ticket, then `done` with its outcome on the interface
/// thread unless `guard` has gone meanwhile.
template <typename T>
void runExport(QObject *guard, std::function<T(const ExportTicket &)> work, std::function<void(Outcome<T>)> done)
{
    // The ticket is taken here, at the command, so that a quit begun before the work starts
    // still counts against it.
    runOnPool<T>(
        exportPool(), guard, [ticket = ExportTicket(), work = std::move(work)] { return work(ticket); },
        std::move(done));
}

} // namespace tolvex
