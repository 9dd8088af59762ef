#include "core/fountain_patterns.h"

#include "core/regex.h"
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

/// Whether "\\s" matches the character, where that is plain: a space or tab does, printable
/// ASCII does not. nullopt for every other character, which the pattern itself must judge.
std::optional<bool> isKnownWhiteSpace(QChar c)
{
    if (text::isSpaceOrTab(c))
        return true;
    if (c.unicode() > 0x20 && c.unicode() < 0x7F)
        return false;
    return std::nullopt;
}

} // namespace

// Each pattern test first rules out, cheaply, the lines its anchored pattern cannot match; the
// pattern itself then decides, so ICU's notion of white space and line ends still holds.

bool matchesSceneHeadingPattern(QStringView text)
{
    // Every opening starts with one of these four, so any other line is spared the rest.
    if (!startsWithLiteral(text, u"INT") && !startsWithLiteral(text, u"EXT") && !startsWithLiteral(text, u"EST")
        && !startsWithLiteral(text, u"I/E"))
        return false;
    // The pattern matches when one of its openings is followed by white space and then by any
    // character but a line end. Where that white space is a space or tab and the next character
    // is printable ASCII, the answer is known; where the opening is followed by printable ASCII
    // that is not a space, that opening fails. Only the lines neither rule settles go through
    // the pattern, which keeps ICU's reading of white space and line ends.
    static constexpr QStringView openings[] = {
        u"INT./EXT.", u"INT./EXT", u"INT/EXT.", u"INT/EXT", u"INT.", u"INT",
        u"EXT.",      u"EXT",      u"EST.",     u"EST",     u"I/E.", u"I/E",
    };
    const auto isPrintableAscii = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; };
    bool unsettled = false;
    for (const QStringView opening : openings) {
        if (text.size() < opening.size() || !std::equal(opening.begin(), opening.end(), text.begin()))
            continue;
        const qsizetype after = opening.size();
        if (after >= text.size())
            continue;
        const QChar next = text[after];
        if (text::isSpaceOrTab(next)) {
            if (after + 1 < text.size() && isPrintableAscii(text[after + 1]))
                return true;
            unsettled = true;
        } else if (!isPrintableAscii(next)) {
            unsettled = true;
        }
    }
    if (!unsettled)
        return false;
    static const Regex pattern(u"^(INT[.\uFF0E\u3002]?/EXT[.\uFF0E\u3002]?|INT[.\uFF0E\u3002]?|EXT[.\uFF0E\u3002]?"
                               u"|EST[.\uFF0E\u3002]?|I/E[.\uFF0E\u3002]?)\\s+.+");
    return pattern.contains(text);
}

bool matchesSectionTest(QStringView line)
{
    if (line.isEmpty() || line[0] != u'#')
        return false;
    qsizetype run = 1;
    while (run < line.size() && line[run] == u'#')
        ++run;
    if (run == line.size())
        return false;
    if (const auto white = isKnownWhiteSpace(line[run]))
        return *white;
    static const Regex pattern(u"^#+\\s");
    return pattern.contains(line);
}

bool matchesSynopsisTest(QStringView line)
{
    if (line.size() < 2 || line[0] != u'=')
        return false;
    if (const auto white = isKnownWhiteSpace(line[1]))
        return *white;
    static const Regex pattern(u"^=\\s");
    return pattern.contains(line);
}

bool matchesPageBreakTest(QStringView text)
{
    if (!startsWithLiteral(text, u"==="))
        return false;
    static const Regex pattern(u"^={3,}$");
    return pattern.contains(text);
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
