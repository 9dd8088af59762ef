// Where recovery copies live and which of them a launch should offer: beside the package for a
// saved document, in the application's data folder for an untitled one, all listed in one index.
#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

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

class RecoveryStore
{
public:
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

    /// The copies to offer, newest first. Reads each copy: a damaged one is set aside, and one
    /// that is not newer than its saved document (it was saved after the copy was taken) is
    /// removed; neither is listed.
    [[nodiscard]] QList<RecoverableDocument> pending();

private:
    [[nodiscard]] static QStringList index();
    static void writeIndex(const QStringList &paths);

    QString m_folder = dataFolder();
    QSet<QString> m_live;
};

} // namespace tolvex
