// Where a document's package stands on disk and which of its entries are the document's own:
// followed when another program renames or moves it while the document is open, and told apart
// from what another program puts in it meanwhile.
#pragma once

#include "document/disk_file.h"
#include "document/file_node.h"
#include "document/followed_folder.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvex {

class PackagePlace
{
public:
    /// No package: a document never saved.
    PackagePlace() = default;
    /// The package at `path` as it stands now, every entry below it the document's own. Holds
    /// nothing when there is no folder there.
    [[nodiscard]] static PackagePlace listed(const QString &path);
    /// The package at `path` just written as `written`: its entries are the document's own but
    /// those at `others` (paths in the package), which another program put there and the save
    /// carried along.
    [[nodiscard]] static PackagePlace written(const QString &path, const FileNode &written, const QStringList &others);

    /// True when a package is followed.
    [[nodiscard]] bool isHeld() const { return m_folder.isFollowed(); }
    /// Where the package was when listed or written.
    [[nodiscard]] const QString &path() const { return m_path; }
    /// The package's folder, known wherever it goes; nothing when no package is followed.
    [[nodiscard]] std::optional<FolderIdentity> identity() const { return m_folder.identity(); }

    /// Where the package is now: path() while it stands there, else the place it was renamed or
    /// moved to on its disk; nothing when it was removed or its disk unmounted. It may walk the
    /// disk for it: called off the interface thread.
    [[nodiscard]] std::optional<QString> whereNow() const;
    /// The package still stands somewhere on its disk: when whereNow() gave nothing, another
    /// program moved it where the search for it did not reach. False when that cannot be told.
    [[nodiscard]] bool standsOnItsDisk() const { return m_folder.standsOnItsDisk(); }

    /// An entry another program put in the package.
    struct Entry
    {
        QString path;   ///< in the package: "notes.txt", "Document.textbundle/assets/still.png"
        FileNode node;
    };
    /// What another program put in the package, which stands at `where`, since it was listed or
    /// written: each entry that is not the document's own, a folder taken whole, read as an open
    /// reads one (a large file left on disk). `unreadable` gets one sentence for each entry that
    /// could not be read, fit to show.
    [[nodiscard]] std::vector<Entry> othersEntries(const QString &where, QStringList &unreadable) const;
    /// Whether the entry at `pathInPackage` was the document's own when listed or written.
    [[nodiscard]] bool isOwn(const QString &pathInPackage) const { return m_own.contains(pathInPackage); }
    /// The paths in the package of what another program put there that the last save carried.
    [[nodiscard]] const QStringList &others() const { return m_others; }
    /// Puts `found` (othersEntries) among the files a document keeps for other tools,
    /// `preservedEntries`, each at its path, and takes out what the last save carried for another
    /// program that is no longer there: that program removed it.
    void keepAmongPreserved(FileNode &preservedEntries, const std::vector<Entry> &found) const;

    /// The materials whose file in the package standing at `where` is no longer the one listed or
    /// written (another program rewrote, replaced or touched it, or put a link in its place, or a
    /// file in the place of a link), by file name. One gone is not among them.
    [[nodiscard]] QStringList materialsRewritten(const QString &where) const;

    /// The entry at `absolute`, `inPackage` in the package, as an open reads it: a link as a link,
    /// never followed; a large file left on disk. Throws FileError.
    [[nodiscard]] static FileNode readAsAnOpenDoes(const QString &absolute, const QString &inPackage);

    /// Whether `path` lies in a trash folder of the desktop (a package "moved to the Trash").
    [[nodiscard]] static bool isInTrash(const QString &path);

private:
    PackagePlace(const QString &path, QSet<QString> own, QStringList others);

    QString m_path;
    FollowedFolder m_folder;        ///< the package's folder, wherever it goes
    QSet<QString> m_own;            ///< paths in the package of the document's own entries
    QStringList m_others;
    /// What each regular file and link of the assets folder was when listed or written, by file name.
    QHash<QString, DiskFileIdentity> m_materials;
};

} // namespace tolvex
