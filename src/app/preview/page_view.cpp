#include "app/preview/page_view.h"

#include <QPainter>

namespace tolvex::preview {

PageView::PageView(const PaginatedPage &page, int pageNumber, QWidget *parent)
    : PaperSheet(QSizeF(PageGeometry::standard().pageWidth, PageGeometry::standard().pageHeight), parent)
    , m_pageNumber(pageNumber)
    , m_layout(layoutPreviewPage(page, pageNumber, PageGeometry::standard()))
{
}

std::optional<int> PageView::anchorTop(const QString &anchor) const
{
    const auto found = m_layout.anchors.constFind(anchor);
    if (found == m_layout.anchors.cend())
        return std::nullopt;
    return int(paperRect().top() + *found * scale());
}

void PageView::paintContent(QPainter &painter) const
{
    const QColor ink = Paper::inkColor();
    for (const PlacedText &text : m_layout.texts)
        drawPlacedText(painter, text, ink);
    drawPlacedText(painter, m_layout.pageNumber, ink);
}

} // namespace tolvex::preview
