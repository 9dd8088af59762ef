/*
 * Shows title sheets as paper and stacks them in a scroll area that reports clicks on them. A page
 * view lays out its text blocks whenever its content is set and keeps them, so painting only
 * draws. The scroll area splits a title page into sheets, reuses the page views it already has and
 * watches their mouse events if it was given a tap callback.
 */
#include "app/preview/title_page_page_view.h"

#include "app/preview/title_page_page_layout.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvex::preview {

TitlePagePageView::TitlePagePageView(const TitlePageInfo &titlePage, const TitlePageLayout &layout, QWidget *parent)
    : PaperSheet(QSizeF(layout.pageWidth, layout.pageHeight), parent)
    , m_layout(layout)
{
    setTitlePage(titlePage);
}

TitlePagePageView::TitlePagePageView(const TitlePageSheet &sheet, const TitlePageLayout &layout, QWidget *parent)
    : PaperSheet(QSizeF(layout.pageWidth, layout.pageHeight), parent)
    , m_layout(layout)
{
    setSheet(sheet);
}

// Draws the first sheet only but remembers the whole title page, whereas setSheet remembers just
// the fields of its sheet.
void TitlePagePageView::setTitlePage(const TitlePageInfo &titlePage)
{
    m_sheet = TitlePageSheets::split(titlePage, m_layout).front();
    m_titlePage = titlePage;
    m_blocks = layoutTitleSheet(m_sheet, m_layout);
    update();
}

void TitlePagePageView::setSheet(const TitlePageSheet &sheet)
{
    m_sheet = sheet;
    m_titlePage = sheet.fields;
    m_blocks = layoutTitleSheet(sheet, m_layout);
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
    m_stack = new QVBoxLayout(content);
    const int inset = 24 - PaperSheet::shadowMargin;
    m_stack->setContentsMargins(inset, inset, inset, inset);
    m_stack->setSpacing(16);
    // The stretch has to be in the layout before the first sheet, because addSheet inserts in
    // front of the last item.
    m_stack->addStretch(1);
    setWidget(content);
    setTitlePage(titlePage);
}

void TitlePageView::setTitlePage(const TitlePageInfo &titlePage)
{
    const std::vector<TitlePageSheet> sheets = TitlePageSheets::split(titlePage, TitlePageLayout::standard());
    // Going from three sheets to two deletes the last view, which also leaves the layout, and
    // refills the other two.
    while (m_sheets.size() > sheets.size()) {
        delete m_sheets.back();
        m_sheets.pop_back();
    }
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (i < m_sheets.size())
            m_sheets.at(i)->setSheet(sheets.at(i));
        else
            m_sheets.push_back(addSheet(sheets.at(i)));
    }
    m_page = m_sheets.front();
    // The first sheet answers for the whole title page.
    m_page->setTitlePage(titlePage);
}

TitlePagePageView *TitlePageView::addSheet(const TitlePageSheet &sheet)
{
    auto *view = new TitlePagePageView(sheet, TitlePageLayout::standard(), widget());
    // Before the closing stretch, so the sheets stay together at the top.
    m_stack->insertWidget(m_stack->count() - 1, view, 0, Qt::AlignHCenter);
    // Without a callback the sheets keep the normal cursor and their mouse events are not
    // filtered.
    if (m_onTap) {
        view->setCursor(Qt::PointingHandCursor);
        view->installEventFilter(this);
    }
    return view;
}

bool TitlePageView::eventFilter(QObject *watched, QEvent *event)
{
    const auto sheet = std::find(m_sheets.begin(), m_sheets.end(), watched);
    if (sheet != m_sheets.end() && event->type() == QEvent::MouseButtonRelease && m_onTap) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && (*sheet)->paperRect().contains(mouse->position()))
            m_onTap();
        // A release over a sheet ends here whatever the button, even beside the paper, where no
        // tap is reported.
        return true;
    }
    // QScrollArea filters the events of its content widget itself to follow its size, so the rest
    // must reach it.
    return QScrollArea::eventFilter(watched, event);
}

} // namespace tolvex::preview
