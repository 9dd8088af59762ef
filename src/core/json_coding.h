// The one JSON form of every stored file: sorted keys, pretty printing, ISO 8601 UTC dates with
// whole seconds, upper-case hyphenated UUIDs and Base64 data. The strict readers that decode it
// live in json_object_reader.h, included here so that every stored type has both halves at hand.
#pragma once

#include "core/decoding_error.h"
#include "core/json_object_reader.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tolvex::json {

/// Serialises with sorted keys and indentation; the same value always gives the same bytes.
[[nodiscard]] QByteArray encode(const QJsonObject &object);
[[nodiscard]] QByteArray encode(const QJsonArray &array);

/// The bytes `text` takes between its quotes in what encode() writes, counted without writing
/// it: UTF-8, with the quote, the backslash and the control characters escaped, and a lone
/// surrogate written as a six-byte escape of its code.
[[nodiscard]] qint64 encodedStringBytes(QStringView text);
/// The bytes base64Text(data) takes there: Base64 needs no escape.
[[nodiscard]] constexpr qint64 encodedBase64Bytes(qint64 dataBytes) { return (dataBytes + 2) / 3 * 4; }

/// Parses a whole document; malformed or over-deep JSON throws DecodingError.
[[nodiscard]] QJsonValue parse(const QByteArray &bytes);
[[nodiscard]] QJsonObject parseObject(const QByteArray &bytes);
[[nodiscard]] QJsonArray parseArray(const QByteArray &bytes);

/// "2025-03-14T09:26:53Z": UTC, sub-seconds dropped.
[[nodiscard]] QString dateText(const QDateTime &date);
/// Reads an ISO 8601 internet date-time; throws DecodingError on anything else.
[[nodiscard]] QDateTime parseDate(const QString &text);
/// A date cut to whole seconds in UTC, as it reads back after a round trip.
[[nodiscard]] QDateTime wholeSeconds(const QDateTime &date);

/// "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
[[nodiscard]] QString uuidText(const QUuid &id);
/// Reads a hyphenated UUID in either case; throws DecodingError on anything else.
[[nodiscard]] QUuid parseUuid(const QString &text);

[[nodiscard]] QString base64Text(const QByteArray &data);
[[nodiscard]] QByteArray parseBase64(const QString &text);

[[nodiscard]] QJsonArray fromStringList(const QStringList &list);

} // namespace tolvex::json
