// One script page of the preview drawn as paper, exactly as the screenplay PDF draws it.
#pragma once

#include "app/preview/paper_sheet.h"
#include "core/pagination_engine.h"

#include <QHash>
#include <QString>

#include <optional>

class QPainter;

namespace tolvex::preview {

/// Where the page number sits: its top this far below the paper's top edge, ending on the right
/// margin.
inline constexpr double pageNumberTop = 36;

class PageView : public PaperSheet
{
public:
    /// `pageNumber` counts body pages: the first page after a title page is 1. The page is not
    /// copied: it must outlive the view (the preview keeps its pages while their views live).
    PageView(const PaginatedPage &page, int pageNumber, QWidget *parent = nullptr);
    ~PageView() override;

    /// Shows `page` as `pageNumber` instead, on the same terms as the constructor's.
    void setPage(const PaginatedPage &page, int pageNumber);

    [[nodiscard]] int pageNumber() const { return m_pageNumber; }
    [[nodiscard]] const PaginatedPage &page() const { return *m_page; }
    /// The top of the anchored heading's line in widget coordinates, or none when this page
    /// draws no heading with that anchor.
    [[nodiscard]] std::optional<int> anchorTop(const QString &anchor) const;

    /// "scene-" and the scene index of every scene heading on the page, with the top of its
    /// line in page points: where the screenplay PDF sets it.
    [[nodiscard]] static QHash<QString, double> anchors(const PaginatedPage &page);
    /// Draws the page's text in page points on any painter: the body through the screenplay
    /// PDF's own drawing, so lines break, stand and end where pagination cut them and where the
    /// PDF puts them, and the number in the top right corner.
    static void drawPage(QPainter &painter, const PaginatedPage &page, int pageNumber);

protected:
    void paintContent(QPainter &painter) const override;

private:
    const PaginatedPage *m_page;
    int m_pageNumber;
    /// Worked out when first asked for: most pages of a long script are never scrolled to.
    mutable std::optional<QHash<QString, double>> m_anchors;
};

} // namespace tolvex::preview
