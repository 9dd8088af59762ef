// Centring and height rules of the editor's page.
#include "app/write/page_container_view.h"

#include <QResizeEvent>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace tolvex {

PageContainerView::PageContainerView(QWidget *parent)
    : QWidget(parent)
{
}

void PageContainerView::setPageView(QTextEdit *page)
{
    m_pageView = page;
    if (!page)
        return;
    page->setParent(this);
    page->move(0, 0);
    centrePage();
}

int PageContainerView::centredX(int containerWidth, int pageWidth)
{
    return std::max(0, int(std::floor((containerWidth - pageWidth) * 0.5)));
}

void PageContainerView::centrePage()
{
    if (!m_pageView)
        return;
    const int x = centredX(width(), m_pageView->width());
    if (std::abs(m_pageView->x() - x) > 0.5)
        m_pageView->move(x, m_pageView->y());
}

void PageContainerView::followPageHeight()
{
    if (!m_pageView)
        return;
    if (std::abs(height() - m_pageView->height()) > 0.5)
        resize(width(), std::max(1, m_pageView->height()));
}

void PageContainerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    centrePage();
}

} // namespace tolvex
