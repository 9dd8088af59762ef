// Hosting of the Preview tab.
#include "app/preview/preview_tab.h"

#include "app/preview/preview_view.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/editor_view_model.h"
#include "app/workspace/window_context.h"

namespace tolvex {

PreviewTab::PreviewTab(WindowContext *window)
    : WindowActionGroup(window)
{
    // The first two subscriptions only say that something changed, so their handlers read the
    // current tab and data back from the window.
    window->whenActiveTabChanged(this, [this](AppTab) { tabChanged(); });
    window->whenDerivedDataRebuilt(this, [this] { derivedChanged(); });
    connect(window->editorViewModel(), &EditorViewModel::activeSceneIndexChanged, this, [this](int index) {
        if (m_view)
            m_view->setActiveSceneIndex(index);
    });
    // Covers a Preview tab that is already the active one when this object is made.
    tabChanged();
}

void PreviewTab::tabChanged()
{
    WindowContext *host = window();
    // `m_view` is not cleared here; as a QPointer it turns null once the widget is destroyed, and
    // the other handlers then do nothing.
    if (!host || host->activeTab() != AppTab::preview) {
        // Leaving the tab drops the preview and its writer's pages; the next visit starts over.
        if (m_view && host)
            host->setTabView(AppTab::preview, nullptr);
        return;
    }
    const DerivedData &derived = host->derived();
    auto *view = new preview::PreviewView(derived.pages, derived.parse,
                                          host->editorViewModel()->activeSceneIndex());
    host->setTabView(AppTab::preview, view);
    m_view = view;
}

void PreviewTab::derivedChanged()
{
    WindowContext *host = window();
    if (!m_view || !host)
        return;
    const DerivedData &derived = host->derived();
    // In Writer's View this starts a pool update whose result is queued back to this thread, so it
    // arrives after the production pages below are set.
    m_view->setParsed(derived.parse);
    m_view->setProductionPages(derived.pages);
}

} // namespace tolvex
