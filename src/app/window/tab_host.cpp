#include "app/window/tab_host.h"

#include "app/kit/measured_elsewhere.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

QString TabBar::title(AppTab tab)
{
    switch (tab) {
    case AppTab::write: return QStringLiteral("Write");
    case AppTab::preview: return QStringLiteral("Preview");
    case AppTab::titlepage: return QStringLiteral("Title");
    case AppTab::cast: return QStringLiteral("Cast");
    case AppTab::breakdown: return QStringLiteral("Breakdown");
    case AppTab::stripboard: return QStringLiteral("Stripboard");
    case AppTab::notes: return QStringLiteral("Notes");
    case AppTab::schedule: return QStringLiteral("Schedule");
    case AppTab::checkup: return QStringLiteral("Checkup");
    }
    return {};
}

QString TabBar::helpText(AppTab tab)
{
    switch (tab) {
    case AppTab::write: return QStringLiteral("Edit Fountain script");
    case AppTab::preview: return QStringLiteral("Preview formatted screenplay");
    case AppTab::titlepage: return QStringLiteral("View and edit title page");
    case AppTab::cast: return QStringLiteral("Manage cast and characters");
    case AppTab::breakdown: return QStringLiteral("Production breakdown by scene");
    case AppTab::stripboard: return QStringLiteral("Stripboard view of scenes");
    case AppTab::notes: return QStringLiteral("Department notes");
    case AppTab::schedule: return QStringLiteral("Shooting schedule by day");
    case AppTab::checkup: return QStringLiteral("Run consistency checks on the script");
    }
    return {};
}

TabBar::TabBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (AppTab tab : allAppTabs()) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("tabButton.") + notificationName(tab));
        button->setText(title(tab));
        button->setToolTip(helpText(tab));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFocusPolicy(Qt::NoFocus);
        m_group->addButton(button);
        m_buttons.insert(tab, button);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, tab] {
            if (tab != m_active)
                emit tabSelected(tab);
        });
    }
    layout->addStretch(1);
    setActiveTab(AppTab::write);
}

void TabBar::setActiveTab(AppTab tab)
{
    m_active = tab;
    if (QToolButton *button = m_buttons.value(tab))
        button->setChecked(true);
}

QToolButton *TabBar::button(AppTab tab) const
{
    return m_buttons.value(tab, nullptr);
}

namespace {

// A plain stack asks for the largest of all its pages, so one roomy tab that is not even shown
// would widen the window past the screen once the side panels are out. Only the page on show
// counts here.
class ShownPageStack : public QStackedWidget
{
public:
    using QStackedWidget::QStackedWidget;

    QSize sizeHint() const override
    {
        const QWidget *page = currentWidget();
        return page ? page->sizeHint() : QStackedWidget::sizeHint();
    }

    QSize minimumSizeHint() const override
    {
        const QWidget *page = currentWidget();
        return page ? page->minimumSizeHint().expandedTo(page->minimumSize()) : QStackedWidget::minimumSizeHint();
    }
};

} // namespace

TabHost::TabHost(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new ShownPageStack(this);
    layout->addWidget(m_stack);
    connect(m_stack, &QStackedWidget::currentChanged, m_stack, [this] { m_stack->updateGeometry(); });
}

QWidget *TabHost::placeholder(AppTab tab)
{
    if (QWidget *existing = m_placeholders.value(tab))
        return existing;
    auto *label = new QLabel(TabBar::title(tab) + QStringLiteral(" is not available in this version."), m_stack);
    label->setObjectName(QStringLiteral("unavailableTab"));
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    m_stack->addWidget(label);
    m_placeholders.insert(tab, label);
    return label;
}

QWidget *TabHost::updatingPage(AppTab tab)
{
    if (!m_updatingPage) {
        m_updatingPage = new QLabel(m_stack);
        m_updatingPage->setObjectName(QStringLiteral("updatingTab"));
        m_updatingPage->setAlignment(Qt::AlignCenter);
        m_updatingPage->setEnabled(false);
        m_stack->addWidget(m_updatingPage);
    }
    m_updatingPage->setText(QStringLiteral("Updating %1\u2026").arg(TabBar::title(tab)));
    return m_updatingPage;
}

void TabHost::showPage(QWidget *page)
{
    // A stack whose page held the keys hands them to the first field of the page it shows: a tab
    // switch would put what the writer types next into a filter they never clicked. The page
    // takes the keys itself, unless the writer left them in one of its fields before; the host
    // keeps them while the tab says it is updating, whose page cannot hold them.
    QWidget *const focused = QApplication::focusWidget();
    QWidget *const leaving = m_stack->currentWidget();
    const bool handsOver = focused && page != leaving && (focused == this || (leaving && leaving->isAncestorOf(focused)));
    QWidget *const remembered = page->focusWidget();
    m_stack->setCurrentWidget(page);
    if (!handsOver)
        return;
    QWidget *const taker = !page->isEnabled() ? this : remembered ? remembered : page;
    taker->setFocus(Qt::OtherFocusReason);
}

void TabHost::showUpdating(AppTab tab)
{
    m_updating = true;
    const AppTab previous = m_active;
    m_active = tab;
    // The view shown stays as it is, out of sight, so that the writer finds their place again; a
    // view of another tab built from what it reads is built once that is current.
    if (previous != tab) {
        if (m_factories.contains(tab))
            removeView(tab);
        if (m_factories.contains(previous))
            removeView(previous);
    }
    showPage(updatingPage(tab));
}

void TabHost::removeView(AppTab tab)
{
    if (QWidget *old = m_views.take(tab)) {
        m_stack->removeWidget(old);
        old->deleteLater();
    }
}

void TabHost::setView(AppTab tab, QWidget *view)
{
    m_factories.remove(tab);
    m_builders.remove(tab);
    if (m_views.value(tab) != view)
        removeView(tab);
    if (QWidget *stale = m_placeholders.take(tab)) {
        m_stack->removeWidget(stale);
        stale->deleteLater();
    }
    if (view) {
        m_views.insert(tab, view);
        m_stack->addWidget(view);
    }
    if (tab == m_active && !m_updating)
        setActiveTab(tab);
}

void TabHost::setViewFactory(AppTab tab, std::function<QWidget *()> factory)
{
    setView(tab, nullptr);
    if (!factory)
        return;
    m_factories.insert(tab, std::move(factory));
    if (tab == m_active)
        setActiveTab(tab);
}

void TabHost::setViewBuilder(AppTab tab, std::function<void()> build)
{
    setView(tab, nullptr);
    if (!build)
        return;
    m_builders.insert(tab, std::move(build));
    if (tab == m_active)
        setActiveTab(tab);
}

void TabHost::setActiveTab(AppTab tab)
{
    const AppTab previous = m_active;
    m_active = tab;
    m_updating = false;
    // Taken before it runs: the view it hosts comes back through setView.
    if (const std::function<void()> build = m_builders.take(tab))
        build();
    const bool rebuild = m_factories.contains(tab) && (previous != tab || !m_views.contains(tab));
    if (rebuild) {
        removeView(tab);
        if (QWidget *view = m_factories.value(tab)()) {
            m_views.insert(tab, view);
            m_stack->addWidget(view);
            if (auto *pending = qobject_cast<PendingView *>(view); pending && !pending->isReady())
                connect(pending, &PendingView::ready, this, [this, tab, pending] { showWhenReady(tab, pending); });
            else
                showPage(view);
            emit viewBuilt(tab, view);
        }
    }
    QWidget *content = m_views.value(tab, nullptr);
    if (auto *pending = qobject_cast<PendingView *>(content); pending && !pending->isReady()) {
        // Its rows are measured elsewhere: the tab says it is updating until they are in.
        m_updating = true;
        showPage(updatingPage(tab));
    } else {
        showPage(content ? content : placeholder(tab));
    }
    // A built view lives only while its tab is shown.
    if (previous != tab && m_factories.contains(previous))
        removeView(previous);
}

void TabHost::showWhenReady(AppTab tab, PendingView *view)
{
    // A view left behind for another tab, or waiting for the caches, is shown when it is asked for.
    if (m_active != tab || m_views.value(tab) != view || m_stack->currentWidget() != m_updatingPage)
        return;
    m_updating = false;
    showPage(view);
}

void TabHost::rebuildActiveView()
{
    if (!m_factories.contains(m_active))
        return;
    removeView(m_active);
    if (m_updating) {
        // Built once what it reads is current.
        showPage(updatingPage(m_active));
        return;
    }
    setActiveTab(m_active);
}

QWidget *TabHost::currentWidget() const
{
    return m_stack->currentWidget();
}

} // namespace tolvex
