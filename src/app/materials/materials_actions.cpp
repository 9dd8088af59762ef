#include "app/materials/materials_actions.h"

#include "app/materials/materials_panel.h"
#include "app/window/document_window.h"

namespace tolvex {

MaterialsActions::MaterialsActions(DocumentWindow *window)
    : WindowActionGroup(window)
{
    auto *panel = new MaterialsPanel(window->document(), window->prompts());
    connect(panel, &MaterialsPanel::closeRequested, window, [window] { window->setShowMaterials(false); });
    panel->setSheetPresenter([window](QDialog *sheet) { window->present(sheet); });
    // Shown again, the panel starts from its grid; its materials stay in the document.
    connect(window, &DocumentWindow::sidePanelsChanged, panel, [window, panel] {
        if (!window->showMaterials())
            panel->discardViewState();
    });
    window->setSidePanel(SidePanel::materials, panel);
}

} // namespace tolvex
