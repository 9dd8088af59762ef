#include "core/stored_zip_writer.h"

#include <QSet>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <limits>

namespace tolvex {

namespace {

constexpr qint64 endRecordSize = 22;
constexpr quint16 dosTime = 0;              // 00:00:00
constexpr quint16 dosDate = 0x0021;         // 1 January 1980
constexpr quint32 directoryAttributes = 0x41ED0010;  // mode 40755 and the MS-DOS directory bit
constexpr quint32 fileAttributes = 0x81A40000;       // mode 100644
constexpr qint64 maxUInt32 = std::numeric_limits<quint32>::max();
constexpr qint64 maxUInt16 = std::numeric_limits<quint16>::max();

bool hasUnpairedSurrogate(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

} // namespace

quint32 ZipStoredWriter::crc32(QByteArrayView data)
{
    // zlib's CRC is the ZIP CRC (reflected 0xEDB88320, complemented); it feeds at most uInt per call.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    const auto *bytes = reinterpret_cast<const Bytef *>(data.data());
    qsizetype remaining = data.size();
    while (remaining > 0) {
        const uInt chunk = uInt(std::min<qsizetype>(remaining, 1 << 30));
        crc = ::crc32(crc, bytes, chunk);
        bytes += chunk;
        remaining -= chunk;
    }
    return quint32(crc);
}

std::optional<QByteArray> ZipStoredWriter::archive(const std::vector<ZipEntry> &entries)
{
    if (qint64(entries.size()) > maxUInt16)
        return std::nullopt;
    // The classic format's 32-bit sizes and offsets: each entry costs its local record, its
    // directory record and its data; past that, nothing is written rather than a ZIP64 archive.
    qint64 total = endRecordSize;
    QSet<QByteArray> names;
    for (const ZipEntry &entry : entries) {
        if (hasUnpairedSurrogate(entry.name))
            return std::nullopt;
        const QByteArray name = entry.name.toUtf8();
        if (name.size() > maxUInt16 || entry.data.size() > maxUInt32 || names.contains(name))
            return std::nullopt;
        names.insert(name);
        total += 30 + 46 + 2 * name.size() + entry.data.size();
        if (total > maxUInt32)
            return std::nullopt;
    }
    if (entries.empty()) {
        // libzip writes no archive at all for no entries; the bare end record is the empty archive.
        QByteArray end(endRecordSize, '\0');
        end[0] = 'P', end[1] = 'K', end[2] = 5, end[3] = 6;
        return end;
    }

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!target)
        return std::nullopt;
    zip_error_init(&error);
    zip_t *zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!zip) {
        zip_source_free(target);
        return std::nullopt;
    }
    // Kept past the archive's close, which writes into it.
    zip_source_keep(target);
    const auto fail = [&]() -> std::optional<QByteArray> {
        zip_discard(zip);
        zip_source_free(target);
        return std::nullopt;
    };

    for (const ZipEntry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        const bool directory = entry.name.endsWith(u'/');
        zip_int64_t index = -1;
        if (directory) {
            index = zip_dir_add(zip, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The bytes stay with the caller's entries until the archive is closed below.
            zip_source_t *data = zip_source_buffer(zip, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
            if (!data)
                return fail();
            index = zip_file_add(zip, name.constData(), data, ZIP_FL_ENC_UTF_8);
            if (index < 0)
                zip_source_free(data);
        }
        const auto at = zip_uint64_t(index);
        // Stored, dated 1 January 1980 whatever the clock says, with Unix modes: equal input,
        // equal bytes.
        if (index < 0 || zip_set_file_compression(zip, at, ZIP_CM_STORE, 0) != 0
            || zip_file_set_dostime(zip, at, dosTime, dosDate, 0) != 0
            || zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX,
                                                directory ? directoryAttributes : fileAttributes) != 0)
            return fail();
    }
    if (zip_close(zip) != 0)
        return fail();

    QByteArray output;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_open(target) == 0) {
        if (zip_source_stat(target, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
            output.resize(qsizetype(stat.size));
            if (zip_source_read(target, output.data(), stat.size) != zip_int64_t(stat.size))
                output.clear();
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    if (output.isEmpty())
        return std::nullopt;
    return output;
}

} // namespace tolvex
