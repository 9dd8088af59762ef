#include "document/zip_archive_reader.h"

#include <QStringDecoder>

#include <zip.h>
#include <zlib.h>

#include <algorithm>

namespace tolvex {

namespace {

constexpr quint32 localSignature = 0x04034B50;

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

/// An archive opened by libzip over bytes in memory; closed, without writing, when it goes.
struct OpenArchive
{
    zip_t *zip = nullptr;

    explicit OpenArchive(QByteArrayView bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = zip_source_buffer_create(bytes.data(), zip_uint64_t(bytes.size()), 0, &error);
        if (source) {
            zip = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!zip)
                zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    ~OpenArchive()
    {
        if (zip)
            zip_discard(zip);
    }
    OpenArchive(const OpenArchive &) = delete;
    OpenArchive &operator=(const OpenArchive &) = delete;
};

/// Whether the entry's declared sizes are worth reading: a method this reader inflates, and an
/// uncompressed size within what its compressed bytes can honestly expand to. Judged from the
/// directory before a byte is inflated.
bool sizesArePlausible(const zip_stat_t &stat)
{
    const auto size = qint64(stat.size);
    const auto compressed = qint64(stat.comp_size);
    if (size < 0 || compressed < 0)
        return false;
    if (stat.comp_method == ZIP_CM_STORE)
        return size == compressed;
    if (stat.comp_method != ZIP_CM_DEFLATE)
        return false;
    const qint64 limit = std::min<qint64>(compressed * qint64(1100) + 65536, ZipArchiveReader::maxInflatedEntrySize);
    return size <= limit;
}

/// The bytes of entry `index`, all `size` of them and checked against their CRC-32 (libzip checks
/// it once the end is read); nullopt when they cannot be read (corrupt data, a failed checksum),
/// with the name added to `damaged`.
std::optional<QByteArray> readEntry(zip_t *zip, zip_uint64_t index, qint64 size, quint32 crc, const QString &name,
                                    QStringList *damaged)
{
    if (size == 0) {
        // Nothing to inflate: the empty file a declared size of zero promises, whose checksum is 0.
        if (crc == 0)
            return QByteArray();
        if (damaged)
            damaged->append(name);
        return std::nullopt;
    }
    zip_file_t *file = zip_fopen_index(zip, index, 0);
    if (!file) {
        if (damaged)
            damaged->append(name);
        return std::nullopt;
    }
    QByteArray contents(size, Qt::Uninitialized);
    qint64 done = 0;
    bool failed = false;
    while (done < size) {
        const zip_int64_t read = zip_fread(file, contents.data() + done, zip_uint64_t(size - done));
        if (read <= 0) {
            failed = true;
            break;
        }
        done += read;
    }
    // One more read reaches the end, where the checksum is compared; more bytes than the
    // directory declared are a damaged entry too.
    char beyond = 0;
    if (!failed && zip_fread(file, &beyond, 1) != 0)
        failed = true;
    zip_fclose(file);
    if (!failed)
        return contents;
    // A file that is there but cannot be read is told apart from one that is missing.
    if (damaged)
        damaged->append(name);
    return std::nullopt;
}

std::optional<DirectoryRead> readDirectory(QByteArrayView archive, qint64 budget, QStringList *damaged)
{
    const OpenArchive opened(archive);
    if (!opened.zip)
        return std::nullopt;
    DirectoryRead read;
    qint64 used = 0;
    const zip_int64_t count = zip_get_num_entries(opened.zip, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        ++read.listed;
        const char *rawName = zip_get_name(opened.zip, zip_uint64_t(index), ZIP_FL_ENC_RAW);
        if (!rawName)
            continue;
        const QString name = decodeName(QByteArrayView(rawName));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(opened.zip, zip_uint64_t(index), 0, &system, &attributes) != 0)
            continue;
        if (name.endsWith(u'/') || !ZipArchiveReader::isSafeEntryName(name)
            || isSymbolicLink(quint32(system) << 8, attributes))
            continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(opened.zip, zip_uint64_t(index), 0, &stat) != 0)
            continue;
        const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        if ((stat.valid & needed) != needed || stat.encryption_method != ZIP_EM_NONE
            || (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE))
            continue;
        // What the entry will cost is judged from the directory and reserved before it is read,
        // against the whole read's budget; an entry that cannot be afforded is named as unreadable.
        const auto size = qint64(stat.size);
        if (!sizesArePlausible(stat) || size > budget - used) {
            if (damaged)
                damaged->append(name);
            continue;
        }
        used += size;
        if (auto contents = readEntry(opened.zip, zip_uint64_t(index), size, quint32(stat.crc), name, damaged))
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
        // A NUL inside a name reads as a space, as the directory's reader (libzip) reads it.
        QString name = decodeName(archive.sliced(p + 30, nameLength));
        name.replace(QChar(0), u' ');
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
