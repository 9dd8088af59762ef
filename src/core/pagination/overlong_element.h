// What an element taller than a page does: no page can hold it whole, so it starts where it
// stands, under the heading above it, and each page takes as many of its lines as fit, the rest
// going on to the next. Nothing is lost: a line that fits nowhere goes down as it is.
#pragma once

#include "core/fountain_element.h"
#include "core/pagination/open_page.h"

#include <optional>

namespace tolvex::pagination {

/// Places `element`, taller than the body, from where `page` stands over as many pages as it
/// fills; `sceneIndex` goes with its first part.
void placeOverPages(OpenPage &page, const FountainElement &element, std::optional<int> sceneIndex);

} // namespace tolvex::pagination
