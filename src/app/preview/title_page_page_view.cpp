#include "app/preview/title_page_page_view.h"

#include "app/preview/title_page_page_layout.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tolvex::preview {

TitlePagePageView::TitlePagePageView(const TitlePageInfo &titlePage, const TitlePageLayout &layout, QWidget *parent)
    : PaperSheet(QSizeF(layout.pageWidth, layout.pageHeight), parent)
    , m_layout(layout)
{
    setTitlePage(titlePage);
}

void TitlePagePageView::setTitlePage(const TitlePageInfo &titlePage)
{
    m_titlePage = titlePage;
    m_blocks = layoutTitlePage(titlePage, m_layout);
    update();
}

void TitlePagePageView::paintContent(QPainter &painter) const
{
    const QColor ink = Paper::inkColor();
    for (const PlacedText &block : m_blocks)
        drawPlacedText(painter, block, ink);
}

TitlePageView::TitlePageView(const TitlePageInfo &titlePage, std::function<void()> onTap, QWidget *parent)
    : QScrollArea(parent)
    , m_onTap(std::move(onTap))
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget;
    content->setBackgroundRole(QPalette::Base);
    content->setAutoFillBackground(true);
    auto *stack = new QVBoxLayout(content);
    const int inset = 24 - PaperSheet::shadowMargin;
    stack->setContentsMargins(inset, inset, inset, inset);
    stack->setSpacing(16);
    m_page = new TitlePagePageView(titlePage);
    stack->addWidget(m_page, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    setWidget(content);
    if (m_onTap) {
        m_page->setCursor(Qt::PointingHandCursor);
        m_page->installEventFilter(this);
    }
}

bool TitlePageView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::MouseButtonRelease && m_onTap) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_page->paperRect().contains(mouse->position()))
            m_onTap();
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace tolvex::preview
