// Keeps a recovery copy of one edited document: written a few seconds after the last change (and
// no later than a longer wait while typing goes on), removed when the document is saved, undone
// back to its saved state, or closed.
#pragma once

#include "app/document/copy_writing.h"
#include "document/recovery_copy.h"
#include "document/tolvex_document.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

namespace tolvex {

class Document;
class RecoveryStore;

class Autosaver : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultQuietMilliseconds = 5000;
    static constexpr int defaultLongestWaitMilliseconds = 30000;

    /// Watches `document` (and is owned by it); `store` must outlive it.
    Autosaver(Document *document, RecoveryStore &store);
    /// Never waits for a copy being written (at the largest documents that takes seconds): the
    /// store finishes it once done, removing it when it was discarded.
    ~Autosaver() override;

    /// The pause after the last change before a copy is written, and the longest an unsaved
    /// change waits for its copy while changes keep coming.
    void setDelays(int quietMilliseconds, int longestWaitMilliseconds);

    /// Writes the copy now when there are changes it does not hold yet: where it belongs, else in
    /// the data folder; returns once it is on disk. False when both writes failed (the copy
    /// written before, if any, is still whole; it is then tried again after the longer wait,
    /// changes or not) or the document closed meanwhile. A copy being written in the background
    /// is finished first. Every copy is written on a thread of its own (a document's materials,
    /// held in memory, may run to hundreds of megabytes), and waited for here with the thread's
    /// events running but the writer's input held until after: the window keeps drawing.
    bool saveNow();
    /// As saveNow, for several documents at once: every copy due is started before any is waited
    /// for, so that a quit among the largest documents lasts as long as the slowest copy rather
    /// than all of them one after another. False when any copy was not written.
    static bool saveNow(const QList<Autosaver *> &autosavers);
    /// Removes the copy, if any: the document was saved, closed or discarded. A copy being
    /// written is not waited for (at the largest documents it takes seconds): it is told to stop,
    /// and removed should it be done all the same, so none is left behind.
    void discard();
    /// A copy is being written in the background.
    [[nodiscard]] bool isWriting() const { return m_running != nullptr; }
    /// Goes on writing into an existing copy (a restored document's), which counts as current.
    void adopt(const QString &copyPath);
    /// Writes a copy of its own at once and only then removes `oldCopyPath`.
    void takeOver(const QString &oldCopyPath);

    /// The copy on disk, or empty when there is none.
    [[nodiscard]] const QString &copyPath() const { return m_copyPath; }
    [[nodiscard]] bool hasPendingChanges() const { return m_pending; }
    /// The last attempt to write the copy failed: the edits since are not protected.
    [[nodiscard]] bool isFailing() const { return m_failing; }

    /// For tests: called on the writing thread before each copy written in the background.
    void setBeforeWriting(std::function<void()> hook) { m_beforeWriting = std::move(hook); }

signals:
    /// A copy was written to `path`, holding the document as it was when the copy was taken
    /// (changes made while it was written are still pending).
    void copyWritten(const QString &path);
    /// Writing the copy failed, beside the package and in the data folder; the document is
    /// still open and unchanged. `reason` is fit to show (the system's word for the cause).
    void copyFailed(const QString &reason);
    /// A copy was written again after one or more failed attempts.
    void copyRestored();

private:
    using Written = CopyWriting::Written;

    void documentChanged();
    void modifiedChanged(bool modified);
    [[nodiscard]] QString destinationFor() const;
    /// Whether there are changes the copy does not hold; removes the copy of a document that is
    /// no longer edited.
    [[nodiscard]] bool copyIsDue();
    /// Starts writing the copy on another thread, when it is due and none is being written.
    void saveInBackground();
    /// A copy of the document as it is now, taken on the interface thread, and where it goes.
    struct Taken
    {
        RecoveryCopy copy;      ///< all but its package, made from `value` where it is written
        TolvexDocument value;   ///< shares its script, notes and files with the document's
        QString destination;
        QString fallback;       ///< where it goes when `destination` fails
    };
    [[nodiscard]] Taken takeCopy() const;
    /// Makes the package of the copy and puts the copy at its destination, else at its fallback;
    /// nowhere once `stop` is set. Touches nothing of this object: it runs on the writing thread.
    [[nodiscard]] static Written writeCopies(Taken taken, const std::atomic<bool> &stop);
    /// Waits for the copy being written, if any, holding the thread, and takes note of where it
    /// went; then, when `giveMemoryBack`, hands what it freed back to the system.
    void finishWriting(bool giveMemoryBack);
    /// As finishWriting, once the copy being written is done; nothing before.
    void finishWrittenCopy();
    /// Takes note of where the copy went; false when it was written nowhere.
    bool noteWritten(const Written &written);
    /// Puts the copy at `path`; false, with the reason, when it could not (none when stopped).
    static bool writeCopy(const RecoveryCopy &copy, const QString &path, const std::atomic<bool> &stop,
                          QString *reason);

    Document *m_document;
    RecoveryStore &m_store;
    QTimer m_timer;
    QElapsedTimer m_firstUnsaved;
    int m_quiet = defaultQuietMilliseconds;
    int m_longestWait = defaultLongestWaitMilliseconds;
    QString m_copyPath;
    bool m_pending = false;
    bool m_failing = false;
    /// The copy being written in the background, one at a time; stopped when it was discarded
    /// meanwhile. Shared with the store, which finishes it when this autosaver goes first.
    std::shared_ptr<CopyWriting> m_running;
    /// saveNow is waiting for m_running (more than once when a quit came during another's wait):
    /// the copy is finished there, not by its notice.
    int m_waiting = 0;
    std::function<void()> m_beforeWriting;
};

} // namespace tolvex
