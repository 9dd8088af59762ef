/*
 * Builds a document window's action groups and passes each to the window as soon as it is made.
 * Every group gets the window's address in its constructor, so the window has to exist before this
 * runs. Nothing is returned or kept here, and later access to a group has to go through the window
 * or the group itself.
 */
#include "app/window/window_action_groups.h"

#include "app/cast/cast_list_export_actions.h"
#include "app/cast/cast_tab.h"
#include "app/checkup/checkup_actions.h"
#include "app/comments/comments_actions.h"
#include "app/document_settings/document_settings_actions.h"
#include "app/materials/materials_actions.h"
#include "app/drafts/draft_actions.h"
#include "app/preview/preview_tab.h"
#include "app/readaloud/read_aloud_controller.h"
#include "app/registers/register_actions.h"
#include "app/window/actions/analysis_actions.h"
#include "app/window/actions/report_export_actions.h"
#include "app/window/actions/screenplay_pdf_actions.h"
#include "app/window/actions/script_export_actions.h"
#include "app/window/actions/source_link_actions.h"
#include "app/window/document_window.h"
#include "app/window/file_drop_target.h"

namespace tolvex {

void installWindowActionGroups(DocumentWindow &window)
{
    // One line per group; a group claims its commands when it is added.
    window.addActionGroup(new AnalysisActions(&window));
    // Each statement finishes before the next starts, so a group is already added when the
    // following one is constructed. Nothing checks for an earlier call: a second one on the same
    // window would build and add a whole second set.
    window.addActionGroup(new CastTab(&window));
    window.addActionGroup(new CastListExportActions(&window));
    window.addActionGroup(new DraftActions(&window));
    window.addActionGroup(new CheckupActions(&window));
    window.addActionGroup(new CommentsActions(&window));
    window.addActionGroup(new PreviewTab(&window));
    window.addActionGroup(new DocumentSettingsActions(&window));
    window.addActionGroup(new MaterialsActions(&window));
    window.addActionGroup(new ReadAloudController(&window));
    window.addActionGroup(new RegisterActions(&window));
    window.addActionGroup(new ScriptExportActions(&window));
    window.addActionGroup(new ReportExportActions(&window));
    window.addActionGroup(new ScreenplayPdfActions(&window));
    window.addActionGroup(new SourceLinkActions(&window));
    window.addActionGroup(new FileDropTarget(&window));
}

} // namespace tolvex
