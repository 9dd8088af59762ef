#include "core/section_title_shape.h"

#include "core/text.h"

namespace tolvex::detail {

namespace {

/// The code point at `at` and how many UTF-16 units it takes.
std::pair<char32_t, qsizetype> codePointAt(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[at + 1]), 2};
    return {c.unicode(), 1};
}

bool isRomanNumeral(QChar c)
{
    return QStringView(u"IVXLCDM").contains(c);
}

bool isDash(QChar c)
{
    return c == u'-' || c == u'\u2013' || c == u'\u2014';
}

} // namespace

bool isGluedSectionTitle(QStringView line, qsizetype marks)
{
    qsizetype at = marks;
    if (at >= line.size())
        return false;
    // The word: a capital first, letters and their marks after it.
    const auto [first, firstWidth] = codePointAt(line, at);
    if (!QChar::isUpper(first) && !QChar::isTitleCase(first))
        return false;
    at += firstWidth;
    while (at < line.size()) {
        const auto [c, width] = codePointAt(line, at);
        if (!QChar::isLetter(c) && !QChar::isMark(c))
            break;
        at += width;
    }
    // White space, then the number.
    const qsizetype wordEnd = at;
    while (at < line.size() && text::isSpaceOrTab(line[at]))
        ++at;
    if (at == wordEnd || at == line.size())
        return false;
    const qsizetype numberStart = at;
    if (line[at].isDigit()) {
        while (at < line.size() && line[at].isDigit())
            ++at;
    } else {
        while (at < line.size() && isRomanNumeral(line[at]))
            ++at;
    }
    if (at == numberStart || (at < line.size() && line[at].isLetterOrNumber()))
        return false;
    // Nothing more, or a title set off from the number.
    while (at < line.size() && text::isSpaceOrTab(line[at]))
        ++at;
    return at == line.size() || line[at] == u':' || isDash(line[at]);
}

} // namespace tolvex::detail
