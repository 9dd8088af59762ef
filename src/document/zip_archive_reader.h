// Reads the entries of a ZIP archive: through libzip by its central directory, with a scan of the
// local records as the fallback that recovers what a truncated archive still holds; stored and
// DEFLATE entries, with unsafe names and links refused, sizes judged from the directory before
// anything is inflated, every entry's checksum verified and the total size bounded. An archive
// is listed first and unpacked one entry at a time, so that what is never asked for costs nothing.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tolvex {

/// Entry name -> uncompressed bytes. Directory entries never appear; of two entries with the same
/// name, the one read later wins.
using ZipEntryTable = QMap<QString, QByteArray>;

namespace ZipArchiveReader {

/// Upper bound of the bytes one read may decode in all, so that a small hostile archive (many
/// entries pointing at the same data, or DEFLATE bombs) cannot demand gigabytes. Entries that would
/// go past it are left out.
inline constexpr qint64 maxTotalDecodedSize = qint64(256) * 1024 * 1024;

/// Upper bound of one inflated entry, whatever its compression ratio.
inline constexpr qint64 maxInflatedEntrySize = qint64(512) * 1024 * 1024;

/// The central directory's table; the local-header scan only when there is no directory or it
/// lists no record at all (a directory that lists only links or unsafe names is still the
/// archive's own word, so their local records are not read behind its back).
/// `budget` bounds the bytes decoded in all (tests pass a small one). The names of stored and
/// deflated entries left out because they cannot be read (corrupt data, bytes that fail their
/// CRC-32, more bytes than the budget has left) are added to `damaged` when it is given.
[[nodiscard]] ZipEntryTable readEntries(QByteArrayView archive, qint64 budget = maxTotalDecodedSize,
                                        QStringList *damaged = nullptr);

/// The entries listed in the central directory, or nullopt when there is no directory libzip can
/// read (none at all, or a damaged one). Directory entries, symbolic links (Unix file type in the
/// external attributes), encrypted entries, entries whose declared sizes their compressed bytes
/// cannot honestly give and entries whose bytes fail their CRC-32 are left out.
[[nodiscard]] std::optional<ZipEntryTable> readCentralDirectory(QByteArrayView archive,
                                                               qint64 budget = maxTotalDecodedSize,
                                                               QStringList *damaged = nullptr);

/// The entries of the local records from the start of the archive up to the first record that is
/// not whole; entries whose bytes fail their CRC-32 are left out. Data descriptors are not
/// supported.
[[nodiscard]] ZipEntryTable scanLocalHeaders(QByteArrayView archive, qint64 budget = maxTotalDecodedSize,
                                             QStringList *damaged = nullptr);

/// Raw DEFLATE (no zlib or gzip framing) into a buffer of the declared size. A declared size below
/// 1 gives empty bytes; empty input, a declared size above the ratio limit, corrupt or truncated
/// data give nullopt. Output beyond the declared size is dropped.
[[nodiscard]] std::optional<QByteArray> inflateRaw(QByteArrayView compressed, qint64 expectedSize);

/// False for names that could reach outside the folder they are unpacked into: an absolute path,
/// a "." or ".." component, a backslash or a NUL character.
[[nodiscard]] bool isSafeEntryName(const QString &name);

} // namespace ZipArchiveReader

/// An archive listed when it is opened and unpacked one entry at a time, when asked for. Over bytes
/// in memory, or over a file of which only the directory and the entries asked for are read (the
/// whole file only when it has no usable directory and its local records are scanned instead).
/// Which records are listed, and how they are checked, is what readEntries describes.
class ZipArchive
{
public:
    /// Over `bytes`, shared, not copied. `budget` bounds the bytes all reads decode together.
    explicit ZipArchive(QByteArray bytes, qint64 budget = ZipArchiveReader::maxTotalDecodedSize);
    /// Over the file at `path`. Throws FileError when it cannot be read.
    [[nodiscard]] static ZipArchive openFile(const QString &path,
                                                qint64 budget = ZipArchiveReader::maxTotalDecodedSize);
    ZipArchive(ZipArchive &&) noexcept;
    ZipArchive &operator=(ZipArchive &&) noexcept;
    ~ZipArchive();

    /// The names of the entries that can be asked for, in name order: no directories, links,
    /// unsafe names, encrypted entries or methods other than stored and DEFLATE.
    [[nodiscard]] QStringList names() const;
    /// The uncompressed size the archive gives `name`, read without touching its data; nothing
    /// for a name it does not list and for a size its compressed bytes cannot honestly give.
    [[nodiscard]] std::optional<qint64> declaredSize(const QString &name) const;
    /// The bytes of `name`, checked against their CRC-32; nothing when it is not listed, cannot
    /// be unpacked (corrupt data, a failed checksum, dishonest sizes) or takes more than the
    /// budget has left.
    [[nodiscard]] std::optional<QByteArray> read(const QString &name);
    /// Every entry in the archive's order, the later of two with one name winning; the names of
    /// those that cannot be read go to `damaged` when it is given.
    [[nodiscard]] ZipEntryTable readAll(QStringList *damaged = nullptr);
    /// The archive's own bytes, whole: read from the file for an archive opened on one (throws
    /// FileError when that fails).
    [[nodiscard]] QByteArray bytes() const;

private:
    ZipArchive();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tolvex
