// A folder followed wherever another program renames or moves it on its disk, with nothing held
// open there: a descriptor on the folder kept its disk busy, so that a USB drive holding an open
// document could not be unmounted ("target is busy").
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <sys/types.h>

namespace tolvex {

/// Which folder on which disk: what a folder keeps whatever name or place it is given there.
struct FolderIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const FolderIdentity &, const FolderIdentity &) = default;
};

class FollowedFolder
{
public:
    /// Follows nothing.
    FollowedFolder() = default;
    /// The folder at the absolute `path` as it stands now; follows nothing when there is none.
    explicit FollowedFolder(const QString &path);
    FollowedFolder(FollowedFolder &&other) noexcept;
    FollowedFolder &operator=(FollowedFolder &&other) noexcept;
    FollowedFolder(const FollowedFolder &) = delete;
    FollowedFolder &operator=(const FollowedFolder &) = delete;
    ~FollowedFolder();

    [[nodiscard]] bool isFollowed() const { return m_inode != 0; }
    /// The folder followed; nothing when none is.
    [[nodiscard]] std::optional<FolderIdentity> identity() const;

    /// The path the folder had while it stands there; else where it was renamed or moved to on
    /// its disk, looked for beside where it was, in the desktop's trash, below where it was and
    /// then over the rest of its disk. Nothing when it was removed, its disk was unmounted, or
    /// it is not found. Reads folders: called off the interface thread.
    [[nodiscard]] std::optional<QString> whereNow() const;
    /// The folder still stands somewhere on its disk: neither removed nor unmounted. When
    /// whereNow() gave nothing, it was then moved beyond where the search reaches. False when
    /// that cannot be told (no inotify to be had).
    [[nodiscard]] bool standsOnItsDisk() const;

    /// Where the folder `identity`, which stood at the absolute `wasAt`, stands now: there, else
    /// looked for as whereNow() looks. For a folder no longer followed (by an earlier session).
    /// Reads folders: called off the interface thread where it can be.
    [[nodiscard]] static std::optional<QString> find(const QString &wasAt, const FolderIdentity &identity);

    /// For tests: the folders a search reads before it gives up; 0 puts back the default, which
    /// spares a disk of millions of folders being walked whole.
    static void setMostFoldersSearched(int folders);

private:
    /// The folder is known by its device and inode. The inotify watch on it (which, unlike any
    /// open descriptor, never keeps a disk busy) holds that inode so that no other folder takes
    /// its number, and tells when the folder was removed or its disk unmounted.
    QString m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    int m_watch = -1;               ///< none when inotify is not to be had: the inode alone tells
    mutable QString m_lastFound;    ///< where it was last found away from `m_path`
};

} // namespace tolvex
