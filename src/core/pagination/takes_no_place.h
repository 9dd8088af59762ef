// What takes no place on the page: the outline and the boneyard always, notes unless asked for,
// and an element that prints nothing, or nothing but the blanks between its notes, not even the
// blank line before it.
#pragma once

#include "core/fountain_element.h"
#include "core/pagination/element_lines.h"

#include <QString>
#include <QStringView>

namespace tolvex::pagination {

/// Sections, synopses and the boneyard never reach the page.
[[nodiscard]] inline bool isSkippedAlways(FountainElementType type)
{
    return type == FountainElementType::section || type == FountainElementType::synopsis
           || type == FountainElementType::boneyard;
}

/// Whether the element goes on a page at all: not what is skipped always, not a page break, and
/// a note only with `includeNotes`. Asked of every element on every keystroke.
[[nodiscard]] inline bool isPlaced(const FountainElement &element, bool includeNotes)
{
    if (isSkippedAlways(element.type) || element.type == FountainElementType::pageBreak)
        return false;
    return element.type != FountainElementType::note || includeNotes;
}

/// Whether printed text holds nothing but spaces, tabs and line breaks.
[[nodiscard]] bool printsOnlyBlanks(QStringView printed);
/// Whether a dialogue text prints no more than blank lines: only spaces, tabs and line breaks
/// once its markup is gone. A line of no-break spaces prints: it keeps its width on the page.
[[nodiscard]] bool printsNothing(const QString &dialogue);

/// Whether an element placed outside a speech prints nothing, or nothing but the blanks between
/// notes (a paragraph of notes over several lines): it takes no place on the page, not even the
/// blank line before it. A paragraph the writer made of spaces keeps its line. `measured` is the
/// element's measuredSetText in its column.
[[nodiscard]] bool printsNoPlace(const FountainElement &element, const SetTextMeasure &measured);

/// What an element's text alone decides of its place: its height, and whether it takes no place
/// at all.
struct PlacedMeasure
{
    int height = 0;
    bool takesNoPlace = false;
};

/// The measure of an element as the page places it; none for what is not placed.
[[nodiscard]] PlacedMeasure placedMeasure(const FountainElement &element, bool includeNotes);

} // namespace tolvex::pagination
