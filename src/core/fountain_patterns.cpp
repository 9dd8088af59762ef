#include "core/fountain_patterns.h"

#include "core/line_break.h"
#include "core/text.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace tolvex::detail {

namespace {

// Units below the combining marks never join a neighbour into one character, except "\r\n".
bool isSimpleUnit(QChar c)
{
    return c.unicode() < 0x300;
}

bool isSimpleRun(QStringView text, qsizetype from, qsizetype to)
{
    for (qsizetype i = std::max<qsizetype>(from, 0); i < to && i < text.size(); ++i) {
        if (!isSimpleUnit(text[i]))
            return false;
        if (i > 0 && text[i] == u'\n' && text[i - 1] == u'\r')
            return false;
    }
    return true;
}

} // namespace

std::optional<bool> isKnownWhiteSpace(QChar c)
{
    if (text::isSpaceOrTab(c))
        return true;
    if (c.unicode() > 0x20 && c.unicode() < 0x7F)
        return false;
    return std::nullopt;
}

// Each pattern test first rules out, cheaply, the lines its anchored pattern cannot match; the
// pattern itself then decides, so ICU's notion of white space and line ends still holds.

namespace {

/// Whether the text holds the ASCII letters of `word` (lower case) at `at`, in either case.
bool holdsWordAt(QStringView text, qsizetype at, QStringView word)
{
    if (text.size() - at < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = text[at + i].unicode();
        if ((c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) != word[i].unicode())
            return false;
    }
    return true;
}

} // namespace

bool isFullStop(QChar c)
{
    return c == u'.' || c == u'\uFF0E' || c == u'\u3002';
}

qsizetype headingPrefixLength(QStringView text)
{
    for (const QStringView word : {QStringView(u"int"), QStringView(u"ext"), QStringView(u"est"), QStringView(u"i/e")}) {
        if (!holdsWordAt(text, 0, word))
            continue;
        if (word == u"int") {
            const qsizetype slash = text.size() > 3 && isFullStop(text[3]) ? 4 : 3;
            if (slash < text.size() && text[slash] == u'/' && holdsWordAt(text, slash + 1, u"ext"))
                return slash + 4;
        }
        return 3;
    }
    return 0;
}

bool matchesSceneHeadingPattern(QStringView text)
{
    // A prefix in any case, then a full stop or white space, then the place: "INT. HOUSE",
    // "int. house", "INT HOUSE" and "INT.CABIN.DAY" alike. "INTERCUT", "EXTREME CLOSE UP" and
    // "ESTHER" go on with a letter, and "INT..." with an ellipsis: none of them is a heading.
    if (text.isEmpty())
        return false;
    const char16_t first = text[0].unicode();
    if (first != u'I' && first != u'i' && first != u'E' && first != u'e')
        return false;
    const qsizetype prefix = headingPrefixLength(text);
    if (prefix == 0 || prefix >= text.size())
        return false;
    qsizetype at = prefix;
    if (isFullStop(text[at]))
        ++at;
    else if (!text[at].isSpace())
        return false;
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at < text.size() && !isFullStop(text[at]) && !isLineBreak(text[at].unicode());
}

qsizetype bracketDepth(QStringView text)
{
    qsizetype depth = 0;
    for (const QChar c : text)
        depth += isOpeningBracket(c) ? 1 : isClosingBracket(c) ? -1 : 0;
    return depth;
}

bool containsAsciiCapital(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

bool containsAsciiLowercase(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

bool isBlankLine(QStringView line)
{
    return text::trimmedView(line).isEmpty();
}

bool isForcedSceneHeading(QStringView trimmed)
{
    // A "." forces a heading only when the heading follows it at once: a lone "." and the
    // spaced ellipsis ". . ." (like "...") are punctuation that opens an action line.
    return trimmed.size() >= 2 && trimmed[0] == u'.' && trimmed[1] != u'.' && !trimmed[1].isSpace();
}

bool isUpperCase(QStringView text)
{
    // A lower-case ASCII letter never equals its capital, whatever surrounds it; and a text of
    // ASCII alone changes under upper-casing only in its lower-case letters.
    bool ascii = true;
    for (const QChar c : text) {
        if (c >= u'a' && c <= u'z')
            return false;
        ascii = ascii && c.unicode() < 0x80;
    }
    if (ascii)
        return true;
    const QString original = text.toString();
    return text::canonicallyEqual(original, text::uppercased(original));
}

QStringView dropFirstCharacters(QStringView text, qsizetype count)
{
    if (isSimpleRun(text, 0, count + 1))
        return text.mid(std::min(count, text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype position = 0;
    for (qsizetype n = 0; n < count && position >= 0 && position < text.size(); ++n)
        position = finder.toNextBoundary();
    return position < 0 ? QStringView() : text.mid(position);
}

QStringView dropLastCharacters(QStringView text, qsizetype count)
{
    if (isSimpleRun(text, text.size() - count - 1, text.size()))
        return text.first(std::max<qsizetype>(text.size() - count, 0));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.toEnd();
    qsizetype position = text.size();
    for (qsizetype n = 0; n < count && position > 0; ++n)
        position = finder.toPreviousBoundary();
    return text.first(std::max<qsizetype>(position, 0));
}

} // namespace tolvex::detail
