// What is left of an element cut over many pages, read a window at a time. The steps that cut a
// page read only the lines at the start of what they are given, so they are given a window: text
// that prints the first few pages of what is left, exactly as the whole would print them (the
// markup pairs open at its end are closed there). Handing them the whole at every page would cost
// the square of the element's length, minutes for a speech of a few megabytes.
#pragma once

#include "core/fountain_element.h"

#include <QString>

#include <optional>

namespace tolvex::pagination {

/// Elements longer than this are read in windows once they go on over pages.
inline constexpr qsizetype windowedLength = 32 * 1024;

/// The whole of what is left of an element whose text now holds a window of it.
struct Remainder
{
    QString text;           ///< what was left when the window was made
    QString beyond;         ///< what `text` prints after the window
    qsizetype placed = 0;   ///< printed characters of `text` placed on pages since
};

/// Puts the start of `rest.text` in `rest.text` and keeps the whole in the returned remainder;
/// nothing, and `rest` unchanged, when the whole is short enough to be read as it is or its kind
/// does not print its text as written. The window grows with the element (about the square root
/// of its length in pages), so that the windows remade and the pages read in each cost about the
/// same.
[[nodiscard]] std::optional<Remainder> openWindow(FountainElement &rest);

/// The whole of what is left, `window` being the rest of a window of `remainder` after its cuts.
[[nodiscard]] QString wholeRest(const QString &window, const Remainder &remainder);

/// Goes on after a window was cut `consumed` printed characters in, leaving `rest`: the same
/// window while it still holds a page and something to print, else a new one made from what is
/// left of the whole.
[[nodiscard]] std::optional<Remainder> followOn(std::optional<Remainder> current, FountainElement &rest,
                                                qsizetype consumed);

} // namespace tolvex::pagination
