// Keeps a recovery copy of one edited document: written a few seconds after the last change (and
// no later than a longer wait while typing goes on), removed when the document is saved, undone
// back to its saved state, or closed.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace tolvex {

class Document;
class RecoveryStore;
struct RecoveryCopy;

class Autosaver : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultQuietMilliseconds = 5000;
    static constexpr int defaultLongestWaitMilliseconds = 30000;

    /// Watches `document` (and is owned by it); `store` must outlive it.
    Autosaver(Document *document, RecoveryStore &store);
    ~Autosaver() override;

    /// The pause after the last change before a copy is written, and the longest an unsaved
    /// change waits for its copy while changes keep coming.
    void setDelays(int quietMilliseconds, int longestWaitMilliseconds);

    /// Writes the copy now when there are changes it does not hold yet: where it belongs, else in
    /// the data folder. False when both writes failed (the copy written before, if any, is still
    /// whole); it is then tried again after the longer wait, changes or not.
    bool saveNow();
    /// Removes the copy, if any: the document was saved, closed or discarded.
    void discard();
    /// Goes on writing into an existing copy (a restored document's), which counts as current.
    void adopt(const QString &copyPath);
    /// Writes a copy of its own at once and only then removes `oldCopyPath`.
    void takeOver(const QString &oldCopyPath);

    /// The copy on disk, or empty when there is none.
    [[nodiscard]] const QString &copyPath() const { return m_copyPath; }
    [[nodiscard]] bool hasPendingChanges() const { return m_pending; }
    /// The last attempt to write the copy failed: the edits since are not protected.
    [[nodiscard]] bool isFailing() const { return m_failing; }

signals:
    /// A copy holding the document as it is now was written to `path`.
    void copyWritten(const QString &path);
    /// Writing the copy failed, beside the package and in the data folder; the document is
    /// still open and unchanged. `reason` is fit to show (the system's word for the cause).
    void copyFailed(const QString &reason);
    /// A copy was written again after one or more failed attempts.
    void copyRestored();

private:
    void documentChanged();
    void modifiedChanged(bool modified);
    [[nodiscard]] QString destinationFor() const;
    /// Puts the copy at `path`; false, with the reason, when it could not.
    bool writeCopy(const RecoveryCopy &copy, const QString &path, QString *reason);

    Document *m_document;
    RecoveryStore &m_store;
    QTimer m_timer;
    QElapsedTimer m_firstUnsaved;
    int m_quiet = defaultQuietMilliseconds;
    int m_longestWait = defaultLongestWaitMilliseconds;
    QString m_copyPath;
    bool m_pending = false;
    bool m_failing = false;
};

} // namespace tolvex
