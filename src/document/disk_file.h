// A regular file a node tree leaves on disk: where its bytes are and what that file was when it
// was read, so that every later use takes exactly those bytes or fails.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <mutex>

struct stat;

namespace tolvex {

/// What tells a file's bytes apart without reading them: a file rewritten, cut, grown or
/// replaced since differs in one of these.
struct DiskFileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0;

    [[nodiscard]] static DiskFileIdentity of(const struct stat &info);
    friend bool operator==(const DiskFileIdentity &, const DiskFileIdentity &) = default;
};

/// Shared by every copy of a FileNode left on disk. Its place changes only when a save put the
/// file elsewhere (moveTo); the lock lets copies on other threads read it meanwhile.
class DiskFile
{
public:
    /// Where the bytes are and what that file was when read, taken together.
    struct Place
    {
        QString path;
        DiskFileIdentity identity;
    };

    DiskFile(QString path, DiskFileIdentity identity);

    [[nodiscard]] QString path() const;
    [[nodiscard]] DiskFileIdentity identity() const;
    [[nodiscard]] Place place() const;

    /// Hands the bytes to `piece` in order, a megabyte at a time. Throws FileError when the file
    /// is no longer the one read (possibly after some pieces were handed on).
    void readPieces(const std::function<void(QByteArrayView)> &piece) const;

    /// True when both hold the same bytes: the same file unchanged, or equal bytes read piece by
    /// piece. False when either cannot be read.
    [[nodiscard]] bool sameBytes(const DiskFile &other) const;
    /// As above, against bytes in memory.
    [[nodiscard]] bool sameBytes(const QByteArray &bytes) const;

    /// Puts the bytes at `destination`, which must not exist: a hard link when `mayLink` and the
    /// file system allows it, else a copy through QSaveFile (made by the kernel, cloned where the
    /// file system can). Throws FileError, writing nothing, when the file is no longer the one
    /// read or the copy fails.
    void putAt(const QString &destination, bool mayLink) const;

    /// The bytes are at `path` from now on, a file put there by putAt. A path that cannot be
    /// looked at leaves the place as it was (the next use then says what is wrong).
    void moveTo(const QString &path);

private:
    mutable std::mutex m_mutex;
    Place m_place;
};

} // namespace tolvex
