// Writes ZIP archives whose entries are stored uncompressed, byte-identical for equal input.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

/// One archive entry. A name ending in "/" is a directory entry (give it empty data).
struct ZipEntry
{
    QString name;
    QByteArray data;

    friend bool operator==(const ZipEntry &, const ZipEntry &) = default;
};

/// The classic 32-bit ZIP format, written by libzip, with every entry stored: no compression, no
/// time stamp of the moment of writing, no comments, so equal input always gives equal bytes.
namespace ZipStoredWriter {

/// The archive of the entries in the given order, names as their UTF-8 bytes (".." is written as
/// given). Returns nullopt, never a damaged archive, when the input does not fit the classic
/// format (an entry of 4 GiB or more, a name over 65,535 bytes, more than 65,535 entries, an
/// archive of 4 GiB or more), two entries share a name, or a name holds an unpaired surrogate
/// that has no UTF-8 form.
[[nodiscard]] std::optional<QByteArray> archive(const std::vector<ZipEntry> &entries);

/// The CRC-32 of the ZIP and zlib formats; 0 for empty data.
[[nodiscard]] quint32 crc32(QByteArrayView data);

} // namespace ZipStoredWriter

} // namespace tolvex
