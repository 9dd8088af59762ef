// Builds small ZIP archives record by record, so tests can make well-formed and hostile files.
#pragma once

#include <QByteArray>

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace tolvex::zipfixture {

inline void put16(QByteArray &out, quint32 value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

inline void put32(QByteArray &out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

/// Raw DEFLATE, no zlib header or trailer.
inline QByteArray deflateRaw(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

struct Record
{
    QByteArray name;
    QByteArray payload;        ///< the bytes as stored in the archive (compressed for method 8)
    quint32 method = 0;
    quint32 uncompressedSize = 0;
    quint32 unixMode = 0;      ///< file type and permissions in the directory record; 0 for the usual
    std::optional<quint32> crc;   ///< the CRC-32 recorded; by default that of the uncompressed bytes
};

/// Raw DEFLATE decoded, at most `limit` bytes (and never more than 32 MiB: records that claim
/// more are hostile ones a reader refuses before it looks at the checksum).
inline QByteArray inflateRaw(const QByteArray &packed, quint32 limit)
{
    QByteArray out(qsizetype(std::min<quint32>(limit, 32u << 20)), '\0');
    z_stream stream{};
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    inflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    inflateEnd(&stream);
    return out;
}

/// The CRC-32 the record carries: the given one, else that of its uncompressed bytes.
inline quint32 crcOf(const Record &r)
{
    if (r.crc)
        return *r.crc;
    const QByteArray data = r.method == 8 ? inflateRaw(r.payload, r.uncompressedSize) : r.payload;
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
}

/// A stored entry.
inline Record stored(const QByteArray &name, const QByteArray &data)
{
    return {name, data, 0, quint32(data.size()), 0, std::nullopt};
}

/// A DEFLATE entry.
inline Record deflated(const QByteArray &name, const QByteArray &data)
{
    return {name, deflateRaw(data), 8, quint32(data.size()), 0, std::nullopt};
}

inline QByteArray localHeader(const Record &r)
{
    QByteArray out;
    put32(out, 0x04034B50);
    put16(out, 20);
    put16(out, 0);
    put16(out, r.method);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, crcOf(r));
    put32(out, quint32(r.payload.size()));
    put32(out, r.uncompressedSize);
    put16(out, quint32(r.name.size()));
    put16(out, 0);
    return out + r.name;
}

inline QByteArray centralHeader(const Record &r, quint32 localOffset)
{
    QByteArray out;
    put32(out, 0x02014B50);
    put16(out, 0x0314);
    put16(out, 20);
    put16(out, 0);
    put16(out, r.method);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, crcOf(r));
    put32(out, quint32(r.payload.size()));
    put32(out, r.uncompressedSize);
    put16(out, quint32(r.name.size()));
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, r.unixMode != 0 ? r.unixMode << 16 : r.name.endsWith('/') ? 0x41ED0010 : 0x81A40000);
    put32(out, localOffset);
    return out + r.name;
}

inline QByteArray endRecord(quint32 entries, quint32 directorySize, quint32 directoryOffset,
                            const QByteArray &comment = {})
{
    QByteArray out;
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, entries);
    put16(out, entries);
    put32(out, directorySize);
    put32(out, directoryOffset);
    put16(out, quint32(comment.size()));
    return out + comment;
}

/// Local records, then the central directory and the end record.
inline QByteArray archive(const std::vector<Record> &records, const QByteArray &comment = {})
{
    QByteArray locals;
    QByteArray directory;
    for (const Record &r : records) {
        directory += centralHeader(r, quint32(locals.size()));
        locals += localHeader(r) + r.payload;
    }
    return locals + directory
           + endRecord(quint32(records.size()), quint32(directory.size()), quint32(locals.size()), comment);
}

/// Only the local records: an archive whose directory and end record were cut off.
inline QByteArray localsOnly(const std::vector<Record> &records)
{
    QByteArray locals;
    for (const Record &r : records)
        locals += localHeader(r) + r.payload;
    return locals;
}

} // namespace tolvex::zipfixture
