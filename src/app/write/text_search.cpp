#include "app/write/text_search.h"

#include <algorithm>

namespace tolvex::TextSearch {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

bool standsAlone(QStringView text, QStringView query, const TextRange &match)
{
    if (match.location > 0 && isWordCharacter(query.front()) && isWordCharacter(text.at(match.location - 1)))
        return false;
    return !(match.end() < text.size() && isWordCharacter(query.back()) && isWordCharacter(text.at(match.end())));
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

/// The length of the one line break that starts at `at` of `text`: 2 for "\r\n", 1 for any other,
/// 0 where none starts, the "\n" of a "\r\n" included: a match never begins or ends inside one.
qsizetype lineBreakAt(QStringView text, qsizetype at)
{
    if (at >= text.size() || !isLineBreak(text.at(at)))
        return 0;
    if (text.at(at) == u'\r')
        return at + 1 < text.size() && text.at(at + 1) == u'\n' ? 2 : 1;
    return text.at(at) == u'\n' && at > 0 && text.at(at - 1) == u'\r' ? 0 : 1;
}

/// `query` cut at its line breaks ("\r\n" counts as one): the runs of text between them, one
/// more than the breaks.
std::vector<QStringView> linesOf(QStringView query)
{
    std::vector<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < query.size();) {
        const qsizetype length = lineBreakAt(query, at);
        if (length == 0) {
            ++at;
            continue;
        }
        lines.push_back(query.sliced(start, at - start));
        at += length;
        start = at;
    }
    lines.push_back(query.sliced(start));
    return lines;
}

/// The length of the match of the query cut into `lines` that starts at `at`, or -1.
qsizetype matchLengthAt(QStringView text, const std::vector<QStringView> &lines, Qt::CaseSensitivity sensitivity,
                        qsizetype at)
{
    qsizetype end = at;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            const qsizetype lineBreak = lineBreakAt(text, end);
            if (lineBreak == 0)
                return -1;
            end += lineBreak;
        }
        const QStringView line = lines[i];
        if (line.size() > text.size() - end || text.sliced(end, line.size()).compare(line, sensitivity) != 0)
            return -1;
        end += line.size();
    }
    return end - at;
}

/// The first match starting in [from, text end).
std::optional<TextRange> firstFrom(QStringView text, QStringView query, FindOptions options, qsizetype from)
{
    return firstMatchBetween(text, query, options, from, text.size());
}

/// firstMatchBetween for a query of one line: its matches are as long as it is.
std::optional<TextRange> firstOnOneLine(QStringView text, QStringView query, FindOptions options, qsizetype from,
                                        qsizetype to)
{
    const Qt::CaseSensitivity sensitivity = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Only a match that starts before `to` is read; whether it stands alone is read in the whole text.
    const QStringView reach = text.first(std::min(text.size(), to + query.size() - 1));
    for (qsizetype found = reach.indexOf(query, from, sensitivity); found >= 0;
         found = reach.indexOf(query, found + 1, sensitivity)) {
        const TextRange match{found, query.size()};
        if (!options.wholeWords || standsAlone(text, query, match))
            return match;
    }
    return std::nullopt;
}

} // namespace

std::optional<TextRange> firstMatchBetween(QStringView text, QStringView query, FindOptions options, qsizetype from,
                                           qsizetype to)
{
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, text.size());
    if (query.isEmpty() || from >= to)
        return std::nullopt;
    const std::vector<QStringView> lines = linesOf(query);
    if (lines.size() == 1)
        return firstOnOneLine(text, query, options, from, to);
    const Qt::CaseSensitivity sensitivity = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const auto matchAt = [&](qsizetype at) -> std::optional<TextRange> {
        const qsizetype length = matchLengthAt(text, lines, sensitivity, at);
        if (length < 0)
            return std::nullopt;
        const TextRange match{at, length};
        if (options.wholeWords && !standsAlone(text, query, match))
            return std::nullopt;
        return match;
    };
    // The places a match may start: where its first line's text is, or, for a query that begins
    // with a line break, where a line break is.
    const QStringView first = lines.front();
    if (first.isEmpty()) {
        for (qsizetype at = from; at < to; ++at) {
            if (lineBreakAt(text, at) > 0)
                if (const std::optional<TextRange> match = matchAt(at))
                    return match;
        }
        return std::nullopt;
    }
    const QStringView reach = text.first(std::min(text.size(), to + first.size() - 1));
    for (qsizetype found = reach.indexOf(first, from, sensitivity); found >= 0;
         found = reach.indexOf(first, found + 1, sensitivity)) {
        if (const std::optional<TextRange> match = matchAt(found))
            return match;
    }
    return std::nullopt;
}

std::vector<TextRange> matches(QStringView text, QStringView query, FindOptions options)
{
    std::vector<TextRange> found;
    if (query.isEmpty())
        return found;
    for (std::optional<TextRange> match = firstFrom(text, query, options, 0); match;
         match = firstFrom(text, query, options, match->end()))
        found.push_back(*match);
    return found;
}

bool isMatch(QStringView text, QStringView query, FindOptions options, const TextRange &range)
{
    if (query.isEmpty() || range.location < 0 || range.end() > text.size())
        return false;
    const std::optional<TextRange> match = firstMatchBetween(text, query, options, range.location, range.location + 1);
    return match && *match == range;
}

std::optional<TextRange> next(QStringView text, QStringView query, FindOptions options, qsizetype from)
{
    if (query.isEmpty())
        return std::nullopt;
    if (std::optional<TextRange> found = firstFrom(text, query, options, std::clamp<qsizetype>(from, 0, text.size())))
        return found;
    return firstFrom(text, query, options, 0);
}

std::optional<TextRange> previous(QStringView text, QStringView query, FindOptions options, qsizetype before)
{
    const std::vector<TextRange> all = matches(text, query, options);
    if (all.empty())
        return std::nullopt;
    const auto after = std::find_if(all.cbegin(), all.cend(), [&](const TextRange &match) { return match.end() > before; });
    return after == all.cbegin() ? all.back() : *std::prev(after);
}

std::pair<int, int> position(QStringView text, QStringView query, FindOptions options, qsizetype location)
{
    const std::vector<TextRange> all = matches(text, query, options);
    const auto at = std::find_if(all.cbegin(), all.cend(), [&](const TextRange &match) { return match.location == location; });
    return {int(all.size()), at == all.cend() ? 0 : int(at - all.cbegin()) + 1};
}

QString replacementFor(QStringView matched, const QString &replacement, FindOptions options)
{
    if (options.matchCase || replacement.isEmpty())
        return replacement;
    const auto isUpper = [](QChar c) { return c.isUpper() || c.isTitleCase(); };
    const qsizetype capitals = std::count_if(matched.begin(), matched.end(), isUpper);
    const qsizetype smalls = std::count_if(matched.begin(), matched.end(), [](QChar c) { return c.isLower(); });
    if (capitals + smalls == 0)
        return replacement;
    // One capital alone ("I", "A") says no more than a capital first does.
    if (smalls == 0 && capitals > 1)
        return replacement.toUpper();
    const bool ownCapitals =
        std::any_of(replacement.begin() + 1, replacement.end(), [&](QChar c) { return isUpper(c); });
    if (ownCapitals)
        return replacement;
    const auto firstLetter = std::find_if(matched.begin(), matched.end(), [](QChar c) { return c.isLetter(); });
    if (isUpper(*firstLetter))
        return replacement.left(1).toUpper() + replacement.mid(1);
    return smalls > 0 && capitals == 0 ? replacement.toLower() : replacement;
}

} // namespace tolvex::TextSearch
