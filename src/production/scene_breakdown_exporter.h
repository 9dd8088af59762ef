// Writes the scene breakdown report as Markdown (breakdown sheet, department pull lists,
// background report) and CSV (pull lists, scene breakdown).
#pragma once

#include "core/title_page_info.h"
#include "production/scene_breakdown_report.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tolvex::SceneBreakdownExporter {

// Every writer joins its lines with "\n" and adds none after the last line.

[[nodiscard]] QString breakdownSheetMarkdown(const SceneBreakdownReport &report, const TitlePageInfo &titlePage);
[[nodiscard]] QString departmentPullListsMarkdown(const SceneBreakdownReport &report, const TitlePageInfo &titlePage);
[[nodiscard]] QString backgroundReportMarkdown(const SceneBreakdownReport &report, const TitlePageInfo &titlePage);

/// Department, Item, Scene Count, Scenes: one row per pull item.
[[nodiscard]] QString departmentPullListsCSV(const SceneBreakdownReport &report);
/// Scene, Heading, INT/EXT, Time, Category, Item: one row per cast name and per category item.
[[nodiscard]] QString sceneBreakdownCSV(const SceneBreakdownReport &report);

/// "### <title>" and "*by <author>*" (each only when set, markup and notes removed), then "".
[[nodiscard]] QStringList titleHeader(const TitlePageInfo &titlePage);

/// "<ref> · <intExt> <location> - <time>", parts trimmed of spaces and tabs and left out when
/// empty; "<ref> · <heading>" when both intExt and location are empty. A note the writer left
/// in the heading ("HOUSE [[which one?]]") is left out, as the page leaves it out.
[[nodiscard]] QString sceneLine(const QString &ref, const QString &intExt, const std::optional<QString> &location,
                                const QString &timeOfDay, const QString &heading);

} // namespace tolvex::SceneBreakdownExporter
