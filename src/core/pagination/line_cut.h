// Where an element may be cut between pages: at the start of one of its printed lines, each part
// printing as it does in the whole (its emphasis carried over the cut, no note), the rest of a
// heading going on as the heading prints, in bold capitals.
#pragma once

#include "core/fountain_element.h"

#include <QString>

#include <optional>

namespace tolvex::pagination {

/// An element cut at a line boundary: its first lines and the rest.
struct LineCut
{
    FountainElement head;
    FountainElement tail;
    qsizetype printedOffset = 0;   ///< where the tail starts in what the element prints
};

/// How an element is measured where it is placed.
using ElementHeight = int (*)(const FountainElement &);

/// Cuts `element` after as many of its printed lines at `width` as fit in `room` by `height`
/// (the measure the element is placed by), so that the head fits and head and tail together
/// print the whole text. Both keep the element's identity and fields; the tail leaves the scene
/// number to the head, and a heading's tail is set as capitalised action in bold, so that it
/// prints as the heading does and is not counted as a scene of its own. Nothing when not even
/// one line fits or the text has no second line.
[[nodiscard]] std::optional<LineCut> cutAtLine(const FountainElement &element, int width, int room,
                                               ElementHeight height);
/// The same in the element's own column, measured as the page measures it.
[[nodiscard]] std::optional<LineCut> cutAtLine(const FountainElement &element, int room);

/// Markup that prints what `text` prints with every character in the bold face, each run keeping
/// its other looks; the text as it is where no such markup is found (a marker printed as a
/// character would pair with the added ones).
[[nodiscard]] QString setInBold(const QString &text);

} // namespace tolvex::pagination
