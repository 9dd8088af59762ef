/*
 * Shows the title page filling the tab and, when editable, turns a click on the page or on the
 * floating pencil button into editRequested. The tab changes no document itself: whoever listens
 * opens the editor, and setTitlePage passes a new page to the view.
 */
#include "app/window/title_tab.h"

#include "app/kit/symbol_icon.h"
#include "app/preview/title_page_page_view.h"

#include <QIcon>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {
constexpr int buttonInset = 20;
}

TitleTab::TitleTab(const TitlePageInfo &titlePage, bool editable, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("titleTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Left empty when the tab is not editable, so the page view gets no click handler.
    std::function<void()> onTap;
    if (editable)
        onTap = [this] { emit editRequested(); };
    m_pageView = new preview::TitlePageView(titlePage, std::move(onTap), this);
    layout->addWidget(m_pageView);
    if (!editable)
        return;
    // Floats over the page's top-right corner rather than taking a row of its own.
    m_editButton = new QToolButton(this);
    m_editButton->setObjectName(QStringLiteral("editTitlePageButton"));
    m_editButton->setIcon(symbolIcon(Symbol::pencil));
    m_editButton->setIconSize(QSize(20, 20));
    m_editButton->setToolTip(tr("Edit Title Page"));
    m_editButton->setAccessibleName(tr("Edit Title Page"));
    m_editButton->setAutoRaise(false);
    m_editButton->setFixedSize(40, 40);
    // The radius is half the fixed 40-pixel side, which makes the button a circle.
    m_editButton->setStyleSheet(QStringLiteral("QToolButton { border-radius: 20px; border: 1px solid palette(mid);"
                                               " background: palette(button); }"));
    connect(m_editButton, &QToolButton::clicked, this, &TitleTab::editRequested);
    m_editButton->raise();
    placeEditButton();
}

void TitleTab::setTitlePage(const TitlePageInfo &titlePage)
{
    m_pageView->setTitlePage(titlePage);
}

void TitleTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The button is in no layout, so it has to be moved again whenever the width changes.
    placeEditButton();
}

void TitleTab::placeEditButton()
{
    if (!m_editButton)
        return;
    const int scrollBar = m_pageView->verticalScrollBar() ? m_pageView->verticalScrollBar()->width() : 0;
    // Keeps clear of the scroll bar: at width 800 with a 14-pixel bar, x is 800 - 14 - 20 - 40 =
    // 726, and y is 20.
    m_editButton->move(width() - scrollBar - buttonInset - m_editButton->width(), buttonInset);
}

} // namespace tolvex
