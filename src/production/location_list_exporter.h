// Writes the location list as a Markdown report and as a CSV table.
#pragma once

#include "core/title_page_info.h"
#include "production/consolidation_data.h"
#include "production/location_list.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tolvex::LocationListExporter {

/// "# Location List", the title header, a summary of how far slugs are grouped into production
/// locations, then one section per entry in list order. Lines joined with "\n"; a report with
/// entries ends with a line feed, an empty one with "*No locations to report.*".
[[nodiscard]] QString markdown(const LocationList &list, const TitlePageInfo &titlePage,
                               const ConsolidationMap<LocationMeta> &locations);

/// Location, Scene Number, Heading, INT/EXT, Time, Pages, Eighths, Cast: one row per scene.
[[nodiscard]] QString csv(const LocationList &list);

/// The times of day trimmed and upper-cased, blanks dropped, each once, in code point order.
[[nodiscard]] QStringList distinctTimesOfDay(const std::vector<LocationListScene> &scenes);

/// The number of distinct (INT/EXT, time of day) pairs, both trimmed and upper-cased; empty
/// values count as a kind of their own.
[[nodiscard]] qsizetype setupCount(const std::vector<LocationListScene> &scenes);

} // namespace tolvex::LocationListExporter
