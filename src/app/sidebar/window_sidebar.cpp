#include "app/sidebar/window_sidebar.h"

#include "app/sidebar/sidebar_view.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/editor_view_model.h"
#include "app/workspace/window_context.h"

#include <QEvent>
#include <QPointer>

namespace tolvex {

namespace {

/// Refreshes the sidebar from the caches, skipping the work while it is hidden (other tabs, or
/// switched off) and catching up when it shows again.
class SidebarFeeder : public QObject
{
public:
    SidebarFeeder(WindowContext &window, SidebarView *view)
        : QObject(view)
        , m_window(&window)
        , m_view(view)
    {
        view->installEventFilter(this);
        window.whenDerivedDataRebuilt(this, [this] {
            m_stale = true;
            refreshIfShown();
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Show)
            refreshIfShown();
        return false;
    }

private:
    void refreshIfShown()
    {
        // Caches whose rebuild runs elsewhere are not rebuilt here for it: that rebuild, when it
        // lands, refreshes it.
        if (!m_stale || !m_view->isVisible() || !m_window || m_window->readingCachesWouldHold())
            return;
        m_stale = false;
        m_view->setContent(m_window->derived());
    }

    WindowContextPointer m_window;
    SidebarView *m_view = nullptr;
    // Nothing to show before the window first derives its caches, which it signals.
    bool m_stale = false;
};

} // namespace

void installSidebar(WindowContext &window)
{
    EditorViewModel *model = window.editorViewModel();
    auto *view = new SidebarView(model);
    new SidebarFeeder(window, view);
    QObject::connect(view, &SidebarView::sceneSelected, model, &EditorViewModel::selectScene);
    QObject::connect(view, &SidebarView::noteSelected, model, [model](qsizetype location) {
        model->setPendingNavigatorScroll(TextRange{location, 0});
    });
    window.setSidebar(view);
}

} // namespace tolvex
