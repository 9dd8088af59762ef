// The placing: walks a script's elements top to bottom and asks the page's steps where each goes.
#pragma once

#include "core/fountain_element.h"
#include "core/pagination_engine.h"
#include "core/parallel_pieces.h"

#include <vector>

namespace tolvex::pagination {

/// Cuts `elements` (the body, dual dialogue grouped) into pages added to `pages`, with helpers
/// measuring ahead as `split` says.
void cutPages(const std::vector<const FountainElement *> &elements, bool includeNotes, const ParallelSplit &split,
              std::vector<PaginatedPage> &pages);

} // namespace tolvex::pagination
