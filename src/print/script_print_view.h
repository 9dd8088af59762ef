// The script as a printer sees it: the paginated pages drawn exactly as in the screenplay PDF.
#pragma once

#include "core/page_geometry.h"
#include "core/pagination_engine.h"
#include "core/title_page_sheets.h"

#include <QRectF>
#include <QSizeF>

#include <vector>

class QPainter;
class QPrinter;

namespace tolvex {

/// One print job of the script. It controls pagination itself (page count and the rectangle of
/// every page) and draws each page with the same drawers as the PDF export, so paper and PDF
/// agree line for line. Printed pages never carry a sides highlight or revision asterisks.
class ScriptPrintView
{
public:
    /// Title pages take no page number, and one too tall for its paper takes as many sheets as
    /// it needs; the body pages are numbered from 1 in order.
    ScriptPrintView(std::vector<PaginatedPage> pages, const PageGeometry &geometry,
                    const TitlePageLayout &titlePageLayout, const HeaderFooterStyle &headerFooter);

    /// Pages to print, numbered 1 to `pageCount()`.
    [[nodiscard]] int pageCount() const;

    /// The whole view: every page stacked, page 1 on top, y running up from the bottom edge.
    /// As wide as the widest page and at least as large as one body page.
    [[nodiscard]] QRectF frame() const;

    /// Page `pageNumber` (from 1) within `frame()`; an empty rectangle when out of range.
    [[nodiscard]] QRectF rectForPage(int pageNumber) const;

    /// The size of page `pageNumber` (from 1) in points; empty when out of range.
    [[nodiscard]] QSizeF pageSize(int pageNumber) const;

    /// Draws page `pageNumber` on a painter of a printer page: points, origin at the page's
    /// top-left corner, 72 dots per inch. Draws nothing and returns false for a page out of range
    /// or a device at another resolution.
    bool drawPage(QPainter &painter, int pageNumber) const;

    /// Prints the pages the printer's page ranges hold (every page when it holds none) in order,
    /// each at its own paper size with no margins. Sets the printer's resolution to 72 dots per
    /// inch and a full-page origin. False when nothing could be printed: no page in the ranges,
    /// or the printer refused to start or to add a page.
    bool print(QPrinter &printer) const;

private:
    struct PageEntry
    {
        PaginatedPage source;
        bool isTitlePage = false;
        TitlePageSheet titleSheet;  ///< on a title page: the sheet of it this page prints
        int bodyPageNumber = 0; ///< 0 for the title page
        QSizeF pageSize;
    };

    std::vector<PageEntry> m_entries;
    PageGeometry m_geometry;
    TitlePageLayout m_titlePageLayout;
    HeaderFooterStyle m_headerFooter;
};

} // namespace tolvex
