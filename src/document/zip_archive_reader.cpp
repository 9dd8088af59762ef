#include "document/zip_archive_reader.h"

#include <QStringDecoder>

#include <zlib.h>

#include <algorithm>

namespace tolvex {

namespace {

constexpr quint32 localSignature = 0x04034B50;
constexpr quint32 centralSignature = 0x02014B50;
constexpr quint32 endSignature = 0x06054B50;
constexpr qint64 endRecordSize = 22;
constexpr qint64 maxCommentSize = 65535;

quint32 read16(QByteArrayView b, qint64 at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}

quint32 read32(QByteArrayView b, qint64 at)
{
    return read16(b, at) | read16(b, at + 2) << 16;
}

bool hasSignature(QByteArrayView b, qint64 at, quint32 signature)
{
    return at >= 0 && at + 4 <= b.size() && read32(b, at) == signature;
}

/// Strict UTF-8; a name that is not valid UTF-8 becomes the empty string.
QString decodeName(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return name;
}

/// Decodes entries against one shared budget of decoded bytes.
class EntryDecoder
{
public:
    EntryDecoder(qint64 budget, QStringList *damaged) : m_budget(budget), m_damaged(damaged) {}

    /// The entry's contents, or nullopt when it is to be left out. An entry of a method this
    /// reader knows that cannot be read (corrupt data, bytes that do not match the recorded
    /// CRC-32, or more than the budget has left) is left out and named, so that the caller can
    /// tell a file that is there but unreadable from one that is missing.
    std::optional<QByteArray> decode(const QString &name, QByteArrayView archive, qint64 dataStart,
                                     qint64 dataEnd, quint32 method, qint64 uncompressedSize, quint32 crc)
    {
        if (method != 0 && method != 8)
            return std::nullopt;
        std::optional<QByteArray> contents = decodeData(archive.sliced(dataStart, dataEnd - dataStart), method,
                                                        uncompressedSize);
        if (!contents) {
            if (m_damaged)
                m_damaged->append(name);
            return std::nullopt;
        }
        const quint32 actual = quint32(crc32_z(0, reinterpret_cast<const Bytef *>(contents->constData()),
                                               size_t(contents->size())));
        if (actual != crc) {
            if (m_damaged)
                m_damaged->append(name);
            return std::nullopt;
        }
        return contents;
    }

private:
    std::optional<QByteArray> decodeData(QByteArrayView data, quint32 method, qint64 uncompressedSize)
    {
        if (method == 0) {
            if (!reserve(data.size()))
                return std::nullopt;
            return data.toByteArray();
        }
        if (method != 8)
            return std::nullopt;
        // Reserve the declared size before inflating: that is what the buffer will cost.
        if (!reserve(std::max<qint64>(uncompressedSize, 0)))
            return std::nullopt;
        return ZipArchiveReader::inflateRaw(data, uncompressedSize);
    }

    bool reserve(qint64 size)
    {
        if (size > m_budget - m_used)
            return false;
        m_used += size;
        return true;
    }

    qint64 m_budget;
    qint64 m_used = 0;
    QStringList *m_damaged;
};

bool isSymbolicLink(quint32 madeBy, quint32 externalAttributes)
{
    // A symbolic link stored by a Unix zip holds its target path as data: it is no file of the
    // archive, and its target is never read or taken as the entry's contents.
    constexpr quint32 unixHost = 3;
    constexpr quint32 fileTypeMask = 0170000;
    constexpr quint32 symbolicLinkType = 0120000;
    return (madeBy >> 8) == unixHost && ((externalAttributes >> 16) & fileTypeMask) == symbolicLinkType;
}

/// The central directory's entries and how many records it listed (whether read or left out).
struct DirectoryRead
{
    ZipEntryTable table;
    quint32 listed = 0;
};

std::optional<DirectoryRead> readDirectory(QByteArrayView archive, qint64 budget, QStringList *damaged)
{
    const qint64 n = archive.size();
    if (n < endRecordSize)
        return std::nullopt;
    qint64 end = -1;
    const qint64 lowest = std::max<qint64>(0, n - endRecordSize - maxCommentSize);
    for (qint64 p = n - endRecordSize; p >= lowest; --p) {
        if (read32(archive, p) == endSignature) {
            end = p;
            break;
        }
    }
    if (end < 0)
        return std::nullopt;

    const quint32 totalEntries = read16(archive, end + 10);
    qint64 at = read32(archive, end + 16);
    DirectoryRead read;
    EntryDecoder decoder(budget, damaged);
    for (quint32 i = 0; i < totalEntries; ++i) {
        if (at + 46 > n || !hasSignature(archive, at, centralSignature))
            break;
        const quint32 madeBy = read16(archive, at + 4);
        const quint32 method = read16(archive, at + 10);
        const quint32 crc = read32(archive, at + 16);
        const qint64 compressedSize = read32(archive, at + 20);
        const qint64 uncompressedSize = read32(archive, at + 24);
        const qint64 nameLength = read16(archive, at + 28);
        const qint64 extraLength = read16(archive, at + 30);
        const qint64 commentLength = read16(archive, at + 32);
        const quint32 externalAttributes = read32(archive, at + 38);
        const qint64 header = read32(archive, at + 42);
        if (at + 46 + nameLength > n)
            break;
        const QString name = decodeName(archive.sliced(at + 46, nameLength));
        at += 46 + nameLength + extraLength + commentLength;
        ++read.listed;

        if (name.endsWith(u'/') || !ZipArchiveReader::isSafeEntryName(name)
            || isSymbolicLink(madeBy, externalAttributes))
            continue;
        if (header + 30 > n || !hasSignature(archive, header, localSignature))
            continue;
        const qint64 dataStart = header + 30 + read16(archive, header + 26) + read16(archive, header + 28);
        const qint64 dataEnd = dataStart + compressedSize;
        if (dataStart > n || dataEnd > n)
            continue;
        if (auto contents = decoder.decode(name, archive, dataStart, dataEnd, method, uncompressedSize, crc))
            read.table.insert(name, *contents);
    }
    return read;
}

} // namespace

bool ZipArchiveReader::isSafeEntryName(const QString &name)
{
    if (name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    for (const QStringView component : QStringView(name).split(u'/')) {
        if (component == u"." || component == u"..")
            return false;
    }
    return true;
}

std::optional<QByteArray> ZipArchiveReader::inflateRaw(QByteArrayView compressed, qint64 expectedSize)
{
    if (expectedSize < 1)
        return QByteArray();
    if (compressed.isEmpty())
        return std::nullopt;
    const qint64 limit = std::min<qint64>(compressed.size() * qint64(1100) + 65536, maxInflatedEntrySize);
    if (expectedSize > limit)
        return std::nullopt;

    QByteArray output(expectedSize, Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    // Both sizes are below 4 GiB here: the compressed data comes from 32-bit fields and the
    // output is bounded by the limit above.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(output.size());
    const int status = inflate(&stream, Z_FINISH);
    const qint64 produced = qint64(stream.total_out);
    inflateEnd(&stream);

    // A full buffer means the declared size was reached; anything past it is dropped. A stream
    // that ends early or is corrupt gives nothing rather than a silently shortened file.
    const bool complete = status == Z_STREAM_END || (status == Z_BUF_ERROR && stream.avail_out == 0)
                          || (status == Z_OK && stream.avail_out == 0);
    if (!complete || produced == 0)
        return std::nullopt;
    output.truncate(produced);
    return output;
}

std::optional<ZipEntryTable> ZipArchiveReader::readCentralDirectory(QByteArrayView archive, qint64 budget,
                                                                   QStringList *damaged)
{
    auto read = readDirectory(archive, budget, damaged);
    if (!read)
        return std::nullopt;
    return std::move(read->table);
}

ZipEntryTable ZipArchiveReader::scanLocalHeaders(QByteArrayView archive, qint64 budget, QStringList *damaged)
{
    const qint64 n = archive.size();
    ZipEntryTable table;
    EntryDecoder decoder(budget, damaged);
    qint64 p = 0;
    while (p + 30 <= n && hasSignature(archive, p, localSignature)) {
        const quint32 method = read16(archive, p + 8);
        const quint32 crc = read32(archive, p + 14);
        const qint64 compressedSize = read32(archive, p + 18);
        const qint64 uncompressedSize = read32(archive, p + 22);
        const qint64 nameLength = read16(archive, p + 26);
        const qint64 extraLength = read16(archive, p + 28);
        if (p + 30 + nameLength > n)
            break;
        const QString name = decodeName(archive.sliced(p + 30, nameLength));
        const qint64 dataStart = p + 30 + nameLength + extraLength;
        const qint64 next = dataStart + compressedSize;
        if (next > n)
            break;
        if (!name.endsWith(u'/') && isSafeEntryName(name)) {
            if (auto contents = decoder.decode(name, archive, dataStart, next, method, uncompressedSize, crc))
                table.insert(name, *contents);
        }
        p = next;
    }
    return table;
}

ZipEntryTable ZipArchiveReader::readEntries(QByteArrayView archive, qint64 budget, QStringList *damaged)
{
    auto read = readDirectory(archive, budget, damaged);
    if (read && read->listed > 0)
        return std::move(read->table);
    return scanLocalHeaders(archive, budget, damaged);
}

} // namespace tolvex
