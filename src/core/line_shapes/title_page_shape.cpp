#include "core/line_shapes/title_page_shape.h"

#include "core/fountain_notes.h"
#include "core/fountain_patterns.h"
#include "core/line_shapes/scene_heading_shape.h"
#include "core/line_shapes/title_key_shape.h"
#include "core/line_shapes/transition_shape.h"
#include "core/text.h"
#include "core/title_page_info.h"


namespace tolvex::line_shapes {

using detail::isBlankLine;

namespace {

bool startsWithSpaceOrTab(QStringView line)
{
    return !line.isEmpty() && text::isSpaceOrTab(line[0]);
}

} // namespace

bool opensWithTitlePage(const TitleLines &lines)
{
    const qsizetype first = firstTitleLine(lines);
    return first >= 0 && lastTitleGroup(lines, first) >= 0;
}

qsizetype firstTitleLine(const TitleLines &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isBlankLine(lines[i]) && !FountainNotes::isWholeNote(text::trimmedView(lines[i])))
            return i;
    }
    return -1;
}

qsizetype lastTitleGroup(const TitleLines &lines, qsizetype first)
{
    qsizetype last = -1;
    qsizetype group = first;
    while (group >= 0 && isTitlePageStart(lines, group)) {
        bool named = false;
        qsizetype k = group;
        for (; k < lines.size(); ++k) {
            const QStringView line = lines[k];
            if (isEmptyValueLine(lines, k))
                continue;
            if (isBlankLine(line))
                break;
            if (const auto match = indentedKeyValueMatch(line)) {
                named = named || TitlePageInfo::isNamedKey(match->entry.key.toString());
                continue;
            }
            if (opensIndented(line) || continuesTitleValue(lines, k))
                continue;
            if (!isPlainTitleLine(line))
                break;
        }
        if (named)
            last = group;
        if (k < lines.size() && !isBlankLine(lines[k]))
            return last;   // a line of script ends the block
        // Plain lines that end a group stay the script's unless a later group carries them, and
        // so do groups of plain lines between the page's groups ("Based on a story by" set off
        // between the author and the date).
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
    while (k < lines.size() && !isBlankLine(lines[k]) && (opensIndented(lines[k]) || isPlainTitleLine(lines[k])))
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

qsizetype nextNonBlankLine(const TitleLines &lines, qsizetype from)
{
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (!isBlankLine(lines[i]))
            return i;
    }
    return -1;
}

} // namespace tolvex::line_shapes
