#include "core/line_shapes/scene_heading_shape.h"

#include "core/fountain_notes.h"
#include "core/fountain_patterns.h"
#include "core/line_shapes/section_shape.h"

#include <QString>

#include <algorithm>

namespace tolvex::line_shapes {

namespace {

bool isDash(QChar c)
{
    return c == u'-' || c == u'\u2013' || c == u'\u2014';
}

/// "#12A#" ends the text, as a scene number does.
bool endsInSceneNumber(QStringView text)
{
    if (!text.endsWith(u'#'))
        return false;
    const qsizetype open = text.first(text.size() - 1).lastIndexOf(u'#');
    return open >= 0 && open + 1 < text.size() - 1;
}

/// "house - night", "KITCHEN – DAY": a place, a dash set off by spaces, then a time of day of a
/// few words without sentence punctuation. A sentence rarely ends in such a tail.
bool endsInPlaceAndTime(QStringView rest)
{
    qsizetype dash = -1;
    for (qsizetype i = rest.size() - 2; i > 0; --i) {
        if (isDash(rest[i]) && rest[i - 1] == u' ' && rest[i + 1] == u' ') {
            dash = i;
            break;
        }
    }
    if (dash < 0)
        return false;
    const QStringView time = rest.mid(dash + 2).trimmed();
    if (time.isEmpty() || time.count(u' ') > 2)
        return false;
    return std::all_of(time.begin(), time.end(), [](QChar c) { return c.isLetter() || c == u' ' || c == u'/'; });
}

/// "Affairs called twice.": a word in capitals (a name, the "Affairs" of "Int. Affairs") that a
/// sentence goes on from in lower case to its full stop, where a place written in mixed case
/// stops without one ("Affairs Office", "Kitchen").
bool opensSentenceWithName(QStringView rest)
{
    if (!rest.front().isUpper() || !readsAsSentence(rest))
        return false;
    const qsizetype space = rest.indexOf(u' ');
    if (space < 0)
        return false;
    const QStringView second = rest.mid(space).trimmed();
    return !second.isEmpty() && second.front().isLower();
}

} // namespace

bool holdsLowerCase(QStringView text)
{
    const auto lower = [](QStringView part) {
        return std::any_of(part.begin(), part.end(), [](QChar c) { return c.isLower(); });
    };
    if (!lower(text))
        return false;
    if (!text.contains(u"[["))
        return true;
    return lower(FountainNotes::removed(text.toString()));
}

HeadingReading readSceneHeading(QStringView trimmed)
{
    if (!mayOpenSceneHeading(trimmed))
        return HeadingReading::none;
    if (detail::isForcedSceneHeading(trimmed))
        return HeadingReading::firm;
    if (!detail::matchesSceneHeadingPattern(trimmed))
        return HeadingReading::none;
    const qsizetype prefix = detail::headingPrefixLength(trimmed);
    const bool fullStop = detail::isFullStop(trimmed[prefix]);
    const QStringView rest = trimmed.mid(prefix + 1).trimmed();
    // "Est. 1887": the abbreviation of "established" before a year, in any case.
    if (trimmed.first(prefix).compare(u"est", Qt::CaseInsensitive) == 0 && rest.front().isDigit())
        return HeadingReading::none;
    if (!holdsLowerCase(trimmed))
        return HeadingReading::firm;
    if (endsInSceneNumber(rest) || endsInPlaceAndTime(rest))
        return HeadingReading::firm;
    // A place opens with a letter; "Ext. 4512 rings twice." is a telephone extension.
    if (fullStop && !rest.front().isDigit())
        return HeadingReading::firm;
    // A prefix in capitals is typed as one; in lower case without its full stop it is a word.
    return holdsLowerCase(trimmed.first(prefix)) ? HeadingReading::none : HeadingReading::setOff;
}

bool opensProseAfterHeadingWord(QStringView trimmed)
{
    if (!mayOpenSceneHeading(trimmed) || detail::isForcedSceneHeading(trimmed)
        || !detail::matchesSceneHeadingPattern(trimmed))
        return false;
    const qsizetype prefix = detail::headingPrefixLength(trimmed);
    if (!detail::isFullStop(trimmed[prefix]))
        return false;
    const QStringView rest = trimmed.mid(prefix + 1).trimmed();
    if (rest.isEmpty() || (!rest.front().isLower() && !opensSentenceWithName(rest)))
        return false;
    return !endsInSceneNumber(rest) && !endsInPlaceAndTime(rest);
}

} // namespace tolvex::line_shapes
