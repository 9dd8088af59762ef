// Internal: the line patterns and character helpers that the parser and the line classifier share.
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>

namespace tolvex::detail {

/// QStringView::startsWith for a short literal, compared in place: the line tests run on every
/// line of a script, where the library call costs more than the compare.
template <std::size_t N>
[[nodiscard]] constexpr bool startsWithLiteral(QStringView text, const char16_t (&literal)[N])
{
    constexpr qsizetype length = qsizetype(N) - 1;
    if (text.size() < length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        if (text[i].unicode() != literal[i])
            return false;
    }
    return true;
}

/// QStringView::endsWith for a short literal, compared in place.
template <std::size_t N>
[[nodiscard]] constexpr bool endsWithLiteral(QStringView text, const char16_t (&literal)[N])
{
    constexpr qsizetype length = qsizetype(N) - 1;
    return text.size() >= length && startsWithLiteral(text.last(length), literal);
}

/// The text opens with a heading prefix (INT, EXT, EST, I/E, INT/EXT, INT./EXT, in any case),
/// then a full stop or white space, then more: "INT. HOUSE", "int house", "INT.CABIN.DAY". Each
/// "." may also be the ideographic "。" or the fullwidth "．" that Japanese and Chinese input gives.
[[nodiscard]] bool matchesSceneHeadingPattern(QStringView text);
/// "." or the fullwidth and ideographic full stops of Japanese and Chinese input.
[[nodiscard]] bool isFullStop(QChar c);
/// The length of the heading prefix that opens the text (INT, EXT, EST, I/E, INT/EXT or
/// INT./EXT, in any case), or 0.
[[nodiscard]] qsizetype headingPrefixLength(QStringView text);
/// Whether "\\s" matches the character, where that is plain: a space or tab does, printable
/// ASCII does not. nullopt for every other character, which the pattern itself must judge.
[[nodiscard]] std::optional<bool> isKnownWhiteSpace(QChar c);
/// "[A-Z]" found in the text.
[[nodiscard]] bool containsAsciiCapital(QStringView text);

/// "[a-z]" found in the text.
[[nodiscard]] bool containsAsciiLowercase(QStringView text);

/// Empty after removing spaces and tabs.
[[nodiscard]] bool isBlankLine(QStringView line);
/// Starts with "." but not with "..".
[[nodiscard]] bool isForcedSceneHeading(QStringView trimmed);
/// The text equals its full Unicode upper case (under canonical equivalence).
[[nodiscard]] bool isUpperCase(QStringView text);

/// "(" or the fullwidth "（" of CJK input, which opens a parenthetical alike.
[[nodiscard]] constexpr bool isOpeningBracket(QChar c)
{
    return c == u'(' || c == u'\uFF08';
}

/// ")" or the fullwidth "）".
[[nodiscard]] constexpr bool isClosingBracket(QChar c)
{
    return c == u')' || c == u'\uFF09';
}

/// How many more brackets the text opens than it closes, either width counting.
[[nodiscard]] qsizetype bracketDepth(QStringView text);

/// The line that closes the bracket opened on lines[from] (a parenthetical), searching the lines
/// before `to` up to the first blank one; `from` itself when that line closes it or no line does.
template <typename Lines>
[[nodiscard]] qsizetype parentheticalEnd(const Lines &lines, qsizetype from, qsizetype to)
{
    qsizetype depth = bracketDepth(lines[from]);
    if (depth <= 0)
        return from;
    for (qsizetype k = from + 1; k < to && !isBlankLine(lines[k]); ++k) {
        depth += bracketDepth(lines[k]);
        if (depth <= 0)
            return k;
    }
    return from;
}

/// The text without its first `count` user-perceived characters.
[[nodiscard]] QStringView dropFirstCharacters(QStringView text, qsizetype count = 1);
/// The text without its last `count` user-perceived characters.
[[nodiscard]] QStringView dropLastCharacters(QStringView text, qsizetype count = 1);

} // namespace tolvex::detail
