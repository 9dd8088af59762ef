// The window's tab content: one view per tab, the active one shown, and the tab bar's buttons.
// A tab without a view of its own yet shows that it is not available.
#pragma once

#include "app/kit/menu_commands.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace tolvex {

class PendingView;

/// The tab bar: one checkable button per tab in tab order, the active one checked.
class TabBar : public QWidget
{
    Q_OBJECT

public:
    explicit TabBar(QWidget *parent = nullptr);

    void setActiveTab(AppTab tab);
    [[nodiscard]] QToolButton *button(AppTab tab) const;

    /// The bar's title for a tab ("Write", "Preview", "Title" …) and its tooltip.
    [[nodiscard]] static QString title(AppTab tab);
    [[nodiscard]] static QString helpText(AppTab tab);

signals:
    /// A button was clicked; clicking the active tab's button says nothing.
    void tabSelected(tolvex::AppTab tab);

private:
    QButtonGroup *m_group = nullptr;
    QHash<AppTab, QToolButton *> m_buttons;
    AppTab m_active = AppTab::write;
};

class TabHost : public QWidget
{
    Q_OBJECT

public:
    explicit TabHost(QWidget *parent = nullptr);

    /// Hosts `view` as the content of `tab`, replacing (and deleting) what was there.
    void setView(AppTab tab, QWidget *view);
    /// Makes `tab` show a view built by `factory` each time the tab is shown; the view is
    /// deleted when another tab is shown, so the tab's own view state starts afresh each time.
    void setViewFactory(AppTab tab, std::function<QWidget *()> factory);
    [[nodiscard]] bool hasViewFactory(AppTab tab) const { return m_factories.contains(tab); }
    /// Makes `tab` run `build` the first time it is shown; `build` hosts the view with `setView`,
    /// which keeps it from then on. Runs at once when `tab` is the shown one.
    void setViewBuilder(AppTab tab, std::function<void()> build);
    [[nodiscard]] bool hasViewBuilder(AppTab tab) const { return m_builders.contains(tab); }
    /// Builds the shown tab's view afresh when a factory makes it.
    void rebuildActiveView();
    [[nodiscard]] QWidget *view(AppTab tab) const { return m_views.value(tab, nullptr); }
    [[nodiscard]] bool hasView(AppTab tab) const { return m_views.contains(tab); }

    void setActiveTab(AppTab tab);
    [[nodiscard]] AppTab activeTab() const { return m_active; }
    /// Shows `tab` as waiting for what it reads to be brought up to date, out of the writer's
    /// reach: a page says it is updating until `setActiveTab(tab)` shows its view again (the
    /// one it had, or one its factory builds then).
    void showUpdating(AppTab tab);
    /// Whether the shown tab says it is updating: waiting for the caches, or for a view whose
    /// rows are measured elsewhere.
    [[nodiscard]] bool isUpdating() const { return m_updating; }
    [[nodiscard]] QWidget *currentWidget() const;

signals:
    /// A factory built the view now shown for `tab`.
    void viewBuilt(tolvex::AppTab tab, QWidget *view);

private:
    QWidget *placeholder(AppTab tab);
    QWidget *updatingPage(AppTab tab);
    /// Shows `page` in the stack, keeping the keys out of fields the writer did not click.
    void showPage(QWidget *page);
    void removeView(AppTab tab);
    /// Shows `view`, whose rows were measured elsewhere, when its tab is still waiting for it.
    void showWhenReady(AppTab tab, PendingView *view);

    QStackedWidget *m_stack = nullptr;
    QHash<AppTab, QWidget *> m_views;
    QHash<AppTab, QWidget *> m_placeholders;
    QHash<AppTab, std::function<QWidget *()>> m_factories;
    QHash<AppTab, std::function<void()>> m_builders;
    AppTab m_active = AppTab::write;
    QLabel *m_updatingPage = nullptr;
    bool m_updating = false;
};

} // namespace tolvex
