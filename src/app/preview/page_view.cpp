// The preview draws through the PDF exporter rather than a layout of its own: two layouts of
// the same page drift apart (lines broken elsewhere, taller lines running past the margin).
#include "app/preview/page_view.h"

#include "core/page_geometry.h"
#include "core/platform_fonts.h"
#include "output/pdf_exporter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintDevice>

#include <array>
#include <cmath>

namespace tolvex::preview {

namespace {

constexpr double dotsPerMeterAt72Dpi = 72.0 / 0.0254;

/// The drawing's y of each element, as the PDF sets it: no blank line above the first element
/// of a page, each later one after the blank lines pagination reserved.
template<typename Visit>
void walkElements(const PaginatedPage &page, Visit &&visit)
{
    const PageGeometry geometry = PageGeometry::standard();
    const int gap = geometry.lineHeight();
    double y = geometry.topMargin;
    bool placed = false;
    for (const PaginatedItem &item : page.items) {
        const FountainElement &element = item.element;
        if (element.type == FountainElementType::boneyard)
            continue;
        if (placed)
            y += gap * (element.type == FountainElementType::dualDialogue ? 1 : blankLinesBefore(element.type));
        placed = true;
        visit(item, y);
        y += element.type == FountainElementType::dualDialogue ? PaginationEngine::dualDialogueHeight(element)
                                                               : PaginationEngine::measuredHeight(element);
    }
}

} // namespace

PageView::PageView(const PaginatedPage &page, int pageNumber, QWidget *parent)
    : PaperSheet(QSizeF(PageGeometry::standard().pageWidth, PageGeometry::standard().pageHeight), parent)
    , m_page(&page)
    , m_pageNumber(pageNumber)
{
}

QHash<QString, double> PageView::anchors(const PaginatedPage &page)
{
    QHash<QString, double> found;
    walkElements(page, [&](const PaginatedItem &item, double y) {
        if (item.element.type == FountainElementType::sceneHeading && item.sceneIndex)
            found.insert(QStringLiteral("scene-") + QString::number(*item.sceneIndex), y);
    });
    return found;
}

std::optional<int> PageView::anchorTop(const QString &anchor) const
{
    if (!m_anchors)
        m_anchors = anchors(*m_page);
    const auto found = m_anchors->constFind(anchor);
    if (found == m_anchors->cend())
        return std::nullopt;
    return int(paperRect().top() + *found * scale());
}

void PageView::drawPage(QPainter &painter, const PaginatedPage &page, int pageNumber)
{
    const PageGeometry geometry = PageGeometry::standard();
    const QRectF paper(0, 0, geometry.pageWidth, geometry.pageHeight);
    painter.save();
    PDFExporter::drawBodyPage(painter, page, pageNumber, geometry, HeaderFooterStyle::unnumbered(), std::nullopt,
                              paper, {});
    // Every preview page shows its number, the first one too.
    const QFont font(geometry.bodyFont(), painter.device());
    const QString number = QString::number(pageNumber) + u'.';
    const QFontMetricsF metrics(font, painter.device());
    painter.setFont(font);
    painter.setPen(Qt::black);
    const double right = geometry.pageWidth - geometry.rightMargin;
    painter.drawText(QPointF(right - metrics.horizontalAdvance(number), pageNumberTop + metrics.ascent()), number);
    painter.restore();
}

namespace {

/// A few page drawings shared by every page view: only the pages on screen need one, and
/// reusing the images spares allocating (and the system zeroing) a new one for every page drawn.
struct DrawnPages
{
    struct Entry
    {
        const PageView *page = nullptr;
        quint64 stamp = 0;
        QImage image;
    };
    static constexpr int kept = 8;
    std::array<Entry, kept> entries;
    quint64 clock = 0;

    static DrawnPages &instance()
    {
        static DrawnPages pages;   // images, not pixmaps: they may outlive the application object
        return pages;
    }
    /// The image drawn for `page`, or a free one (marked `fresh`) to draw it in.
    QImage &imageFor(const PageView *page, bool &fresh)
    {
        Entry *oldest = &entries[0];
        for (Entry &entry : entries) {
            if (entry.page == page) {
                entry.stamp = ++clock;
                fresh = false;
                return entry.image;
            }
            if (entry.stamp < oldest->stamp)
                oldest = &entry;
        }
        oldest->page = page;
        oldest->stamp = ++clock;
        fresh = true;
        return oldest->image;
    }
    void forget(const PageView *page)
    {
        for (Entry &entry : entries) {
            if (entry.page == page) {
                entry.page = nullptr;
                entry.stamp = 0;
            }
        }
    }
};

} // namespace

PageView::~PageView()
{
    DrawnPages::instance().forget(this);
}

void PageView::setPage(const PaginatedPage &page, int pageNumber)
{
    m_page = &page;
    m_pageNumber = pageNumber;
    m_anchors.reset();
    DrawnPages::instance().forget(this);
    update();
}

void PageView::paintContent(QPainter &painter) const
{
    // Text drawn at 72 dots per inch, so a point of the page is a unit of the image, sharpened
    // by the screen's pixel ratio and the sheet's scale.
    const double ratio = devicePixelRatioF() * scale();
    const QSize pixels = (pageSize() * ratio).toSize();
    bool fresh = false;
    QImage &drawn = DrawnPages::instance().imageFor(this, fresh);
    if (fresh || drawn.size() != pixels || drawn.devicePixelRatio() != ratio) {
        if (drawn.size() != pixels)
            drawn = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(ratio);
        drawn.setDotsPerMeterX(int(std::lround(dotsPerMeterAt72Dpi)));
        drawn.setDotsPerMeterY(int(std::lround(dotsPerMeterAt72Dpi)));
        drawn.fill(Paper::paperColor());
        QPainter text(&drawn);
        text.setRenderHint(QPainter::Antialiasing);
        text.setRenderHint(QPainter::TextAntialiasing);
        drawPage(text, *m_page, m_pageNumber);
    }
    painter.drawImage(QRectF(QPointF(0, 0), pageSize()), drawn);
}

} // namespace tolvex::preview
