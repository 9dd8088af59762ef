#include "app/sheets/pdf_pages_view.h"

#include "app/kit/scroll_ends_keys.h"
#include "app/sheets/measured_pdf.h"
#include "output/pdf_backend.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QtMath>

#include <algorithm>

namespace tolvex {

namespace {

constexpr int kMargin = 16;    // around the column of pages
constexpr int kSpacing = 16;   // between two pages
constexpr int kBox = 1;        // the line around a page
constexpr double kPreviewDpi = 96;
/// Pages kept drawn on either side of those in sight: a step back shows at once, and a long
/// scroll does not keep megabytes of every page it passed.
constexpr int kKeptBeside = 2;

} // namespace

PdfPagesView::PdfPagesView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    letHomeAndEndScroll(*this);
}

PdfPagesView::~PdfPagesView() = default;

void PdfPagesView::setDocument(MeasuredPdf measured, int width)
{
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int column = width - 2 * frameWidth() - scrollBar - 2 * kMargin - 2 * kBox;
    m_document = std::move(measured.document);
    m_pages.clear();
    m_drawn.clear();
    m_width = 0;
    int top = kMargin;
    const int count = m_document ? int(measured.pageSizes.size()) : 0;
    m_pages.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QSizeF points = measured.pageSizes[size_t(i)];
        const double inches = points.width() / 72.0;
        // A page wider than the column is drawn smaller, so its right edge is never cut off.
        const double dpi = inches > 0 ? std::min(kPreviewDpi, column / inches) : kPreviewDpi;
        const QSize size(qCeil(points.width() * dpi / 72.0), qCeil(points.height() * dpi / 72.0));
        m_pages.push_back({size, top, dpi});
        top += size.height() + 2 * kBox + kSpacing;
        m_width = std::max(m_width, size.width() + 2 * kBox + 2 * kMargin);
    }
    m_height = count > 0 ? top - kSpacing + kMargin : 0;
    verticalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

QRect PdfPagesView::pageRect(int index) const
{
    if (index < 0 || index >= pageCount())
        return {};
    const Page &page = m_pages[size_t(index)];
    const int box = page.size.width() + 2 * kBox;
    const int left = std::max(kMargin, (std::max(m_width, viewport()->width()) - box) / 2);
    return {QPoint(left, page.top), page.size + QSize(2 * kBox, 2 * kBox)};
}

QRect PdfPagesView::pageInViewport(int index) const
{
    const QRect shown = pageRect(index).translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    return shown.intersected(viewport()->rect());
}

QImage PdfPagesView::pageImage(int index) const
{
    const auto drawn = m_drawn.find(index);
    return drawn == m_drawn.end() ? QImage() : drawn->second;
}

void PdfPagesView::scrollToPage(int index)
{
    if (index >= 0 && index < pageCount())
        verticalScrollBar()->setValue(m_pages[size_t(index)].top - kMargin);
}

std::pair<int, int> PdfPagesView::pagesInSight() const
{
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // The first page whose box ends below the top of the sight, then every page that starts above its bottom.
    const auto first = std::partition_point(m_pages.begin(), m_pages.end(), [top](const Page &page) {
        return page.top + page.size.height() + 2 * kBox <= top;
    });
    const auto last = std::partition_point(first, m_pages.end(), [bottom](const Page &page) { return page.top < bottom; });
    return {int(first - m_pages.begin()), int(last - m_pages.begin())};
}

void PdfPagesView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const auto [first, last] = pagesInSight();
    bool waiting = false;
    for (int i = first; i < last; ++i) {
        const QRect box = pageRect(i).translated(-offset);
        if (!box.intersects(event->rect()))
            continue;
        const QRect paper = box.adjusted(kBox, kBox, -kBox, -kBox);
        painter.fillRect(paper, Qt::white);
        const auto drawn = m_drawn.find(i);
        if (drawn != m_drawn.end()) {
            painter.drawImage(paper.topLeft(), drawn->second, QRect(QPoint(0, 0), paper.size()));
        } else {
            waiting = true;
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    if (waiting)
        scheduleDrawing();
}

void PdfPagesView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PdfPagesView::scrollContentsBy(int dx, int dy)
{
    Q_UNUSED(dx);
    Q_UNUSED(dy);
    viewport()->update();
}

void PdfPagesView::updateScrollBars()
{
    const QSize shown = viewport()->size();
    verticalScrollBar()->setPageStep(shown.height());
    verticalScrollBar()->setRange(0, std::max(0, m_height - shown.height()));
    horizontalScrollBar()->setPageStep(shown.width());
    horizontalScrollBar()->setRange(0, std::max(0, m_width - shown.width()));
}

void PdfPagesView::scheduleDrawing()
{
    if (m_drawingScheduled || !m_document)
        return;
    m_drawingScheduled = true;
    QTimer::singleShot(0, this, &PdfPagesView::drawNextPage);
}

void PdfPagesView::drawNextPage()
{
    m_drawingScheduled = false;
    if (!m_document || !isVisible())
        return;
    const auto [first, last] = pagesInSight();
    // Those in sight first, then one on either side, so the next step of a scroll shows drawn.
    int next = -1;
    for (int i = first; i < last && next < 0; ++i) {
        if (!m_drawn.count(i))
            next = i;
    }
    for (int i : {last, first - 1}) {
        if (next < 0 && i >= 0 && i < pageCount() && !m_drawn.count(i))
            next = i;
    }
    // Pages long out of sight are let go.
    for (auto it = m_drawn.begin(); it != m_drawn.end();) {
        if (it->first < first - kKeptBeside || it->first >= last + kKeptBeside)
            it = m_drawn.erase(it);
        else
            ++it;
    }
    if (next < 0)
        return;
    const Page &page = m_pages[size_t(next)];
    QImage image = m_document->render(next, page.dpi);
    if (image.isNull()) {
        // Not drawable: a blank page stands for it, so it is not tried again each turn.
        image = QImage(page.size, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    m_drawn[next] = image;
    viewport()->update(pageRect(next).translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value()));
    emit pageDrawn(next);
    scheduleDrawing();
}

} // namespace tolvex
