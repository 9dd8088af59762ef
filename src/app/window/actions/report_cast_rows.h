// The cast rows every casting and scheduling report starts from, built afresh from the window's
// caches for each report.
#pragma once

#include "casting/cast_breakdown_row_builder.h"

#include <optional>
#include <set>

namespace tolvex {

struct DerivedData;
struct TolvexDocument;

/// One row per speaking character, most cues first, with the report cast profiles. With
/// `scenes`, only those scene positions count: characters left with no scene are dropped.
[[nodiscard]] std::vector<CastBreakdownRow> reportCastRows(const DerivedData &derived, const TolvexDocument &document,
                                                           const std::optional<std::set<int>> &scenes = std::nullopt);

} // namespace tolvex
