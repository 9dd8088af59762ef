/*
 * Reads typed members out of one JSON object and throws DecodingError at the first value that
 * doesn't fit. The required readers fetch the value through required() and then check its type,
 * while the optional ones ask has() first and hand over to their required twin, so both apply the
 * same checks. The object and the context for messages are set in the constructor, and the readers
 * leave them unchanged.
 */
#include "core/json_object_reader.h"

#include "core/json_coding.h"

#include <cmath>

namespace tolvex::json {

namespace {

const QString kWrongType = QStringLiteral("has the wrong type");

} // namespace

ObjectReader::ObjectReader(const QJsonValue &value, QString context) : m_context(std::move(context))
{
    // The message has to use m_context, since the parameter was already moved from in the
    // initialiser list.
    if (!value.isObject())
        throw DecodingError(QStringLiteral("%1: expected an object.").arg(m_context));
    m_object = value.toObject();
}

void ObjectReader::fail(const QString &key, const QString &problem) const
{
    // With the context "Scene" and the key "title", a missing member reads: Scene: “title” is
    // missing. The three texts go into a single arg() call, so a "%1" inside a key is not replaced
    // in turn. Callers rely on this never returning and use the checked value right after it.
    throw DecodingError(QStringLiteral("%1: \u201c%2\u201d %3.").arg(m_context, key, problem));
}

QString ObjectReader::memberName(const QString &key) const
{
    return QStringLiteral("%1: \u201c%2\u201d").arg(m_context, key);
}

bool ObjectReader::has(const QString &key) const
{
    const auto it = m_object.constFind(key);
    // A value of the wrong type still counts as present, which is why the optional readers go on
    // to fail on it instead of falling back to nothing.
    return it != m_object.constEnd() && !it->isNull() && !it->isUndefined();
}

QJsonValue ObjectReader::required(const QString &key) const
{
    const auto it = m_object.constFind(key);
    // The end test must come before the iterator is read. Missing and null are told apart only for
    // the message.
    if (it == m_object.constEnd())
        fail(key, QStringLiteral("is missing"));
    if (it->isNull())
        fail(key, QStringLiteral("is null"));
    return *it;
}

QString ObjectReader::requiredString(const QString &key) const
{
    const QJsonValue v = required(key);
    // The check is needed because toString() on another type quietly gives an empty text, which
    // would pass for stored data.
    if (!v.isString())
        fail(key, kWrongType);
    return v.toString();
}

std::optional<QString> ObjectReader::optionalString(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return requiredString(key);
}

QString ObjectReader::string(const QString &key, const QString &fallback) const
{
    // The fallback stands in for an absent or null member only; a stored empty text comes back
    // empty.
    return optionalString(key).value_or(fallback);
}

bool ObjectReader::requiredBool(const QString &key) const
{
    const QJsonValue v = required(key);
    if (!v.isBool())
        fail(key, kWrongType);
    return v.toBool();
}

std::optional<bool> ObjectReader::optionalBool(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return requiredBool(key);
}

// Static and given a ready-made name, so it also serves numbers that aren't members of an object.
qint64 ObjectReader::toInt(const QJsonValue &value, const QString &what)
{
    if (!value.isDouble())
        throw DecodingError(QStringLiteral("%1 isn't a number.").arg(what));
    const double d = value.toDouble();
    // From 2^53 on a double no longer holds every whole number: 2^53 + 1 in a file already reads
    // as 2^53, so that magnitude is out of range too rather than a silently altered value.
    constexpr double limit = 9007199254740992.0;
    // 3.0 passes as 3 and 2.5 fails. The largest value let through is 9007199254740991, and
    // whatever passes converts to qint64 exactly.
    if (!std::isfinite(d) || std::floor(d) != d || d >= limit || d <= -limit)
        throw DecodingError(QStringLiteral("%1 isn't a whole number in range.").arg(what));
    return qint64(d);
}

QString ObjectReader::toString(const QJsonValue &value, const QString &what)
{
    if (!value.isString())
        throw DecodingError(QStringLiteral("%1 isn't a text.").arg(what));
    return value.toString();
}

qint64 ObjectReader::requiredInt(const QString &key) const
{
    // The whole member name is passed on, so a text under "page" reads: Scene: “page” isn't a
    // number.
    return toInt(required(key), memberName(key));
}

std::optional<qint64> ObjectReader::optionalInt(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return requiredInt(key);
}

double ObjectReader::requiredDouble(const QString &key) const
{
    const QJsonValue v = required(key);
    // Whole numbers are accepted too, since JSON has a single number type: 3 reads as 3.0.
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        fail(key, kWrongType);
    return v.toDouble();
}

std::optional<double> ObjectReader::optionalDouble(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return requiredDouble(key);
}

QJsonArray ObjectReader::requiredArray(const QString &key) const
{
    const QJsonValue v = required(key);
    if (!v.isArray())
        fail(key, kWrongType);
    return v.toArray();
}

// A stored empty array is present and gives an empty list, which a caller can tell apart from
// nullopt.
std::optional<QJsonArray> ObjectReader::optionalArray(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return requiredArray(key);
}

QJsonObject ObjectReader::requiredObject(const QString &key) const
{
    const QJsonValue v = required(key);
    if (!v.isObject())
        fail(key, kWrongType);
    return v.toObject();
}

std::optional<QJsonObject> ObjectReader::optionalObject(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return requiredObject(key);
}

QUuid ObjectReader::requiredUuid(const QString &key) const
{
    // A missing key or a value that isn't a text fails in requiredString(); a text that isn't a
    // UUID is refused by parseUuid() in its own words.
    return parseUuid(requiredString(key));
}

std::optional<QUuid> ObjectReader::optionalUuid(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return requiredUuid(key);
}

QDateTime ObjectReader::requiredDate(const QString &key) const
{
    // Goes through parseDate(), so an offset in the stored text is already converted to UTC in the
    // result.
    return parseDate(requiredString(key));
}

std::optional<QDateTime> ObjectReader::optionalDate(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return requiredDate(key);
}

QByteArray ObjectReader::requiredData(const QString &key) const
{
    // An empty text is valid and gives empty data; only a missing, null or non-text member, or bad
    // Base64, throws.
    return parseBase64(requiredString(key));
}

QStringList ObjectReader::requiredStringList(const QString &key) const
{
    // requiredArray() settles that the member is a list, and toStringList() then checks each
    // element, naming the member in its message.
    return toStringList(requiredArray(key), memberName(key));
}

std::optional<QStringList> ObjectReader::optionalStringList(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return requiredStringList(key);
}

QStringList toStringList(const QJsonValue &value, const QString &what)
{
    // This check matters to callers that pass a raw value: toArray() on anything else would give
    // an empty array and hide the mistake.
    if (!value.isArray())
        throw DecodingError(QStringLiteral("%1 isn't a list.").arg(what));
    QStringList list;
    const QJsonArray array = value.toArray();
    list.reserve(array.size());
    for (const QJsonValue &item : array)
        list.append(ObjectReader::toString(item, what));
    return list;
}

} // namespace tolvex::json
