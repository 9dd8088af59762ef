// The master schedule as a Markdown report headed "# Shooting Schedule" and as a CSV table.
#pragma once

#include "core/title_page_info.h"
#include "production/master_schedule.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvex {

namespace MasterScheduleExporter {

/// Header (title and author without inline markup), then either "*No scheduled scenes to
/// report.*" or the summary, one block per day and the unscheduled block. Lines end with a line
/// feed except in the empty report.
[[nodiscard]] QString markdown(const std::vector<MasterScheduleDay> &days,
                               const std::optional<MasterScheduleUnscheduledSection> &unscheduled,
                               const TitlePageInfo &titlePage);

/// A header row and one row per scene, days first, then the unscheduled scenes; no final line feed.
[[nodiscard]] QString csv(const std::vector<MasterScheduleDay> &days,
                          const std::optional<MasterScheduleUnscheduledSection> &unscheduled);

/// The distinct times of day of the scenes, trimmed and upper-cased, blanks dropped, in code
/// point order.
[[nodiscard]] QStringList timeOfDayList(const std::vector<MasterScheduleScene> &scenes);

/// One CSV row: day text, label text, the scene's fields, its pages as two numbers, its cast and its own
/// setups (its shot count, or "TBD" without shots). A slot whose scene left the script keeps its
/// day, number and heading, and reads "Not in script" where its pages would be.
[[nodiscard]] QString csvRow(const MasterScheduleScene &scene, const QString &dayText, const QString &labelText);

} // namespace MasterScheduleExporter

} // namespace tolvex
