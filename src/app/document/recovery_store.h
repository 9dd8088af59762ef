// Where recovery copies live and which of them a launch should offer: beside the package for a
// saved document, in the application's data folder for an untitled one, all listed in one index.
#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace tolvex {

/// A recovery copy left by an earlier session, readable and newer than its document.
struct RecoverableDocument
{
    QString copyPath;
    QString originalPath;   ///< empty for a document that was never saved
    QString displayName;
    QDateTime savedAt;
    /// Which script the copy holds: its first scene heading, or its first line that holds
    /// anything (ScriptOpening). Copies of untitled documents are told apart by it alone.
    QString opening;

    friend bool operator==(const RecoverableDocument &, const RecoverableDocument &) = default;
};

class CopyWriting;

class RecoveryStore
{
public:
    RecoveryStore();
    /// Waits for the copies of closed documents still being written, and finishes them.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    static constexpr const char *indexKey = "recoveryCopies";
    static constexpr const char *copySuffix = ".tolvex-recovery";
    static constexpr const char *damagedSuffix = ".damaged";

    /// "Recovery" in the application's data folder: the default home of the copies of untitled
    /// documents (and of saved ones whose own folder cannot be written).
    [[nodiscard]] static QString dataFolder();
    /// Where this store keeps copies that do not live beside their package.
    [[nodiscard]] const QString &folder() const { return m_folder; }
    void setFolder(const QString &folder) { m_folder = folder; }
    /// A new copy path in folder().
    [[nodiscard]] QString untitledCopyPath() const;
    /// The copy path beside a saved package: the package's name, hidden, with the copy suffix.
    [[nodiscard]] static QString copyPathBeside(const QString &originalPath);

    /// Lists `copyPath` in the index so that the next launch finds it.
    void remember(const QString &copyPath);
    /// Deletes the copy and drops it from the index.
    void remove(const QString &copyPath);
    /// Renames a copy that cannot be read so that it is kept but never offered or opened again.
    void setAside(const QString &copyPath);

    /// Copies being written by this session are never offered by it.
    void markLive(const QString &copyPath) { m_live.insert(copyPath); }
    void unmarkLive(const QString &copyPath) { m_live.remove(copyPath); }
    [[nodiscard]] bool isLive(const QString &copyPath) const { return m_live.contains(copyPath); }

    /// Takes over the copy still being written for a document whose window closed, so that the
    /// window never waits for it. Once it is done, a copy told to stop (its document was
    /// discarded or saved) is removed should it have been written all the same; any other is
    /// listed in place of `older`, the document's previous copy (kept live until then).
    void finishLater(std::shared_ptr<CopyWriting> writing, const QString &older);
    /// Copies of closed documents are still being written.
    [[nodiscard]] bool isWriting() const { return !m_unfinished.empty(); }

    /// The copies to offer, newest first. Reads each copy: a damaged one is set aside, and one
    /// that is not newer than its saved document (it was saved after the copy was taken) is
    /// removed; neither is listed.
    [[nodiscard]] QList<RecoverableDocument> pending();

private:
    [[nodiscard]] static QStringList index();
    static void writeIndex(const QStringList &paths);

    /// A copy being written for a closed document, and the copy it replaces.
    struct Unfinished
    {
        std::shared_ptr<CopyWriting> writing;
        QString older;
    };
    /// Finishes those of m_unfinished that are done.
    void finishDone();
    void finish(const Unfinished &unfinished);

    QString m_folder = dataFolder();
    QSet<QString> m_live;
    std::vector<Unfinished> m_unfinished;
    std::unique_ptr<QObject> m_notices;   ///< told, on this thread, when one of them is done
};

} // namespace tolvex
