/*
 * Tells directions from spoken words on speech lines that open with a bracket, by counting bracket
 * depth and looking at what a pair encloses. A pair counts as a direction by its letters, which
 * decides both whether a whole line is spoken and where speech starts after the directions. Lines
 * under the first matter too: one function carries the depth down to see whether a bracket ever
 * closes, and another takes the depth still open and finds the words on the closing line.
 */
#include "core/line_shapes/parenthetical_shape.h"

#include "core/fountain_patterns.h"
#include "core/text.h"

#include <algorithm>

namespace tolvex::line_shapes {

namespace {

/// The index of the bracket that closes the one opened at `open`, or -1.
qsizetype matchingClose(QStringView text, qsizetype open)
{
    // Only depth is counted, so a closing bracket of another kind also closes. In "((whispering)"
    // the search from 0 gives -1 and from 1 gives 12. The character at `open` must be an opening
    // bracket, or the loop returns at once.
    qsizetype depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        depth += detail::isOpeningBracket(text[i]) ? 1 : detail::isClosingBracket(text[i]) ? -1 : 0;
        if (depth == 0)
            return i;
    }
    return -1;
}

bool isListMark(QStringView inside)
{
    if (inside.size() == 1)
        return inside[0].unicode() < 0x80 && inside[0].isLetter();
    // "i", "v" and "x" were caught above as single letters.
    static constexpr QStringView numerals[] = {u"ii", u"iii", u"iv", u"vi", u"vii", u"viii", u"ix",
                                               u"II", u"III", u"IV", u"VI", u"VII", u"VIII", u"IX"};
    return std::find(std::begin(numerals), std::end(numerals), inside) != std::end(numerals);
}

bool holdsWords(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

bool holdsDirection(QStringView inside)
{
    inside = inside.trimmed();
    return std::any_of(inside.begin(), inside.end(), [](QChar c) { return c.isLetter(); }) && !isListMark(inside);
}

bool opensWithSpokenBracket(QStringView trimmed)
{
    if (trimmed.isEmpty() || !detail::isOpeningBracket(trimmed.front()))
        return false;
    const qsizetype close = matchingClose(trimmed, 0);
    // "(555) 123-4567." closes at 4 around "555", which has no letter, so the line is spoken.
    return close > 0 && holdsWords(trimmed.mid(close + 1)) && !holdsDirection(trimmed.sliced(1, close - 1));
}

bool readsAsWholeDirection(QStringView trimmed)
{
    return trimmed.size() >= 2 && detail::isOpeningBracket(trimmed.front()) && detail::isClosingBracket(trimmed.back());
}

bool opensWithDoubledBracket(QStringView trimmed)
{
    return trimmed.size() >= 3 && detail::isOpeningBracket(trimmed[0]) && detail::isOpeningBracket(trimmed[1])
        && detail::bracketDepth(trimmed) == 1 && matchingClose(trimmed, 1) > 0;
}

bool closesOnItsLine(QStringView trimmed)
{
    return readsAsWholeDirection(trimmed) || opensWithDoubledBracket(trimmed);
}

bool staysOpen(const QList<QStringView> &lines, qsizetype from, qsizetype to)
{
    // "((whispering)", "((whispering).": a bracket typed twice leaves the count open, not the
    // direction.
    if (closesOnItsLine(text::trimmedView(lines[from])))
        return false;
    qsizetype depth = detail::bracketDepth(lines[from]);
    // The sum stops at the first line that brings it to zero, so brackets opened further down
    // don't count.
    for (qsizetype k = from + 1; depth > 0 && k < to && !detail::isBlankLine(lines[k]); ++k)
        depth += detail::bracketDepth(lines[k]);
    return depth > 0;
}

qsizetype spokenWordsStart(QStringView closing, qsizetype depth)
{
    // The line's own opening bracket typed twice closes where its second one does.
    const bool doubled = depth == 0 && opensWithDoubledBracket(closing);
    qsizetype at = 0;
    if (depth > 0) {
        // The step runs once more after the closing bracket, leaving `at` just past it: 8 for
        // "quietly) Go." at depth 1.
        for (; at < closing.size() && depth > 0; ++at)
            depth += detail::isOpeningBracket(closing[at]) ? 1 : detail::isClosingBracket(closing[at]) ? -1 : 0;
        if (depth > 0)
            return -1;
    }
    // Directions may stand one after another before the words.
    for (;;) {
        while (at < closing.size() && closing[at].isSpace())
            ++at;
        if (at >= closing.size() || !detail::isOpeningBracket(closing[at]))
            break;
        // Matching from the second bracket is for the line's start only; later pairs match from
        // their own.
        const qsizetype close = doubled && at == 0 ? matchingClose(closing, 1) : matchingClose(closing, at);
        if (close < 0)
            return -1;
        // The bracket that opens the line is the direction it is written as, whatever it holds.
        if (at > 0 && !holdsDirection(closing.sliced(at + 1, close - at - 1)))
            return at;
        at = close + 1;
    }
    return holdsWords(closing.mid(at)) ? at : -1;
}

} // namespace tolvex::line_shapes
