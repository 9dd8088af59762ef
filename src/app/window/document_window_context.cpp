// The document window's side of the context the feature areas work through: the places of its
// frame they fill and the notices they follow, mapped onto the window's own parts.
#include "app/window/document_window.h"

#include "app/cast/cast_tab.h"
#include "app/cast/cast_view_model.h"
#include "app/sidebar/sidebar_view.h"
#include "app/window/banner_strips.h"
#include "app/window/toolbar_items.h"
#include "app/window/vitals_cluster.h"

#include <QToolButton>

namespace tolvex {

// `guard` is the connection's context object, so Qt ends the connection when `guard` or the window
// is destroyed, and `slot` may use `guard` without outliving it. The two methods below work the
// same way.
QMetaObject::Connection DocumentWindow::whenDerivedDataRebuilt(QObject *guard, std::function<void()> slot)
{
    return connect(this, &DocumentWindow::derivedDataRebuilt, guard, std::move(slot));
}

QMetaObject::Connection DocumentWindow::whenActiveTabChanged(QObject *guard, std::function<void(AppTab)> slot)
{
    return connect(this, &DocumentWindow::activeTabChanged, guard, std::move(slot));
}

QMetaObject::Connection DocumentWindow::whenSidePanelsChanged(QObject *guard, std::function<void()> slot)
{
    return connect(this, &DocumentWindow::sidePanelsChanged, guard, std::move(slot));
}

void DocumentWindow::showCharacterInCast(const QString &name)
{
    // The switch comes before the lookup because `findChild` sees only objects that already exist.
    // A window without a `CastTab` still changes tab and ignores the name.
    setActiveTab(AppTab::cast);
    if (auto *cast = findChild<CastTab *>()) {
        // An old filter could leave `name` out of the list, so it is emptied before the selection
        // is made.
        cast->viewModel()->setFilter(QString());
        cast->viewModel()->setSelectedCharacter(name);
    }
}

bool DocumentWindow::placeReadAloudControls(QWidget *controls)
{
    // The cast gives null for a missing sidebar as well as for one of another type. The caller
    // learns from false that `controls` was not placed.
    auto *sidebar = qobject_cast<SidebarView *>(m_sidebar);
    if (!sidebar)
        return false;
    sidebar->setReadAloudToolbar(controls);
    return true;
}

void DocumentWindow::setSidePanelShown(SidePanel panel, bool show)
{
    switch (panel) {
    case SidePanel::reference:
        setShowReference(show);
        return;
    case SidePanel::comments:
        setShowComments(show);
        return;
    case SidePanel::materials:
        setShowMaterials(show);
        return;
    }
}

bool DocumentWindow::setBottomBanner(QWidget *banner)
{
    // Without banners the widget is left untouched and false is returned, so the caller still has
    // it to deal with.
    WindowBanners *banners = WindowBanners::of(*this);
    if (!banners)
        return false;
    banners->setBottomBanner(banner);
    return true;
}

void DocumentWindow::setDraftsButtonHandler(std::function<void()> open)
{
    // With no toolbar the handler is dropped, not kept for one made later, so the toolbar must
    // exist before this call.
    if (WindowToolbar *toolbar = WindowToolbar::of(*this))
        toolbar->setDraftsHandler(std::move(open));
}

void DocumentWindow::setDraftsButtonToolTip(const QString &text)
{
    if (WindowToolbar *toolbar = WindowToolbar::of(*this))
        toolbar->draftsButton()->setToolTip(text);
}

void DocumentWindow::setScriptStatusHandlers(std::function<void()> viewChanges, ScriptStatusPopoverFactory popover)
{
    // Both callbacks end in the toolbar's vitals cluster, and both are dropped when there is no
    // toolbar.
    if (WindowToolbar *toolbar = WindowToolbar::of(*this)) {
        toolbar->vitals()->setViewChangesHandler(std::move(viewChanges));
        toolbar->vitals()->setPopoverFactory(std::move(popover));
    }
}

} // namespace tolvex
