#include "app/write/text_search.h"

#include <algorithm>

namespace tolvex::TextSearch {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

bool standsAlone(QStringView text, QStringView query, qsizetype at)
{
    const qsizetype end = at + query.size();
    if (at > 0 && isWordCharacter(query.front()) && isWordCharacter(text.at(at - 1)))
        return false;
    return !(end < text.size() && isWordCharacter(query.back()) && isWordCharacter(text.at(end)));
}

/// The first match starting in [from, text end), or -1.
qsizetype firstFrom(QStringView text, QStringView query, FindOptions options, qsizetype from)
{
    return firstMatchBetween(text, query, options, from, text.size());
}

} // namespace

qsizetype firstMatchBetween(QStringView text, QStringView query, FindOptions options, qsizetype from, qsizetype to)
{
    if (query.isEmpty() || from >= to)
        return -1;
    const Qt::CaseSensitivity sensitivity = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Only a match that starts before `to` is read; whether it stands alone is read in the whole text.
    const QStringView reach = text.first(std::min(text.size(), to + query.size() - 1));
    for (qsizetype found = reach.indexOf(query, from, sensitivity); found >= 0;
         found = reach.indexOf(query, found + 1, sensitivity)) {
        if (!options.wholeWords || standsAlone(text, query, found))
            return found;
    }
    return -1;
}

std::vector<TextRange> matches(QStringView text, QStringView query, FindOptions options)
{
    std::vector<TextRange> found;
    if (query.isEmpty())
        return found;
    for (qsizetype at = firstFrom(text, query, options, 0); at >= 0;
         at = firstFrom(text, query, options, at + query.size()))
        found.push_back({at, query.size()});
    return found;
}

bool isMatch(QStringView text, QStringView query, FindOptions options, const TextRange &range)
{
    if (query.isEmpty() || range.length != query.size() || range.location < 0 || range.end() > text.size())
        return false;
    const Qt::CaseSensitivity sensitivity = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return text.sliced(range.location, range.length).compare(query, sensitivity) == 0
        && (!options.wholeWords || standsAlone(text, query, range.location));
}

std::optional<TextRange> next(QStringView text, QStringView query, FindOptions options, qsizetype from)
{
    if (query.isEmpty())
        return std::nullopt;
    qsizetype found = firstFrom(text, query, options, std::clamp<qsizetype>(from, 0, text.size()));
    if (found < 0)
        found = firstFrom(text, query, options, 0);
    if (found < 0)
        return std::nullopt;
    return TextRange{found, query.size()};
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
