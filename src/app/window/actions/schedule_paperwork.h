// The schedule paperwork of a window's document: master schedule, call sheets and day out of
// days, each built from the same schedule days and the same cast, so that they agree day by day.
#pragma once

#include "production/call_sheet.h"
#include "production/dod_grid.h"
#include "production/master_schedule.h"

namespace tolvex {

struct DerivedData;
struct TolvexDocument;

namespace SchedulePaperwork {

[[nodiscard]] MasterSchedule masterSchedule(const DerivedData &derived, const TolvexDocument &document);

/// One sheet per master-schedule day, titled with the title page's title as plain text (an empty
/// title stays empty).
[[nodiscard]] CallSheet callSheets(const DerivedData &derived, const TolvexDocument &document);

[[nodiscard]] DODGrid dayOutOfDays(const DerivedData &derived, const TolvexDocument &document);

} // namespace SchedulePaperwork

} // namespace tolvex
