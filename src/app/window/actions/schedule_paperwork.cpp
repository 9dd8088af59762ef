/*
 * Each function is stateless: it takes the caches and the document it is given and passes their
 * parts to a builder, so a result is only as current as those caches.
 */
#include "app/window/actions/schedule_paperwork.h"

#include "app/workspace/derived_data.h"
#include "app/workspace/report_cast_rows.h"
#include "core/title_page_hidden_text.h"
#include "document/tolvex_document.h"

namespace tolvex::SchedulePaperwork {

MasterSchedule masterSchedule(const DerivedData &derived, const TolvexDocument &document)
{
    return MasterScheduleBuilder::build(document.schedule.days, derived.breakdownsWithOverrides,
                                        scheduleCastRows(derived, document), document.shotList, derived.parsed());
}

// Builds its own master schedule just for the days, so each call repeats that work.
CallSheet callSheets(const DerivedData &derived, const TolvexDocument &document)
{
    // The title comes from the parsed caches, not from the document's settings.
    const QString title = TitlePageHiddenText::plainText(derived.parsed().titlePage.title);
    return CallSheetBuilder::build(masterSchedule(derived, document).days, document.schedule.days,
                                   document.castProfiles, document.documentSettings, title);
}

DODGrid dayOutOfDays(const DerivedData &derived, const TolvexDocument &document)
{
    return DODGridBuilder::build(scheduleCastRows(derived, document), document.schedule.days);
}

} // namespace tolvex::SchedulePaperwork
