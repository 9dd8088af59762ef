// One script page of the preview drawn as paper.
#pragma once

#include "app/preview/paper_sheet.h"
#include "app/preview/preview_element_layout.h"

namespace tolvex::preview {

class PageView : public PaperSheet
{
public:
    PageView(const PaginatedPage &page, int pageNumber, QWidget *parent = nullptr);

    [[nodiscard]] int pageNumber() const { return m_pageNumber; }
    [[nodiscard]] const PreviewPageLayout &layout() const { return m_layout; }
    /// The top of the anchored heading's row in widget coordinates, or none when this page
    /// draws no heading with that anchor.
    [[nodiscard]] std::optional<int> anchorTop(const QString &anchor) const;

protected:
    void paintContent(QPainter &painter) const override;

private:
    int m_pageNumber;
    PreviewPageLayout m_layout;
};

} // namespace tolvex::preview
