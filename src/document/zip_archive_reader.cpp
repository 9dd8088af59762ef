#include "document/zip_archive_reader.h"

#include "document/file_node.h"

#include <QFile>
#include <QStringDecoder>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <vector>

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

bool isSymbolicLink(quint32 madeBy, quint32 externalAttributes)
{
    // A symbolic link stored by a Unix zip holds its target path as data: it is no file of the
    // archive, and its target is never read or taken as the entry's contents.
    constexpr quint32 unixHost = 3;
    constexpr quint32 fileTypeMask = 0170000;
    constexpr quint32 symbolicLinkType = 0120000;
    return (madeBy >> 8) == unixHost && ((externalAttributes >> 16) & fileTypeMask) == symbolicLinkType;
}

/// Whether an entry's declared sizes are worth reading: a method this reader inflates, and an
/// uncompressed size within what its compressed bytes can honestly expand to. Judged before a
/// byte is inflated.
bool sizesArePlausible(quint32 method, qint64 size, qint64 compressed)
{
    if (size < 0 || compressed < 0)
        return false;
    if (method == ZIP_CM_STORE)
        return size == compressed;
    if (method != ZIP_CM_DEFLATE)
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

/// One record of the archive as it was listed: enough to find, size and check its bytes later.
struct Record
{
    QString name;
    quint32 method = 0;
    qint64 size = 0;          ///< uncompressed, as declared
    bool plausible = false;   ///< whether the compressed bytes can honestly give that size
    quint32 crc = 0;
    zip_uint64_t index = 0;   ///< in the central directory, for a record listed there
    qint64 dataStart = 0;     ///< the compressed bytes, for a record found by the local scan
    qint64 dataEnd = 0;
};

void appendName(QStringList *list, const QString &name)
{
    if (list)
        list->append(name);
}

/// The records of an archive, listed from its central directory through libzip or from its local
/// records, and read against one budget of decoded bytes.
struct ArchiveIndex
{
    QByteArray bytes;   ///< the archive in memory; empty for a file read through libzip
    QString path;       ///< the file, for an archive opened on one
    zip_t *zip = nullptr;
    std::vector<Record> records;          ///< in the archive's order
    std::map<QString, std::size_t> byName;   ///< the last record of each name
    qint64 budget = 0;
    qint64 used = 0;

    ArchiveIndex() = default;
    ArchiveIndex(const ArchiveIndex &) = delete;
    ArchiveIndex &operator=(const ArchiveIndex &) = delete;
    ~ArchiveIndex() { closeDirectory(); }

    void closeDirectory()
    {
        if (zip)
            zip_discard(zip);
        zip = nullptr;
    }

    void add(Record record)
    {
        byName[record.name] = records.size();
        records.push_back(std::move(record));
    }

    /// Lists the central directory: the number of records it holds (whether listed or left out),
    /// or nothing when libzip finds no directory it can read.
    std::optional<zip_int64_t> listDirectory()
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = path.isEmpty()
            ? zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error)
            : zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, &error);
        if (source) {
            zip = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!zip)
                zip_source_free(source);
        }
        zip_error_fini(&error);
        if (!zip)
            return std::nullopt;
        const zip_int64_t count = zip_get_num_entries(zip, 0);
        for (zip_int64_t index = 0; index < count; ++index) {
            const char *rawName = zip_get_name(zip, zip_uint64_t(index), ZIP_FL_ENC_RAW);
            if (!rawName)
                continue;
            const QString name = decodeName(QByteArrayView(rawName));
            zip_uint8_t system = 0;
            zip_uint32_t attributes = 0;
            if (zip_file_get_external_attributes(zip, zip_uint64_t(index), 0, &system, &attributes) != 0)
                continue;
            if (name.endsWith(u'/') || !ZipArchiveReader::isSafeEntryName(name)
                || isSymbolicLink(quint32(system) << 8, attributes))
                continue;
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) != 0)
                continue;
            const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
            if ((stat.valid & needed) != needed || stat.encryption_method != ZIP_EM_NONE
                || (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE))
                continue;
            Record record;
            record.name = name;
            record.method = stat.comp_method;
            record.size = qint64(stat.size);
            record.plausible = sizesArePlausible(record.method, record.size, qint64(stat.comp_size));
            record.crc = quint32(stat.crc);
            record.index = zip_uint64_t(index);
            add(std::move(record));
        }
        return count;
    }

    /// Lists the local records from the start of `bytes` up to the first that is not whole.
    void scanLocalRecords()
    {
        const QByteArrayView archive(bytes);
        const qint64 n = archive.size();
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
            if (!name.endsWith(u'/') && ZipArchiveReader::isSafeEntryName(name)
                && (method == ZIP_CM_STORE || method == ZIP_CM_DEFLATE)) {
                Record record;
                record.name = name;
                record.method = method;
                // A stored record's bytes are its contents, whatever size it declares.
                record.size = method == ZIP_CM_STORE ? compressedSize : uncompressedSize;
                record.plausible = sizesArePlausible(method, record.size, compressedSize);
                record.crc = crc;
                record.dataStart = dataStart;
                record.dataEnd = next;
                add(std::move(record));
            }
            p = next;
        }
    }

    /// Lists the directory, or the local records when there is no directory or it lists no
    /// record at all (a directory that lists only links or unsafe names is still the archive's
    /// own word, so their local records are not read behind its back). Reads a file whole only
    /// for the scan.
    void list()
    {
        const std::optional<zip_int64_t> listed = listDirectory();
        if (listed && *listed > 0)
            return;
        closeDirectory();
        records.clear();
        byName.clear();
        if (!path.isEmpty())
            bytes = readWholeFile(path);
        scanLocalRecords();
    }

    bool reserve(qint64 size)
    {
        if (size > budget - used)
            return false;
        used += size;
        return true;
    }

    /// The record's bytes, or nothing (its name added to `damaged`) when they cannot be read.
    /// What it will cost is reserved before it is read, at its declared size.
    std::optional<QByteArray> read(const Record &record, QStringList *damaged)
    {
        std::optional<QByteArray> contents;
        if (zip) {
            if (!record.plausible || !reserve(record.size)) {
                appendName(damaged, record.name);
                return std::nullopt;
            }
            return readEntry(zip, record.index, record.size, record.crc, record.name, damaged);
        }
        const QByteArrayView data = QByteArrayView(bytes).sliced(record.dataStart, record.dataEnd - record.dataStart);
        if (record.method == ZIP_CM_STORE) {
            if (reserve(data.size()))
                contents = data.toByteArray();
        } else if (reserve(std::max<qint64>(record.size, 0))) {
            contents = ZipArchiveReader::inflateRaw(data, record.size);
        }
        if (!contents || quint32(crc32_z(0, reinterpret_cast<const Bytef *>(contents->constData()),
                                          size_t(contents->size()))) != record.crc) {
            appendName(damaged, record.name);
            return std::nullopt;
        }
        return contents;
    }

    ZipEntryTable readAll(QStringList *damaged)
    {
        ZipEntryTable table;
        for (const Record &record : records) {
            if (auto contents = read(record, damaged))
                table.insert(record.name, *contents);
        }
        return table;
    }

    static QByteArray readWholeFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw FileError(QStringLiteral("Could not read %1: %2").arg(path, file.errorString()));
        QByteArray contents = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw FileError(QStringLiteral("Could not read %1: %2").arg(path, file.errorString()));
        return contents;
    }
};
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
    ArchiveIndex index;
    index.bytes = QByteArray::fromRawData(archive.data(), archive.size());
    index.budget = budget;
    if (!index.listDirectory())
        return std::nullopt;
    return index.readAll(damaged);
}

ZipEntryTable ZipArchiveReader::scanLocalHeaders(QByteArrayView archive, qint64 budget, QStringList *damaged)
{
    ArchiveIndex index;
    index.bytes = QByteArray::fromRawData(archive.data(), archive.size());
    index.budget = budget;
    index.scanLocalRecords();
    return index.readAll(damaged);
}

ZipEntryTable ZipArchiveReader::readEntries(QByteArrayView archive, qint64 budget, QStringList *damaged)
{
    ZipArchive opened(QByteArray::fromRawData(archive.data(), archive.size()), budget);
    return opened.readAll(damaged);
}

struct ZipArchive::Impl : ArchiveIndex
{
};

ZipArchive::ZipArchive() : d(std::make_unique<Impl>()) {}

ZipArchive::ZipArchive(QByteArray bytes, qint64 budget) : ZipArchive()
{
    d->bytes = std::move(bytes);
    d->budget = budget;
    d->list();
}

ZipArchive ZipArchive::openFile(const QString &path, qint64 budget)
{
    // Opened once here so that an unreadable file is told as such, not as an empty archive.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Could not read %1: %2").arg(path, file.errorString()));
    file.close();
    ZipArchive archive;
    archive.d->path = path;
    archive.d->budget = budget;
    archive.d->list();
    return archive;
}

ZipArchive::ZipArchive(ZipArchive &&) noexcept = default;
ZipArchive &ZipArchive::operator=(ZipArchive &&) noexcept = default;
ZipArchive::~ZipArchive() = default;

QStringList ZipArchive::names() const
{
    QStringList names;
    names.reserve(qsizetype(d->byName.size()));
    for (const auto &[name, position] : d->byName)
        names << name;
    return names;
}

std::optional<qint64> ZipArchive::declaredSize(const QString &name) const
{
    const auto found = d->byName.find(name);
    if (found == d->byName.end() || !d->records[found->second].plausible)
        return std::nullopt;
    return d->records[found->second].size;
}

std::optional<QByteArray> ZipArchive::read(const QString &name)
{
    const auto found = d->byName.find(name);
    if (found == d->byName.end())
        return std::nullopt;
    return d->read(d->records[found->second], nullptr);
}

ZipEntryTable ZipArchive::readAll(QStringList *damaged)
{
    return d->readAll(damaged);
}

QByteArray ZipArchive::bytes() const
{
    if (!d->bytes.isEmpty() || d->path.isEmpty())
        return d->bytes;
    return ArchiveIndex::readWholeFile(d->path);
}

} // namespace tolvex
