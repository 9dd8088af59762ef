/*
 * Works out what height an element takes on a page and whether it takes a place at all.
 * placedMeasure drops what is not placed, gives dual dialogue its own height, and measures the
 * rest once in its column; that one measure also feeds the test for printing nothing. The dearer
 * look at the printed text comes last, behind checks of kind, height and markup.
 */
#include "core/pagination/takes_no_place.h"

#include "core/fountain_inline_formatter.h"
#include "core/page_geometry.h"
#include "core/pagination/dual_dialogue_columns.h"
#include "core/printed_text.h"
#include "core/text.h"

#include <algorithm>

namespace tolvex::pagination {

using Type = FountainElementType;

bool printsOnlyBlanks(QStringView printed)
{
    // Empty text counts as blanks too, as all_of is true for an empty range.
    return std::all_of(printed.begin(), printed.end(), [](QChar c) { return text::isSpaceOrTab(c) || c == u'\n'; });
}

bool printsNothing(const QString &dialogue)
{
    return printsOnlyBlanks(PrintedText::of(Type::dialogue, dialogue).text);
}

namespace {

/// printsNoPlace, kept where placedMeasure can take it in: every element is measured on every
/// keystroke.
inline bool printsNoPlaceHere(const FountainElement &element, const SetTextMeasure &measured)
{
    // These kinds never count as printing nothing, even when their text measures 0.
    switch (element.type) {
    case Type::sceneHeading:
    case Type::character:
    case Type::dualDialogue:
    case Type::note:
    case Type::pageBreak:
        return false;
    default:
        break;
    }
    if (measured.height == 0)
        return true;
    // Text without a single markup character holds no note, and nearly every element is such.
    if (measured.unmarked)
        return false;
    // Both halves are needed: blanks without a note keep their line, and a note beside real words
    // prints those words.
    return FountainInlineFormatter::holdsNote(element.text)
           && printsOnlyBlanks(PrintedText::of(element.type, element.text).text);
}

} // namespace

bool printsNoPlace(const FountainElement &element, const SetTextMeasure &measured)
{
    return printsNoPlaceHere(element, measured);
}

PlacedMeasure placedMeasure(const FountainElement &element, bool includeNotes)
{
    if (!isPlaced(element, includeNotes))
        return {0, false};
    // Taken before the general measure because its height is the taller of two columns, not that
    // of one text in one column.
    if (element.type == Type::dualDialogue)
        return {dualDialogueHeight(element), false};
    const SetTextMeasure measured = measuredSetText(element.type, element.text, columnWidth(element.type));
    return {measured.height, printsNoPlaceHere(element, measured)};
}

} // namespace tolvex::pagination
