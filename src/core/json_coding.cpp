/*
 * Turns Qt values into the bytes and texts of stored JSON and back again. The readers report bad
 * input by throwing DecodingError, and parse() is the gate that parseObject() and parseArray() go
 * through before they check the kind of the top value. Dates are written through wholeSeconds(),
 * so the text is in UTC, while Base64 is read by a quick decoder first and by Qt's own when that
 * one declines. Nothing is kept between calls except constant tables.
 */
#include "core/json_coding.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <array>

namespace tolvex::json {

QByteArray encode(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, so the output is stable byte for byte.
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QByteArray encode(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

// Walks the UTF-16 units and adds up the UTF-8 or escape length of each, so a caller can learn the
// size without building the text. For example, a quote, "é" and a line feed take 2 bytes each, and
// "€" takes 3.
qint64 encodedStringBytes(QStringView text)
{
    qint64 bytes = 0;
    const char16_t *at = text.utf16();
    const char16_t *const end = at + text.size();
    while (at != end) {
        const char16_t unit = *at++;
        if (unit >= 0x20 && unit < 0x80) {
            bytes += (unit == u'"' || unit == u'\\') ? 2 : 1;
        } else if (unit < 0x20) {
            const bool named = unit == u'\b' || unit == u'\f' || unit == u'\n' || unit == u'\r' || unit == u'\t';
            bytes += named ? 2 : 6;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (!QChar::isSurrogate(unit)) {
            // The test against the end comes before the look at the next unit, so a high surrogate
            // that ends the text is counted as a lone one. A full pair uses up both units and
            // takes four bytes in UTF-8.
            bytes += 3;
        } else if (QChar::isHighSurrogate(unit) && at != end && QChar::isLowSurrogate(*at)) {
            ++at;
            bytes += 4;
        } else {
            bytes += 6;
        }
    }
    return bytes;
}

QJsonValue parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(QStringLiteral("The data isn't valid JSON: %1 at offset %2.")
                                .arg(error.errorString())
                                .arg(error.offset));
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    throw DecodingError(QStringLiteral("The data isn't valid JSON."));
}

// Parsing comes first, so malformed bytes are reported with their offset, and only well-formed
// JSON of the other kind gets the message about the expected object.
QJsonObject parseObject(const QByteArray &bytes)
{
    const QJsonValue value = parse(bytes);
    if (!value.isObject())
        throw DecodingError(QStringLiteral("Expected a JSON object."));
    return value.toObject();
}

QJsonArray parseArray(const QByteArray &bytes)
{
    const QJsonValue value = parse(bytes);
    if (!value.isArray())
        throw DecodingError(QStringLiteral("Expected a JSON array."));
    return value.toArray();
}

QDateTime wholeSeconds(const QDateTime &date)
{
    // An invalid date has no meaningful count of seconds, so it is handed back unchanged instead
    // of becoming some real moment.
    if (!date.isValid())
        return date;
    const qint64 seconds = date.toSecsSinceEpoch();
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// The "Z" in the format is literal text, so the date must already be in UTC: 10:26:53.750 at
// +01:00 becomes 09:26:53 first and is then written as "09:26:53Z". An invalid date gives an empty
// text.
QString dateText(const QDateTime &date)
{
    return wholeSeconds(date).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QDateTime parseDate(const QString &text)
{
    // Internet date-time: a date, "T", a time and a zone ("Z" or an offset).
    static const QStringList forms = {QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")};
    QDateTime date = QDateTime::fromString(text, forms.front());
    if (date.isValid()) {
        // The quoted "Z" is matched as plain text and sets no zone, so the result counts as local
        // time until this line. Setting the spec relabels the clock reading, whereas toUTC() would
        // shift it by the local offset.
        date.setTimeSpec(Qt::UTC);
        return date;
    }
    // An offset such as "+01:00" is six characters long, so its sign stands six from the end.
    // Without a zone Qt would take the text as local time, and the result would depend on the
    // machine.
    const bool hasZone = text.endsWith(u'Z') || (text.size() > 6 && (text[text.size() - 6] == u'+'
                                                                       || text[text.size() - 6] == u'-'));
    // The shortest full form, "2025-03-14T09:26:53Z", has 20 characters; testing the size first
    // also keeps the index 10 in range. A fraction of a second read here is kept, as only
    // wholeSeconds() cuts it.
    if (text.size() >= 20 && text.size() <= 35 && text[10] == u'T' && hasZone) {
        date = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (date.isValid())
            return date.toUTC();
    }
    throw DecodingError(QStringLiteral("The date \u201c%1\u201d isn't an ISO 8601 date.").arg(text.left(64)));
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QUuid parseUuid(const QString &text)
{
    // The length test turns away the form in braces, which QUuid would also read. A failed read
    // gives the null UUID, so the text of that UUID itself has to be let through by name.
    const QUuid id = text.size() == 36 ? QUuid::fromString(text) : QUuid();
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        throw DecodingError(QStringLiteral("\u201c%1\u201d isn't a UUID.").arg(text.left(64)));
    return id;
}

QString base64Text(const QByteArray &data)
{
    return QString::fromLatin1(data.toBase64());
}

namespace {

/// Decodes canonical Base64 (length a multiple of four, padding only at the end) four characters
/// at a time; draft histories hold megabytes of it. Anything else gives nothing, and the
/// platform decoder then has the last word, so what is accepted does not change.
std::optional<QByteArray> decodeCanonicalBase64(QStringView text)
{
    // Built once, on the first call. Characters outside the alphabet stay at -1, "=" among them,
    // so padding anywhere but in the counted places at the end is refused.
    static const auto table = [] {
        std::array<qint8, 128> values{};
        values.fill(-1);
        const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            values[size_t(alphabet[i])] = qint8(i);
        return values;
    }();
    const qsizetype size = text.size();
    if (size % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    if (size > 0 && text[size - 1] == u'=')
        padding = (size > 1 && text[size - 2] == u'=') ? 2 : 1;
    // "TWE=" gives 4 / 4 * 3 - 1 = 2 bytes. The buffer can start uninitialised because the loop
    // either writes each byte or drops the whole buffer.
    QByteArray out(size / 4 * 3 - padding, Qt::Uninitialized);
    char *target = out.data();
    const char16_t *source = text.utf16();
    const auto value = [](char16_t c) -> int { return c < 128 ? table[c] : -1; };
    for (qsizetype i = 0; i < size; i += 4) {
        const bool last = i + 4 == size;
        const int a = value(source[i]);
        const int b = value(source[i + 1]);
        const int c = last && padding == 2 ? 0 : value(source[i + 2]);
        const int d = last && padding >= 1 ? 0 : value(source[i + 3]);
        // A single -1 makes the combined value negative, so one test covers all four characters.
        if ((a | b | c | d) < 0)
            return std::nullopt;
        // Four values of six bits make three bytes: "TWE=" gives 19, 22, 4 and 0, hence the bytes
        // "Ma", and the third byte is left out because of the padding.
        const quint32 bits = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | quint32(d);
        *target++ = char(bits >> 16);
        if (!last || padding < 2)
            *target++ = char(bits >> 8);
        if (!last || padding < 1)
            *target++ = char(bits);
    }
    return out;
}

} // namespace

QByteArray parseBase64(const QString &text)
{
    // An empty text succeeds here with empty data, so it is not an error.
    if (auto decoded = decodeCanonicalBase64(text))
        return *std::move(decoded);
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        throw DecodingError(QStringLiteral("The data isn't valid Base64."));
    return result.decoded;
}

QJsonArray fromStringList(const QStringList &list)
{
    QJsonArray array;
    for (const QString &s : list)
        array.append(s);
    return array;
}

} // namespace tolvex::json
