/*
 * Names the text fields of a review copy and reads their meaning back from the name alone. A name
 * is either the reviewer's fixed one or a prefix followed by a question's slug or by a scene key,
 * packed as JSON in URL-safe Base64. The JSON is written by hand in a fixed member order, so equal
 * keys and traces give equal names. Decoding needs a readable key but accepts missing or
 * unreadable trace parts. The questions and the short scene labels shown on the page are kept here
 * too.
 */
#include "output/review_pdf_field_scheme.h"

#include "core/decoding_error.h"
#include "core/text.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTextBoundaryFinder>

namespace tolvex {

namespace {

// This name and the two prefixes are stored inside every copy written, so changing one makes
// existing copies unreadable to decode().
const QString &reviewerFieldName()
{
    static const QString name = QStringLiteral("tolvex.reviewer");
    return name;
}

const QString &notePrefix()
{
    static const QString prefix = QStringLiteral("tolvex.note.");
    return prefix;
}

const QString &overallPrefix()
{
    static const QString prefix = QStringLiteral("tolvex.overall.");
    return prefix;
}

/// A JSON string literal with the standard escapes; "/" is escaped too, so that every writer of
/// a key produces the same bytes, and text outside ASCII stays as it is.
QByteArray jsonString(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    out.append('"');
    // Works on UTF-8 bytes. Every byte of a multi-byte character is 0x80 or above, so none can
    // match a case below and such characters pass through whole.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '/': out.append("\\/"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out.append("\\u00").append(QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0'));
            else
                out.append(c);
        }
    }
    out.append('"');
    return out;
}

// Cuts between user-perceived characters, so a letter and its combining accent stay together. Text
// with fewer than `count` of them comes back whole.
QString firstGraphemes(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace

namespace ReviewField {

QString reviewerName()
{
    return reviewerFieldName();
}

QString noteName(const SceneKey &key, const SceneTrace &trace)
{
    return notePrefix() + encodeKey(key, trace);
}

QString overallName(const QString &slug)
{
    return overallPrefix() + slug;
}

// Member order and escaping decide the bytes and so the field name; reordering would give the same
// scene a different name. Optional parts are left out when absent, not written as null.
QString encodeKey(const SceneKey &key, const SceneTrace &trace)
{
    const std::optional<quint64> &textDigest = trace.digest;
    QByteArray json = "{\"heading\":" + jsonString(key.heading) + ",\"occurrence\":"
                      + QByteArray::number(key.occurrence);
    if (key.sceneNumber)
        json += ",\"sceneNumber\":" + jsonString(*key.sceneNumber);
    // Padded to 16 digits because textDigestOf() refuses any other length: 255 is written as
    // 00000000000000ff.
    if (textDigest)
        json += ",\"textDigest\":\"" + QByteArray::number(*textDigest, 16).rightJustified(16, '0') + '"';
    const auto sketchText = [](const SceneLikeness::WordPairs &sketch) {
        QByteArray bytes;
        bytes.reserve(qsizetype(sketch.size() * 4));
        // Each hash becomes four bytes, highest first, whatever the machine's byte order;
        // sketchOf() reads them the same way. 0x01020304 gives 01 02 03 04.
        for (const quint32 hash : sketch) {
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.append(char((hash >> shift) & 0xff));
        }
        return '"' + bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) + '"';
    };
    // An empty body sketch is written too: it tells a scene without a body from an older copy.
    if (trace.bodySketch)
        json += ",\"bodySketch\":" + sketchText(*trace.bodySketch);
    // An empty text sketch can be left out, since decode() turns a missing one into an empty one.
    if (!trace.sketch.empty())
        json += ",\"textSketch\":" + sketchText(trace.sketch);
    json += '}';
    // A period separates levels in a PDF field name, and headings such as "INT. HOUSE" contain
    // periods. This Base64 alphabet has none, so the key stays a single part. It is plain ASCII,
    // so Latin-1 loses nothing.
    return QString::fromLatin1(
        json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

namespace {

/// The JSON object of an encoded key; nothing for text that is not one.
std::optional<QJsonObject> decodedObject(const QString &encoded)
{
    QString standard = encoded;
    standard.replace(u'-', u'+').replace(u'_', u'/');
    // Restores the padding that encodeKey() leaves off: 10 characters get two "=" to make 12.
    while (standard.size() % 4 != 0)
        standard.append(u'=');
    // Any character beyond Latin-1 becomes "?", which the strict decoder rejects like any other
    // character outside the alphabet.
    const QByteArray::FromBase64Result bytes = QByteArray::fromBase64Encoding(
        standard.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    // Valid JSON that is an array is refused too, since a key is read by member names.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

/// The text digest a key carries; nothing when it has none or one that does not read.
std::optional<quint64> textDigestOf(const QJsonObject &object)
{
    const QJsonValue value = object.value(QStringLiteral("textDigest"));
    if (!value.isString() || value.toString().size() != 16)
        return std::nullopt;
    bool ok = false;
    const quint64 digest = value.toString().toULongLong(&ok, 16);
    return ok ? std::optional<quint64>(digest) : std::nullopt;
}

/// The sketch a key carries as `member`; nothing when it has none or one that does not read as a
/// sketch (more hashes than a sketch keeps, or not in ascending order).
std::optional<SceneLikeness::WordPairs> sketchOf(const QJsonObject &object, const QString &member)
{
    const QJsonValue value = object.value(member);
    if (!value.isString())
        return std::nullopt;
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        value.toString().toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray &bytes = *decoded;
    // Checked before any hash is read, so an overlong or ragged value is refused as a whole and
    // not cut short.
    if (bytes.size() % 4 != 0 || size_t(bytes.size() / 4) > SceneLikeness::sketchSize)
        return std::nullopt;
    SceneLikeness::WordPairs sketch;
    for (qsizetype at = 0; at < bytes.size(); at += 4) {
        quint32 hash = 0;
        // The cast to quint8 keeps a byte of 0x80 or above from being sign-extended over the bits
        // already gathered. Bytes 00 00 01 02 give 258.
        for (qsizetype k = 0; k < 4; ++k)
            hash = hash << 8 | quint8(bytes.at(at + k));
        // Equal neighbours are refused as well, so an accepted sketch holds no duplicates.
        if (!sketch.empty() && hash <= sketch.back())
            return std::nullopt;
        sketch.push_back(hash);
    }
    return sketch;
}

std::optional<SceneKey> keyOf(const QJsonObject &object)
{
    // Turns the exception into an empty result, so a field name with a malformed key is treated
    // like any unknown name.
    try {
        return SceneKey::fromJson(object);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<SceneKey> decodeKey(const QString &encoded)
{
    const std::optional<QJsonObject> object = decodedObject(encoded);
    return object ? keyOf(*object) : std::nullopt;
}

std::optional<Decoded> decode(const QString &fieldName)
{
    // The reviewer's name must match completely, while the other two kinds match by prefix and
    // carry data after it.
    if (fieldName == reviewerFieldName())
        return Decoded::reviewer();
    if (fieldName.startsWith(notePrefix())) {
        const std::optional<QJsonObject> object = decodedObject(fieldName.mid(notePrefix().size()));
        const std::optional<SceneKey> key = object ? keyOf(*object) : std::nullopt;
        // Without a key the note cannot be tied to a scene, so the whole name is refused. A bad
        // digest or sketch only leaves that part out.
        if (!key)
            return std::nullopt;
        return Decoded::scene(*key, SceneTrace{textDigestOf(*object), sketchOf(*object, QStringLiteral("bodySketch")),
                                               sketchOf(*object, QStringLiteral("textSketch")).value_or(
                                                   SceneLikeness::WordPairs())});
    }
    if (fieldName.startsWith(overallPrefix())) {
        const QString slug = fieldName.mid(overallPrefix().size());
        // A slug that is not in the list serves as its own prompt, so the answer is kept: "pace"
        // would come back with the prompt "pace".
        return Decoded::overall(slug, promptBySlug().value(slug, slug));
    }
    return std::nullopt;
}

const QList<OverallPrompt> &overallPrompts()
{
    // The prompt, not the slug, becomes an imported comment's prompt: rewording one makes a new
    // import miss the comments that earlier imports made for it.
    static const QList<OverallPrompt> prompts{
        {QStringLiteral("lands"), QStringLiteral("Overall, the script lands for me (1\u20135).")},
        {QStringLiteral("change"), QStringLiteral("The single most important thing you'd change?")},
        {QStringLiteral("describe"), QStringLiteral("In a sentence or two, how would you describe this script?")},
        {QStringLiteral("anything"),
         QStringLiteral("Anything else \u2014 reactions, notes, questions \u2014 the form didn't ask about?")},
    };
    // The list order is the order on the Overall page. The slugs end up in field names, and the
    // exporter looks for "lands" to draw the scale.
    return prompts;
}

const QHash<QString, QString> &promptBySlug()
{
    // Filled from overallPrompts() once, on first use, so the two cannot differ.
    static const QHash<QString, QString> bySlug = [] {
        QHash<QString, QString> table;
        for (const OverallPrompt &entry : overallPrompts())
            table.insert(entry.slug, entry.prompt);
        return table;
    }();
    return bySlug;
}

} // namespace ReviewField

namespace ReviewLabel {

QString label(const QString &heading, const std::optional<QString> &sceneNumber, int index)
{
    // A number from the script wins over the position. Otherwise the zero-based index is counted
    // from 1, in 64 bits so that adding 1 cannot overflow.
    const QString number = sceneNumber ? *sceneNumber : QString::number(qint64(index) + 1);
    // Done before the prefixes are compared, so lower-case headings match too. "int. kitchen -
    // night" at index 4 without a number becomes "Sc. 5 — KITCHEN".
    QString place = text::uppercased(heading);
    static const QStringList prefixes{QStringLiteral("INT./EXT. "), QStringLiteral("INT/EXT. "),
                                      QStringLiteral("INT. "), QStringLiteral("EXT. "),
                                      QStringLiteral("I/E. ")};
    for (const QString &prefix : prefixes) {
        if (place.startsWith(prefix)) {
            place.remove(0, prefix.size());
            // At most one prefix is removed; whatever follows it belongs to the place.
            break;
        }
    }
    // Cuts at the first " - ", so any later part of the heading goes too. A hyphen without spaces
    // around it stays.
    if (const qsizetype dash = place.indexOf(QStringLiteral(" - ")); dash >= 0)
        place.truncate(dash);
    // Exactly 24 characters stay as they are; 25 become the first 23 and an ellipsis, 24 again.
    if (text::graphemeCount(place) > 24)
        place = firstGraphemes(place, 23) + u'\u2026';
    return QStringLiteral("Sc. ") + number + QStringLiteral(" \u2014 ") + place;
}

} // namespace ReviewLabel

} // namespace tolvex
