// Writes the shot list report as a Markdown document and as a CSV table.
#pragma once

#include "core/title_page_info.h"
#include "production/shot_list.h"
#include "production/shot_list_report.h"

#include <QString>

namespace tolvex::ShotListExporter {

/// "# Shot List", the title header, a summary, then one section per scene with its shots.
/// Lines joined with "\n"; a report with scenes ends with a line feed, an empty one with
/// "*No scenes in script.*".
[[nodiscard]] QString markdown(const ShotListReport &report, const TitlePageInfo &titlePage);

/// Thirteen columns, one row per shot and one for each scene without shots.
[[nodiscard]] QString csv(const ShotListReport &report);

/// "- **<number>** — <size>", then ": <description>", " *(<move>)*" and " ★" when set.
[[nodiscard]] QString shotLine(const Shot &shot);

} // namespace tolvex::ShotListExporter
