#include "core/line_shapes/section_shape.h"

#include "core/fountain_patterns.h"
#include "core/line_break.h"
#include "core/regex.h"
#include "core/text.h"

#include <algorithm>
#include <utility>

namespace tolvex::line_shapes {

namespace {

using text::codePointAt;

bool isRomanNumeral(QChar c)
{
    return QStringView(u"IVXLCDM").contains(c);
}

bool isDash(QChar c)
{
    return c == u'-' || c == u'\u2013' || c == u'\u2014';
}

} // namespace

bool readsAsSection(QStringView line)
{
    if (line.isEmpty() || line[0] != u'#')
        return false;
    qsizetype run = 1;
    while (run < line.size() && line[run] == u'#')
        ++run;
    if (run == line.size())
        return false;
    if (const auto white = detail::isKnownWhiteSpace(line[run]); white && *white)
        return true;
    // "##Notes": a hashtag has one mark, so two or more set a section whatever follows them.
    if (run >= 2)
        return !isLineBreak(line[run].unicode());
    // "#Acte 1" and "#Prologue" are sections as much as "# Acte 1"; "#1", "#5 bus" and a
    // hashtag opening a sentence stay text.
    if (isGluedSectionTitle(line, run) || isGluedSectionWord(line, run))
        return true;
    if (detail::isKnownWhiteSpace(line[run]).has_value())
        return false;
    static const Regex pattern(u"^#+\\s");
    return pattern.contains(line);
}

bool isGluedSectionWord(QStringView line, qsizetype marks)
{
    if (marks >= line.size() || !QChar::isLetter(codePointAt(line, marks).first))
        return false;
    const QStringView word = text::trimmedView(line.mid(marks));
    return std::none_of(word.begin(), word.end(), [](QChar c) { return c.isSpace(); });
}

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

std::optional<SectionReading> readSection(QStringView line)
{
    // "#"s, a space or tab (or a capital right after the marks), then a title that holds no
    // line break: no need for the pattern.
    const qsizetype level = std::find_if(line.begin(), line.end(), [](QChar c) { return c != u'#'; }) - line.begin();
    const bool glued = level < line.size() && !line[level].isSpace();
    const QStringView title = line.sliced(std::min(level + (glued ? 0 : 1), line.size()));
    if (level < line.size() && (glued || text::isSpaceOrTab(line[level]))
        && std::none_of(title.begin(), title.end(), [](QChar c) { return isLineBreak(c.unicode()); })) {
        return SectionReading{int(level), title.toString()};
    }
    static const Regex parts(u"^(#+)\\s(.*)$");
    if (const auto match = parts.firstMatch(line))
        return SectionReading{int(match->groups[0].second - match->groups[0].first), match->captured(line, 2)};
    return std::nullopt;
}

} // namespace tolvex::line_shapes
