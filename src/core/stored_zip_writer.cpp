#include "core/stored_zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace tolvex {

namespace {

constexpr quint16 versionNeeded = 20;
constexpr quint16 versionMadeBy = 0x0314;   // format 2.0, made on Unix
constexpr quint16 dosTime = 0;              // 00:00:00
constexpr quint16 dosDate = 0x0021;         // 1 January 1980
constexpr quint32 directoryAttributes = 0x41ED0010;  // mode 40755 and the MS-DOS directory bit
constexpr quint32 fileAttributes = 0x81A40000;       // mode 100644
constexpr qint64 maxUInt32 = std::numeric_limits<quint32>::max();
constexpr qint64 maxUInt16 = std::numeric_limits<quint16>::max();

void put16(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, quint16(value & 0xFFFF));
    put16(out, quint16(value >> 16));
}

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

    QByteArray output;
    QByteArray directory;
    qint64 offset = 0;
    for (const ZipEntry &entry : entries) {
        if (hasUnpairedSurrogate(entry.name))
            return std::nullopt;
        const QByteArray name = entry.name.toUtf8();
        if (name.size() > maxUInt16 || entry.data.size() > maxUInt32)
            return std::nullopt;
        const qint64 recordLength = 30 + name.size() + entry.data.size();
        // Every local header offset and the directory offset must fit 32 bits.
        if (offset + recordLength > maxUInt32)
            return std::nullopt;

        const quint32 crc = crc32(entry.data);
        const auto size = quint32(entry.data.size());
        const quint32 attributes = entry.name.endsWith(u'/') ? directoryAttributes : fileAttributes;

        output.reserve(output.size() + recordLength);
        put32(output, 0x04034B50);
        put16(output, versionNeeded);
        put16(output, 0);   // flags
        put16(output, 0);   // stored
        put16(output, dosTime);
        put16(output, dosDate);
        put32(output, crc);
        put32(output, size);
        put32(output, size);
        put16(output, quint16(name.size()));
        put16(output, 0);   // extra field length
        output.append(name);
        output.append(entry.data);

        put32(directory, 0x02014B50);
        put16(directory, versionMadeBy);
        put16(directory, versionNeeded);
        put16(directory, 0);   // flags
        put16(directory, 0);   // stored
        put16(directory, dosTime);
        put16(directory, dosDate);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, quint16(name.size()));
        put16(directory, 0);   // extra field length
        put16(directory, 0);   // comment length
        put16(directory, 0);   // disk number start
        put16(directory, 0);   // internal attributes
        put32(directory, attributes);
        put32(directory, quint32(offset));
        directory.append(name);
        if (directory.size() > maxUInt32)
            return std::nullopt;

        offset += recordLength;
    }

    output.append(directory);
    put32(output, 0x06054B50);
    put16(output, 0);   // this disk
    put16(output, 0);   // disk of the directory
    put16(output, quint16(entries.size()));
    put16(output, quint16(entries.size()));
    put32(output, quint32(directory.size()));
    put32(output, quint32(offset));
    put16(output, 0);   // comment length
    return output;
}

} // namespace tolvex
