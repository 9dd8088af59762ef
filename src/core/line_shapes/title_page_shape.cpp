#include "core/line_shapes/title_page_shape.h"

#include "core/fountain_notes.h"
#include "core/fountain_patterns.h"
#include "core/line_shapes/boneyard_shape.h"
#include "core/line_shapes/cue_shape.h"
#include "core/line_shapes/scene_heading_shape.h"
#include "core/line_shapes/title_key_shape.h"
#include "core/line_shapes/transition_shape.h"
#include "core/text.h"
#include "core/title_page_info.h"

#include <algorithm>
#include <iterator>


namespace tolvex::line_shapes {

using detail::isBlankLine;

namespace {

bool startsWithSpaceOrTab(QStringView line)
{
    return !line.isEmpty() && text::isSpaceOrTab(line[0]);
}

/// Names that end in an abbreviation's full stop: the last word of a credit ("Peter Stone Jr.").
constexpr QStringView kAbbreviations[] = {u"Jr", u"Sr", u"Inc", u"Ltd", u"Co", u"Corp", u"Bros"};

/// The line ends a sentence with a full stop ("BLACK SCREEN.", "暗転。"), not an initial or an
/// abbreviation ("J.", "Ph.D.", "Jr.") nor an ellipsis.
bool endsInFullStop(QStringView t)
{
    if (t.endsWith(u'\u3002') || t.endsWith(u'\uFF0E'))
        return true;
    if (!t.endsWith(u'.') || t.endsWith(u".."))
        return false;
    const QStringView word = t.chopped(1).mid(t.chopped(1).lastIndexOf(u' ') + 1);
    if (word.size() < 2 || word.contains(u'.'))
        return false;
    return std::none_of(std::begin(kAbbreviations), std::end(kAbbreviations),
                        [&](QStringView abbreviation) { return word == abbreviation; });
}

/// What the keys of a group of entries say of the block: only a key the page names makes it a
/// title page, and a key that names a date alone ("Date : 1920") does so only among keys the
/// page names, as a story's place and time are keyed alike ("Lieu : Paris" / "Date : 1920").
struct GroupKeys
{
    bool pageKey = false;   ///< a key the page names, a date alone aside
    bool dateKey = false;   ///< a key that names a date alone
    bool ownKey = false;    ///< a key of the writer's own words

    void add(const QString &key)
    {
        if (!TitlePageInfo::isNamedKey(key))
            ownKey = true;
        else if (TitlePageInfo::namesOnlyADate(key))
            dateKey = true;
        else
            pageKey = true;
    }

    [[nodiscard]] bool namePage() const { return pageKey || (dateKey && !ownKey); }
};

} // namespace

bool opensWithTitlePage(const TitleLines &lines)
{
    const qsizetype first = firstTitleLine(lines);
    return first >= 0 && lastTitleGroup(lines, first) >= 0;
}

qsizetype firstTitleLine(const TitleLines &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isBlankLine(lines[i]))
            continue;
        const qsizetype hidden = hiddenLinesEnd(lines, i);
        if (hidden < 0)
            return i;
        i = hidden - 1;
    }
    return -1;
}

qsizetype hiddenLinesEnd(const TitleLines &lines, qsizetype index)
{
    const QStringView t = text::trimmedView(lines[index]);
    if (FountainNotes::isWholeNote(t))
        return index + 1;
    if (t.startsWith(u"[[")) {
        // A note run on over lines, with nothing after its closing brackets.
        const qsizetype last = FountainNotes::closingLine(lines, index, lines.size());
        return last >= 0 && text::trimmedView(lines[last]).endsWith(u"]]")
                ? last + 1
                : -1;
    }
    if (!t.startsWith(u"/*"))
        return -1;
    // A boneyard, on its line or over several, with nothing after its closing mark.
    int depth = 1;
    QStringView rest = t.mid(2);
    for (qsizetype k = index;;) {
        const qsizetype end = boneyardEnd(rest, 0, depth);
        if (end >= 0)
            return text::trimmedView(rest.mid(end)).isEmpty() ? k + 1 : -1;
        if (++k >= lines.size())
            return -1;
        rest = lines[k];
    }
}

qsizetype lastTitleGroup(const TitleLines &lines, qsizetype first)
{
    qsizetype last = -1;
    qsizetype group = first;
    while (group >= 0 && isTitlePageStart(lines, group)) {
        GroupKeys keys;
        const qsizetype groupIndent = indentedKeyValueMatch(lines[group])->indent;
        qsizetype k = group;
        for (; k < lines.size(); ++k) {
            const QStringView line = lines[k];
            if (isEmptyValueLine(lines, k))
                continue;
            if (isBlankLine(line))
                break;
            if (const auto match = indentedKeyValueMatch(line)) {
                // A key line indented under another is a line of its value ("Contact:" over
                // "    Agent: Jo"), not a key of the group.
                if (match->indent <= groupIndent)
                    keys.add(match->entry.key.toString());
                continue;
            }
            if (opensIndented(line) || continuesTitleValue(lines, k))
                continue;
            if (!isTitleMatter(line))
                break;
        }
        if (keys.namePage())
            last = group;
        if (k < lines.size() && !isBlankLine(lines[k]))
            return last;   // a line of script ends the block
        // Plain lines that end a group stay the script's unless a later group carries them, and
        // so do groups of plain lines between the page's groups ("Based on a story by" set off
        // between the author and the date). A line of action among them ("BLACK SCREEN.") is
        // the script's opening, and the page ends above it.
        group = k < lines.size() ? nextNonBlankLine(lines, k) : -1;
        while (last >= 0 && group >= 0 && !isTitlePageStart(lines, group)) {
            k = plainGroupEnd(lines, group);
            if (k < lines.size() && !isBlankLine(lines[k]))
                return last;
            group = k < lines.size() ? nextNonBlankLine(lines, k) : -1;
        }
    }
    return last;
}

qsizetype plainGroupEnd(const TitleLines &lines, qsizetype group)
{
    qsizetype k = group;
    while (k < lines.size() && !isBlankLine(lines[k]) && (opensIndented(lines[k]) || isTitleMatter(lines[k])))
        ++k;
    return k;
}

bool isTitlePageStart(const TitleLines &lines, qsizetype index)
{
    if (index < 0 || index >= lines.size())
        return false;
    const QStringView line = lines[index];
    const auto match = indentedKeyValueMatch(line);
    if (!match)
        return false;
    if (!isBlankLine(match->entry.value))
        return true;
    // A key left empty on purpose, held open by a line of spaces (as Fountain holds an element
    // open), opens the block even when nothing else follows; a transition such as "FADE IN:"
    // above a stray line of spaces stays a transition.
    if (index + 1 < lines.size() && !lines[index + 1].isEmpty() && isBlankLine(lines[index + 1])
        && !readsAsTransition(line))
        return true;
    if (index + 1 < lines.size() && isPlainTitleLine(lines[index + 1]) && opensValueBelow(line))
        return true;
    const qsizetype next = nextNonBlankLine(lines, index + 1);
    if (next < 0)
        return false;
    return startsWithSpaceOrTab(lines[next]) || indentedKeyValueMatch(lines[next]).has_value();
}

bool opensValueBelow(QStringView line)
{
    const auto match = indentedKeyValueMatch(line);
    return match && isBlankLine(match->entry.value) && TitlePageInfo::isNamedKey(match->entry.key.toString());
}

bool continuesTitleValue(const TitleLines &lines, qsizetype index)
{
    if (index <= 0 || index >= lines.size())
        return false;
    const auto plainLine = [&](qsizetype k) { return isPlainTitleLine(lines[k]); };
    if (!plainLine(index))
        return false;
    // Up to the key line or the value lines above it...
    qsizetype above = index - 1;
    while (above >= 0 && plainLine(above))
        --above;
    if (above < 0 || isBlankLine(lines[above]))
        return false;
    // ...a key the page names, left empty for the lines under it ("Contact:" over an address):
    if (opensValueBelow(lines[above]))
        return true;
    // ...and down to a key line or an indented line of a value below, with nothing but such
    // lines between: a "!" set between two lines of a value belongs to it, as it stands.
    for (qsizetype k = index + 1; k < lines.size(); ++k) {
        if (plainLine(k))
            continue;
        return !isBlankLine(lines[k]) && (startsWithSpaceOrTab(lines[k]) || keyValueMatch(lines[k]).has_value());
    }
    return false;
}

bool isEmptyValueLine(const TitleLines &lines, qsizetype index)
{
    const auto isSpacesOnly = [&](qsizetype i) { return !lines[i].isEmpty() && isBlankLine(lines[i]); };
    if (index < 0 || index >= lines.size() || !isSpacesOnly(index))
        return false;
    qsizetype next = index + 1;
    while (next < lines.size() && isSpacesOnly(next))
        ++next;
    return next < lines.size() && !isBlankLine(lines[next]) && startsWithSpaceOrTab(lines[next]);
}

bool opensIndented(QStringView line)
{
    return !line.isEmpty() && line[0].isSpace();
}

bool isPlainTitleLine(QStringView line)
{
    return !isBlankLine(line) && !startsWithSpaceOrTab(line) && !keyValueMatch(line)
        && !readsAsSceneHeading(text::trimmedView(line)) && !readsAsTransition(line);
}

bool readsAsOpeningAction(QStringView line)
{
    const QStringView t = text::trimmedView(line);
    if (t.isEmpty())
        return false;
    if (endsInFullStop(t))
        return true;
    // A shot in capitals ("CLOSE ON THE PHONE", "ANGLE ON THE DOOR"); a name a comma parts from
    // the next is a credit's ("JANE DOE,").
    return !t.endsWith(u',') && !holdsLowerCase(t) && detail::isUpperCase(t) && readsAsShot(t);
}

bool isTitleMatter(QStringView line)
{
    return isPlainTitleLine(line) && !readsAsOpeningAction(line);
}

qsizetype nextNonBlankLine(const TitleLines &lines, qsizetype from)
{
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (!isBlankLine(lines[i]))
            return i;
    }
    return -1;
}

} // namespace tolvex::line_shapes
