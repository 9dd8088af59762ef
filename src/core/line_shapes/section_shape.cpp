#include "core/line_shapes/section_shape.h"

#include "core/fountain_patterns.h"
#include "core/line_break.h"
#include "core/regex.h"
#include "core/text.h"

#include <QList>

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

/// The small words a title keeps in lower case between its capitals ("Book of the Dead",
/// "Chronique de la ville", "Herr der Ringe").
constexpr QStringView kTitleSmallWords[] = {
    u"a",  u"an", u"and", u"as",  u"at",  u"by",  u"for", u"from", u"in",  u"into", u"of",  u"on",
    u"or", u"the", u"to", u"with", u"de", u"del", u"des", u"du",   u"la",  u"le",   u"les", u"et",
    u"y",  u"el", u"los", u"las", u"der", u"die", u"das", u"und",  u"von", u"zu",   u"di",  u"e",
};

/// The words after the first run on as a sentence does rather than naming a part: two or more
/// of them open in lower case and are none of a title's small words ("#Halloween lights cover
/// the porch", where "#Book of Shadows" and "#Halloween night" name their part).
bool runsOnAsASentence(QStringView words)
{
    int lowerWords = 0;
    for (const QStringView word : words.split(u' ', Qt::SkipEmptyParts).mid(1)) {
        if (!QChar::isLower(codePointAt(word, 0).first))
            continue;
        if (std::none_of(std::begin(kTitleSmallWords), std::end(kTitleSmallWords),
                         [&](QStringView small) { return word == small; }))
            ++lowerWords;
    }
    return lowerWords >= 2;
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
        return !readsAsSentence(line) && (!QChar::isLower(first) || isOneWord(line.mid(run)))
            && !runsOnAsASentence(line.mid(run));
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
