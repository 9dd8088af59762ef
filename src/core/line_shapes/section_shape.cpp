#include "core/line_shapes/section_shape.h"

#include "core/fountain_patterns.h"
#include "core/line_break.h"
#include "core/regex.h"
#include "core/text.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tolvex::line_shapes {

using text::codePointAt;

namespace {

bool isOneWord(QStringView text)
{
    const QStringView word = text::trimmedView(text);
    return std::none_of(word.begin(), word.end(), [](QChar c) { return c.isSpace(); });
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
    // "#Book One", "#Acte 1" and "#Prologue" are sections as much as "# Book One"; a number
    // ("#1", "#5 bus pulls up."), words in lower case ("#hashtag trending") and a hashtag
    // opening a sentence stay text.
    if (const char32_t first = codePointAt(line, run).first; QChar::isLetter(first))
        return !readsAsSentence(line) && (!QChar::isLower(first) || isOneWord(line.mid(run)));
    if (detail::isKnownWhiteSpace(line[run]).has_value())
        return false;
    static const Regex pattern(u"^#+\\s");
    return pattern.contains(line);
}

bool readsAsSentence(QStringView line)
{
    const QStringView t = text::trimmedView(line);
    if (t.isEmpty())
        return false;
    static constexpr char16_t sentenceEnds[] = {u'.', u'!', u'?', u'\u2026', u'\u3002', u'\uFF01', u'\uFF1F'};
    return std::find(std::begin(sentenceEnds), std::end(sentenceEnds), t.back().unicode()) != std::end(sentenceEnds);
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
