// The one JSON form of every stored file: sorted keys, pretty printing, ISO 8601 UTC dates with
// whole seconds, upper-case hyphenated UUIDs and Base64 data; plus strict readers for decoding.
#pragma once

#include "core/decoding_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

namespace tolvex::json {

/// Serialises with sorted keys and indentation; the same value always gives the same bytes.
[[nodiscard]] QByteArray encode(const QJsonObject &object);
[[nodiscard]] QByteArray encode(const QJsonArray &array);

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

/// Reads the members of one JSON object, throwing DecodingError with the key's name on a
/// missing required key or a value of the wrong type.
///
/// `optional*` readers treat a missing key and JSON null alike (the default, or nullopt), but a
/// value of another type still fails; `required*` readers need the key and the right type.
class ObjectReader
{
public:
    /// Throws unless `value` is an object. `context` names the value in error messages.
    ObjectReader(const QJsonValue &value, QString context);

    [[nodiscard]] const QJsonObject &object() const { return m_object; }
    [[nodiscard]] bool has(const QString &key) const;   ///< present and not null

    [[nodiscard]] QString requiredString(const QString &key) const;
    [[nodiscard]] std::optional<QString> optionalString(const QString &key) const;
    [[nodiscard]] QString string(const QString &key, const QString &fallback = {}) const;

    [[nodiscard]] bool requiredBool(const QString &key) const;
    [[nodiscard]] std::optional<bool> optionalBool(const QString &key) const;

    [[nodiscard]] qint64 requiredInt(const QString &key) const;
    [[nodiscard]] std::optional<qint64> optionalInt(const QString &key) const;

    [[nodiscard]] double requiredDouble(const QString &key) const;
    [[nodiscard]] std::optional<double> optionalDouble(const QString &key) const;

    [[nodiscard]] QJsonArray requiredArray(const QString &key) const;
    [[nodiscard]] std::optional<QJsonArray> optionalArray(const QString &key) const;

    [[nodiscard]] QJsonObject requiredObject(const QString &key) const;
    [[nodiscard]] std::optional<QJsonObject> optionalObject(const QString &key) const;

    [[nodiscard]] QUuid requiredUuid(const QString &key) const;
    [[nodiscard]] std::optional<QUuid> optionalUuid(const QString &key) const;

    [[nodiscard]] QDateTime requiredDate(const QString &key) const;
    [[nodiscard]] std::optional<QDateTime> optionalDate(const QString &key) const;

    [[nodiscard]] QByteArray requiredData(const QString &key) const;

    /// A whole number from a JSON value; fractions and out-of-range numbers fail.
    [[nodiscard]] static qint64 toInt(const QJsonValue &value, const QString &what);
    [[nodiscard]] static QString toString(const QJsonValue &value, const QString &what);

    [[noreturn]] void fail(const QString &key, const QString &problem) const;

private:
    [[nodiscard]] QJsonValue required(const QString &key) const;

    QJsonObject m_object;
    QString m_context;
};

/// A list of texts; every element must be a string.
[[nodiscard]] QStringList toStringList(const QJsonValue &value, const QString &what);
[[nodiscard]] QJsonArray fromStringList(const QStringList &list);

} // namespace tolvex::json
