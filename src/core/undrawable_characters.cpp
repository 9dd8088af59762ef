/*
 * Finds the characters of a text that would come out as the missing-glyph box, by laying each one
 * out alone and looking for glyph 0. The scan walks the text by code point and asks once per
 * distinct non-ASCII character. That question is settled at once for inkless characters and
 * otherwise goes to a process-wide cache behind a mutex before a layout is paid for. The resulting
 * records keep the order of first occurrence and are turned into a readable list by their Unicode
 * names.
 */
#include "core/undrawable_characters.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTextLayout>

#include <unicode/uchar.h>

namespace tolvex {

namespace {

/// Characters that put no ink on paper: nothing to draw, nothing to miss.
bool drawsNoInk(char32_t codePoint)
{
    const auto c = UChar32(codePoint);
    if (u_isUWhiteSpace(c))
        return true;
    switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
        return true;
    default:
        return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)
               || u_hasBinaryProperty(c, UCHAR_VARIATION_SELECTOR);
    }
}

/// Lays the character out as a page would and looks for glyph 0, the font's missing-glyph box,
/// which the font system uses when neither the font nor any fallback has the character.
bool layoutFindsGlyph(char32_t codePoint, const QFont &font)
{
    QTextLayout layout(QString::fromUcs4(&codePoint, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty())
        return false;
    for (const QGlyphRun &run : runs) {
        // One character can be shaped into several glyphs; a single glyph 0 among them is enough
        // to fail it.
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0)
                return false;
        }
    }
    return true;
}

} // namespace

QString UndrawableCharacter::name() const
{
    // Pads to at least four hex digits: 0xE9 gives "U+00E9", while 0x1F600 keeps its five.
    const QString code = QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QChar(u'0')).toUpper();
    char buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_charName(UChar32(codePoint), U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &status);
    // ICU reports length 0 for a character without a name, so success alone is not enough; those
    // fall through to their category.
    if (U_SUCCESS(status) && length > 0)
        return code + u' ' + QString::fromLatin1(buffer, length);
    switch (u_charType(UChar32(codePoint))) {
    case U_PRIVATE_USE_CHAR: return code + QStringLiteral(" PRIVATE USE CHARACTER");
    case U_UNASSIGNED: return code + QStringLiteral(" UNASSIGNED CHARACTER");
    default: return code;
    }
}

bool UndrawableCharacters::isDrawable(char32_t codePoint, const QFont &font)
{
    if (drawsNoInk(codePoint))
        return true;
    // Returns before the cache is touched, so this answer is not remembered once a graphical
    // application exists.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    static QMutex mutex;
    static QHash<QString, QHash<char32_t, bool>> known;   // by font, then character
    const QString fontKey = font.key();
    {
        const QMutexLocker lock(&mutex);
        const auto byFont = known.constFind(fontKey);
        if (byFont != known.cend()) {
            const auto answer = byFont->constFind(codePoint);
            if (answer != byFont->cend())
                return *answer;
        }
    }
    // Laid out with the mutex released, so a slow layout does not hold up other threads. Two
    // threads may both work out the same character; the second insert merely replaces the first.
    const bool drawable = layoutFindsGlyph(codePoint, font);
    const QMutexLocker lock(&mutex);
    known[fontKey].insert(codePoint, drawable);
    return drawable;
}

std::vector<UndrawableCharacter> UndrawableCharacters::find(QStringView text, const QFont &font)
{
    std::vector<UndrawableCharacter> found;
    QHash<char32_t, std::size_t> indexOf;
    QHash<char32_t, bool> checked;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype start = at;
        char32_t codePoint = text.at(at).unicode();
        // A surrogate pair is one character of two code units. An unpaired surrogate goes on alone
        // and counts as drawable, since drawsNoInk accepts it.
        if (QChar::isHighSurrogate(codePoint) && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
            at += 2;
        } else {
            ++at;
        }
        // Plain ASCII is always in the body font's fallback chain; skip the look-up.
        if (codePoint < 0x80)
            continue;
        auto seen = checked.constFind(codePoint);
        if (seen == checked.cend())
            seen = checked.insert(codePoint, isDrawable(codePoint, font));
        if (*seen)
            continue;
        // Holds positions in the vector rather than pointers, which would dangle when it grows.
        const auto existing = indexOf.constFind(codePoint);
        if (existing != indexOf.cend()) {
            ++found.at(*existing).count;
            continue;
        }
        indexOf.insert(codePoint, found.size());
        found.push_back({codePoint, 1, start});
    }
    return found;
}

QString UndrawableCharacters::listed(const std::vector<UndrawableCharacter> &characters, int limit)
{
    QStringList names;
    for (const UndrawableCharacter &character : characters) {
        if (names.size() == limit)
            break;
        names << character.name();
    }
    QString text = names.join(QStringLiteral(", "));
    // With eight characters and a limit of five, rest is 3 and the text ends in "and 3 more".
    const qsizetype rest = qsizetype(characters.size()) - names.size();
    if (rest > 0)
        text += QStringLiteral(" and %1 more").arg(rest);
    return text;
}

} // namespace tolvex
