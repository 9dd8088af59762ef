#include "app/materials/materials_actions.h"

#include "app/materials/materials_panel.h"
#include "app/sheets/report_presenter.h"
#include "app/workspace/window_context.h"

namespace tolvex {

MaterialsActions::MaterialsActions(WindowContext *window)
    : WindowActionGroup(window)
{
    // Built when first switched on (or asked for); its materials live in the document, so it
    // shows them whenever that is.
    window->setSidePanelBuilder(SidePanel::materials, [window] {
        auto *panel = new MaterialsPanel(window->document(), window->prompts());
        connect(panel, &MaterialsPanel::closeRequested, window->widget(),
                [window] { window->setSidePanelShown(SidePanel::materials, false); });
        panel->setSheetPresenter([window](QDialog *sheet) { window->present(sheet); });
        panel->setReportPresenter(&ReportPresenter::of(window));
        // Shown again, the panel starts from its grid; its materials stay in the document.
        window->whenSidePanelsChanged(panel, [window, panel] {
            if (!window->isSidePanelShown(SidePanel::materials))
                panel->discardViewState();
        });
        window->setSidePanel(SidePanel::materials, panel);
    });
}

} // namespace tolvex
