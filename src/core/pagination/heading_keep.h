// A heading is kept with what follows it: where the next block placed (a speech with its cue, a
// dual-dialogue block, or an element with the blank line before it) would not fit below it, the
// heading goes on to the next page with it rather than end a page alone.
#pragma once

#include "core/fountain_element.h"
#include "core/pagination/measures_ahead.h"
#include "core/pagination/open_page.h"

#include <vector>

namespace tolvex::pagination {

/// Whether the heading at `heading` must open the next page rather than go below what `page`
/// holds. Never on an empty page, nor where a page break or the script's end follows the heading.
[[nodiscard]] bool headingGoesOn(const OpenPage &page, const std::vector<const FountainElement *> &elements,
                                 size_t heading, const MeasuresAhead &measures, bool includeNotes);

} // namespace tolvex::pagination
