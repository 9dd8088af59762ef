#include "app/window/window_action_groups.h"

#include "app/window/actions/report_export_actions.h"
#include "app/window/actions/script_export_actions.h"
#include "app/window/document_window.h"

namespace tolvex {

void installWindowActionGroups(DocumentWindow &window)
{
    // One line per group; a group claims its commands when it is added.
    window.addActionGroup(new ScriptExportActions(&window));
    window.addActionGroup(new ReportExportActions(&window));
}

} // namespace tolvex
