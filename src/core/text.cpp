#include "core/text.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace tolvex::text {

QString trimmed(QStringView s)
{
    return trimmedView(s).toString();
}

namespace {

/// Maps ASCII letters from [first, last] by `offset` when the whole text is ASCII; nullopt
/// otherwise. Script text is nearly always ASCII, and every keystroke re-cases whole scenes, so
/// this path skips the general Unicode tables (whose result it matches exactly). Both loops are
/// free of branches on the text so that they vectorise.
std::optional<QString> asciiCased(const QString &s, char16_t first, char16_t last, int offset)
{
    const char16_t *data = reinterpret_cast<const char16_t *>(s.constData());
    const qsizetype size = s.size();
    const unsigned span = unsigned(last - first);
    char16_t bits = 0;
    bool anyToChange = false;
    for (qsizetype i = 0; i < size; ++i) {
        bits |= data[i];
        anyToChange |= unsigned(data[i] - first) <= span;
    }
    if (bits >= 0x80)
        return std::nullopt;
    if (!anyToChange)
        return s;
    QString result(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char16_t(data[i] + (unsigned(data[i] - first) <= span ? offset : 0));
    return result;
}

} // namespace

QString uppercased(const QString &s)
{
    if (auto ascii = asciiCased(s, u'a', u'z', -32))
        return *std::move(ascii);
    // QString::toUpper applies the full (special-casing) mappings, so "ß" becomes "SS".
    return s.toUpper();
}

bool asciiUppercasedInto(QStringView s, char16_t *out)
{
    const char16_t *data = s.utf16();
    char16_t bits = 0;
    // Free of branches on the text, so that it vectorises.
    for (qsizetype i = 0; i < s.size(); ++i) {
        bits |= data[i];
        out[i] = char16_t(data[i] - (unsigned(data[i] - u'a') <= 25u ? 32 : 0));
    }
    return bits < 0x80;
}

QString lowercased(const QString &s)
{
    if (auto ascii = asciiCased(s, u'A', u'Z', 32))
        return *std::move(ascii);
    return s.toLower();
}

QString canonical(const QString &s)
{
    if (s.isEmpty())
        return s;
    return s.normalized(QString::NormalizationForm_C);
}

bool canonicallyEqual(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // Only texts beyond Latin-1 can differ in form yet be canonically equal.
    return canonical(a) == canonical(b);
}

int compareCanonical(const QString &a, const QString &b)
{
    const QString ca = canonical(a);
    const QString cb = canonical(b);
    // Compare by code point, not by UTF-16 unit, so supplementary characters sort after U+FFFF.
    const icu::UnicodeString ua(false, reinterpret_cast<const UChar *>(ca.utf16()), int32_t(ca.size()));
    const icu::UnicodeString ub(false, reinterpret_cast<const UChar *>(cb.utf16()), int32_t(cb.size()));
    return ua.compareCodePointOrder(ub);
}

qsizetype graphemeCount(const QString &s)
{
    if (s.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool isBlank(QStringView s)
{
    for (QChar c : s) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

bool isOfScriptWithoutSpaces(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar:
    case QChar::Script_Tibetan:
        return true;
    default:
        return false;
    }
}

std::pair<char32_t, qsizetype> codePointAt(QStringView text, qsizetype index)
{
    const QChar first = text[index];
    if (first.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(first, text[index + 1]), 2};
    return {first.unicode(), 1};
}

QString copyWithRoomToGrow(QStringView s)
{
    QString copy;
    copy.reserve(s.size() + std::max<qsizetype>(4096, s.size() / 32));
    copy.append(s);
    return copy;
}

QString copiedInto(QString buffer, QStringView s)
{
    if (!buffer.isDetached() || buffer.capacity() < s.size())
        return copyWithRoomToGrow(s);
    buffer.resize(s.size());
    std::copy(s.utf16(), s.utf16() + s.size(), reinterpret_cast<char16_t *>(buffer.data()));
    return buffer;
}

} // namespace tolvex::text
