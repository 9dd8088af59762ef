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

    /// Writes the copy now when there are changes it does not hold yet. False when the write
    /// failed (the copy written before, if any, is still whole).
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

signals:
    /// A copy holding the document as it is now was written to `path`.
    void copyWritten(const QString &path);
    /// Writing the copy failed; the document is still open and unchanged.
    void copyFailed(const QString &message);

private:
    void documentChanged();
    void modifiedChanged(bool modified);
    [[nodiscard]] QString destinationFor() const;

    Document *m_document;
    RecoveryStore &m_store;
    QTimer m_timer;
    QElapsedTimer m_firstUnsaved;
    int m_quiet = defaultQuietMilliseconds;
    int m_longestWait = defaultLongestWaitMilliseconds;
    QString m_copyPath;
    bool m_pending = false;
};

} // namespace tolvex
