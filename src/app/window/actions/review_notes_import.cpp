/*
 * Reads a review PDF on a pool thread while a timer on the window's thread polls shared state,
 * updates the progress dialog and finally emits one of finished, failed or cancelled.
 */
#include "app/window/actions/review_notes_import.h"

#include <QProgressDialog>
#include <QThreadPool>

#include <atomic>

namespace tolvex {

/// Shared by the reading thread and this object; the reader only writes plain values here and
/// never touches a QObject, so the window may close while it runs.
struct ReviewNotesImport::State
{
    // Set from the window's side and read by the reader after each progress report, so cancelling
    // takes effect at the next one.
    std::atomic<bool> cancel{false};
    std::atomic<int> pagesDone{0};
    std::atomic<int> pageCount{0};
    std::atomic<bool> done{false};
    ReviewPDFImporter::Review review;                               // written before `done`
    std::optional<ReviewPDFImporter::ImportError::Kind> error;      // written before `done`
};

namespace {
constexpr int pollMilliseconds = 50;
constexpr int dialogDelayMilliseconds = 400;
} // namespace

ReviewNotesImport::ReviewNotesImport(const QString &filePath, const QDateTime &now, QWidget *window)
    : QObject(window), m_state(std::make_shared<State>())
{
    m_dialog = new QProgressDialog(tr("Reading review notes\u2026"), tr("Cancel"), 0, 0, window);
    m_dialog->setObjectName(QStringLiteral("reviewImportProgress"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(dialogDelayMilliseconds);
    // Automatic closing and resetting are off because the last page can be counted before the
    // result is ready; poll() removes the dialog once `done` is set.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    connect(m_dialog, &QProgressDialog::canceled, this, &ReviewNotesImport::cancel);

    // The task holds its own share of the state, which therefore outlives this object if the
    // window closes first.
    QThreadPool::globalInstance()->start([state = m_state, filePath, now] {
        try {
            state->review = ReviewPDFImporter::importReview(filePath, now, [&state](int done, int total) {
                state->pageCount.store(total);
                state->pagesDone.store(done);
                return !state->cancel.load();
            });
        } catch (const ReviewPDFImporter::ImportError &error) {
            state->error = error.kind();
        } catch (...) {
            // Any other exception is reported as a file that cannot be opened, since none may
            // escape into the thread pool.
            state->error = ReviewPDFImporter::ImportError::Kind::cannotOpen;
        }
        // Pairs with the acquire load in poll(): once that sees true, the review and error written
        // earlier are visible too.
        state->done.store(true, std::memory_order_release);
    });
    connect(&m_poll, &QTimer::timeout, this, &ReviewNotesImport::poll);
    m_poll.start(pollMilliseconds);
}

ReviewNotesImport::~ReviewNotesImport()
{
    // Asks the reader to stop without waiting for it.
    m_state->cancel.store(true);
    delete m_dialog;
}

void ReviewNotesImport::cancel()
{
    m_state->cancel.store(true);
}

void ReviewNotesImport::poll()
{
    if (m_dialog) {
        // Until the page count is known the maximum is 0, which Qt shows as a busy indicator.
        m_dialog->setMaximum(m_state->pageCount.load());
        m_dialog->setValue(m_state->pagesDone.load());
    }
    if (!m_state->done.load(std::memory_order_acquire))
        return;
    m_poll.stop();
    delete m_dialog;
    // A Cancel that came after the last page still means "leave the document alone".
    if (m_state->cancel.load() || m_state->error == ReviewPDFImporter::ImportError::Kind::cancelled) {
        emit cancelled();
        return;
    }
    if (m_state->error) {
        emit failed(*m_state->error);
        return;
    }
    emit finished(m_state->review);
}

} // namespace tolvex
