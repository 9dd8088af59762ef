// The window's tab content: one view per tab, the active one shown, and the tab bar's buttons.
// A tab without a view of its own yet shows that it is not available.
#pragma once

#include "app/shell/menu_commands.h"

#include <QHash>
#include <QWidget>

class QButtonGroup;
class QStackedWidget;
class QToolButton;

namespace tolvex {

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
    [[nodiscard]] QWidget *view(AppTab tab) const { return m_views.value(tab, nullptr); }
    [[nodiscard]] bool hasView(AppTab tab) const { return m_views.contains(tab); }

    void setActiveTab(AppTab tab);
    [[nodiscard]] AppTab activeTab() const { return m_active; }
    [[nodiscard]] QWidget *currentWidget() const;

private:
    QWidget *placeholder(AppTab tab);

    QStackedWidget *m_stack = nullptr;
    QHash<AppTab, QWidget *> m_views;
    QHash<AppTab, QWidget *> m_placeholders;
    AppTab m_active = AppTab::write;
};

} // namespace tolvex
