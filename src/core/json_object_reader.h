// The strict reader of stored JSON: each member of a stored object read by type, with the
// stored default where a key may be absent, and a DecodingError naming the value and the key
// that is wrong; lists of records and enumerations stored as raw texts read the same way.
#pragma once

#include "core/decoding_error.h"
#include "core/stored_value_support.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstddef>
#include <optional>

namespace tolvex::json {

/// Decodes every element of `array` with `decode` (a callable taking a QJsonValue) into a
/// container of its results. The first element that fails throws, so nothing is half-filled.
template <typename Container, typename Decode>
[[nodiscard]] Container decodeList(const QJsonArray &array, Decode decode)
{
    Container items;
    items.reserve(array.size());
    for (const QJsonValue &item : array)
        items.push_back(decode(item));
    return items;
}

/// A stored list that is the whole value, each element read by its type's `fromJson`; any value
/// other than a list throws "<context>: expected a list.".
template <typename Container>
[[nodiscard]] Container listOf(const QJsonValue &value, const QString &context)
{
    if (!value.isArray())
        throw DecodingError(QStringLiteral("%1: expected a list.").arg(context));
    return decodeList<Container>(value.toArray(), &Container::value_type::fromJson);
}

/// Reads the members of one JSON object, throwing DecodingError with the key's name on a
/// missing required key or a value of the wrong type.
///
/// `optional*` readers treat a missing key and JSON null alike (the default, or nullopt), but a
/// value of another type still fails; `required*` readers need the key and the right type.
/// Messages read "<context>: “<key>” has the wrong type." and the like.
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

    /// A list of texts; an element of another type reads "<context>: \u201c<key>\u201d isn't a text.".
    [[nodiscard]] QStringList requiredStringList(const QString &key) const;
    [[nodiscard]] std::optional<QStringList> optionalStringList(const QString &key) const;

    /// The list under `key`, each element read by `decode`, or by default by the element
    /// type's `fromJson`; the key must hold a list.
    template <typename Container, typename Decode>
    [[nodiscard]] Container requiredList(const QString &key, Decode decode) const
    {
        return decodeList<Container>(requiredArray(key), decode);
    }
    template <typename Container>
    [[nodiscard]] Container requiredList(const QString &key) const
    {
        return requiredList<Container>(key, &Container::value_type::fromJson);
    }
    /// As requiredList, but an absent or null key gives nullopt rather than an empty list.
    template <typename Container, typename Decode>
    [[nodiscard]] std::optional<Container> optionalList(const QString &key, Decode decode) const
    {
        if (!has(key))
            return std::nullopt;
        return requiredList<Container>(key, decode);
    }
    template <typename Container>
    [[nodiscard]] std::optional<Container> optionalList(const QString &key) const
    {
        return optionalList<Container>(key, &Container::value_type::fromJson);
    }

    /// An enumeration stored as the raw text of one row of `table`. A value that is not a text
    /// "has the wrong type"; a text outside the table reads "<context>: “<key>”:
    /// “<text>” isn't one of the stored values.".
    template <typename E, std::size_t N>
    [[nodiscard]] E requiredEnum(const detail::RawEntry<E> (&table)[N], const QString &key) const
    {
        return detail::decodeRaw(table, requiredString(key), memberName(key));
    }
    /// An absent or null key gives nullopt (the caller keeps its default); a value that is not a
    /// text reads "<context>: “<key>” isn't a text.", an unknown text as for requiredEnum.
    template <typename E, std::size_t N>
    [[nodiscard]] std::optional<E> optionalEnum(const detail::RawEntry<E> (&table)[N], const QString &key) const
    {
        if (!has(key))
            return std::nullopt;
        return detail::decodeRaw(table, m_object.value(key), memberName(key));
    }

    /// An enumeration read through its own parser of stored texts (a function returning an
    /// optional); a text the parser refuses reads "<context>: \u201c<key>\u201d <refusal>.".
    template <typename FromRaw>
    [[nodiscard]] auto requiredEnum(const QString &key, FromRaw fromRaw, const QString &refusal) const
    {
        const auto value = fromRaw(requiredString(key));
        if (!value)
            fail(key, refusal);
        return *value;
    }
    /// As above, but an absent or null key gives nullopt.
    template <typename FromRaw>
    [[nodiscard]] auto optionalEnum(const QString &key, FromRaw fromRaw, const QString &refusal) const
        -> decltype(fromRaw(QString()))
    {
        const auto raw = optionalString(key);
        if (!raw)
            return std::nullopt;
        const auto value = fromRaw(*raw);
        if (!value)
            fail(key, refusal);
        return value;
    }

    /// A whole number from a JSON value; fractions and out-of-range numbers fail.
    [[nodiscard]] static qint64 toInt(const QJsonValue &value, const QString &what);
    [[nodiscard]] static QString toString(const QJsonValue &value, const QString &what);

    [[noreturn]] void fail(const QString &key, const QString &problem) const;

private:
    [[nodiscard]] QJsonValue required(const QString &key) const;
    /// "<context>: “<key>”", how a member is named in messages about its value.
    [[nodiscard]] QString memberName(const QString &key) const;

    QJsonObject m_object;
    QString m_context;
};

/// A list of texts; every element must be a string.
[[nodiscard]] QStringList toStringList(const QJsonValue &value, const QString &what);

} // namespace tolvex::json
