// The pages of a PDF, one below the other in a single scrolled area that paints only the pages in
// sight: a screenplay runs to thousands of pages, and a widget per page costs the window's thread
// for every one of them and piles up past what a widget's height may hold.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>

#include <map>
#include <memory>
#include <vector>

namespace tolvex {

struct MeasuredPdf;

namespace pdf {
class Pages;
}

class PdfPagesView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PdfPagesView(QWidget *parent = nullptr);
    ~PdfPagesView() override;

    /// Shows the measured pages, none without a document, each drawn small enough to show whole
    /// across a view `width` pixels wide with its scroll bar. Only the pages in sight are ever
    /// read: the measuring was done where the PDF was opened.
    void setDocument(MeasuredPdf measured, int width);

    [[nodiscard]] int pageCount() const { return int(m_pages.size()); }
    /// The page's place, its one-pixel box included, in the whole column of pages; the view's
    /// scroll bars say which part of that column is in sight.
    [[nodiscard]] QRect pageRect(int index) const;
    /// The page as shown in the viewport now (its box included); empty when out of sight.
    [[nodiscard]] QRect pageInViewport(int index) const;
    /// The page as drawn, or a null image while it waits to be drawn.
    [[nodiscard]] QImage pageImage(int index) const;
    /// Scrolls so that the page's top shows.
    void scrollToPage(int index);

signals:
    /// A page in sight has been drawn.
    void pageDrawn(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Page
    {
        QSize size;   ///< in pixels, without the box
        int top = 0;  ///< of its box, in the column
        double dpi = 0;
    };

    void updateScrollBars();
    /// The pages that meet the viewport, as a half-open range.
    [[nodiscard]] std::pair<int, int> pagesInSight() const;
    /// Draws the next page in sight that waits, one per turn, so no turn draws more than a page.
    void scheduleDrawing();
    void drawNextPage();

    std::shared_ptr<pdf::Pages> m_document;
    std::vector<Page> m_pages;
    std::map<int, QImage> m_drawn;   ///< only pages near the sight are kept
    int m_height = 0;
    int m_width = 0;
    bool m_drawingScheduled = false;
};

} // namespace tolvex
