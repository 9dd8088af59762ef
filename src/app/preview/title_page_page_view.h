// The title page drawn as paper, and the Title Page tab that shows it in a scroll area.
#pragma once

#include "app/preview/paper_sheet.h"
#include "app/preview/preview_text_block.h"
#include "core/page_geometry.h"
#include "core/title_page_info.h"
#include "core/title_page_sheets.h"

#include <QScrollArea>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace tolvex::preview {

/// One sheet of a title page drawn as paper. Built from a whole title page it shows the first
/// sheet: the whole page when it fits (`TitlePageSheets::split`).
class TitlePagePageView : public PaperSheet
{
public:
    explicit TitlePagePageView(const TitlePageInfo &titlePage,
                               const TitlePageLayout &layout = TitlePageLayout::standard(), QWidget *parent = nullptr);
    TitlePagePageView(const TitlePageSheet &sheet, const TitlePageLayout &layout, QWidget *parent = nullptr);

    /// Shows the first sheet of `titlePage`.
    void setTitlePage(const TitlePageInfo &titlePage);
    void setSheet(const TitlePageSheet &sheet);
    /// The title page given, or the fields of the sheet given.
    [[nodiscard]] const TitlePageInfo &titlePage() const { return m_titlePage; }
    [[nodiscard]] const TitlePageSheet &sheet() const { return m_sheet; }
    [[nodiscard]] const std::vector<PlacedText> &blocks() const { return m_blocks; }

protected:
    void paintContent(QPainter &painter) const override;

private:
    TitlePageInfo m_titlePage;
    TitlePageSheet m_sheet;
    TitlePageLayout m_layout;
    std::vector<PlacedText> m_blocks;
};

/// The Title Page tab: the page centred in a scroll area, followed by the sheets it continues
/// on when it is taller than its paper; a single click on a sheet runs `onTap` when one is given.
class TitlePageView : public QScrollArea
{
public:
    explicit TitlePageView(const TitlePageInfo &titlePage, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    void setTitlePage(const TitlePageInfo &titlePage);
    /// The first sheet.
    [[nodiscard]] TitlePagePageView *page() const { return m_page; }
    /// Every sheet, the first one included, top to bottom.
    [[nodiscard]] const std::vector<TitlePagePageView *> &sheets() const { return m_sheets; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TitlePagePageView *addSheet(const TitlePageSheet &sheet);

    TitlePagePageView *m_page = nullptr;
    std::vector<TitlePagePageView *> m_sheets;
    QVBoxLayout *m_stack = nullptr;
    std::function<void()> m_onTap;
};

} // namespace tolvex::preview
