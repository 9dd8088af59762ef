// The cast rows every casting and scheduling report starts from, built afresh from the window's
// caches for each report.
#pragma once

#include "casting/cast_breakdown_row_builder.h"

#include <QHash>
#include <QString>

#include <optional>
#include <set>

namespace tolvex {

struct DerivedData;
struct TolvexDocument;

/// One row per speaking character, most cues first, with the report cast profiles. With
/// `scenes`, only those scene positions count: characters left with no scene are dropped.
[[nodiscard]] std::vector<CastBreakdownRow> reportCastRows(const DerivedData &derived, const TolvexDocument &document,
                                                           const std::optional<std::set<int>> &scenes = std::nullopt);

/// The names only the breakdowns cast (a non-speaking part added in the Breakdown), each once,
/// in the order the script first meets them; none of them speaks a line.
[[nodiscard]] std::vector<QString> breakdownOnlyCast(const DerivedData &derived);

/// The cast the schedule paperwork calls: everyone the breakdowns cast, corrections included.
/// The speaking characters come first as `reportCastRows` gives them, then each name that only
/// the breakdowns hold (a non-speaking part added in the Breakdown) in the order of its first
/// scene, so the day out of days has a row for everyone a call sheet calls.
[[nodiscard]] std::vector<CastBreakdownRow> scheduleCastRows(const DerivedData &derived,
                                                             const TolvexDocument &document);

/// Each name of `scheduleCastRows` -> its alias group's canonical name, as the master schedule
/// and call sheets fold them; without measuring a scene.
[[nodiscard]] QHash<QString, QString> scheduleCanonicalNames(const DerivedData &derived,
                                                             const TolvexDocument &document);

} // namespace tolvex
