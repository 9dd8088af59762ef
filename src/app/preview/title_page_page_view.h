// The title page drawn as paper, and the Title Page tab that shows it in a scroll area.
#pragma once

#include "app/preview/paper_sheet.h"
#include "app/preview/preview_text_block.h"
#include "core/page_geometry.h"
#include "core/title_page_info.h"

#include <QScrollArea>

#include <functional>
#include <vector>

namespace tolvex::preview {

class TitlePagePageView : public PaperSheet
{
public:
    explicit TitlePagePageView(const TitlePageInfo &titlePage,
                               const TitlePageLayout &layout = TitlePageLayout::standard(), QWidget *parent = nullptr);

    void setTitlePage(const TitlePageInfo &titlePage);
    [[nodiscard]] const TitlePageInfo &titlePage() const { return m_titlePage; }
    [[nodiscard]] const std::vector<PlacedText> &blocks() const { return m_blocks; }

protected:
    void paintContent(QPainter &painter) const override;

private:
    TitlePageInfo m_titlePage;
    TitlePageLayout m_layout;
    std::vector<PlacedText> m_blocks;
};

/// The Title Page tab: the page centred in a scroll area; a single click on the page runs
/// `onTap` when one is given.
class TitlePageView : public QScrollArea
{
public:
    explicit TitlePageView(const TitlePageInfo &titlePage, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    [[nodiscard]] TitlePagePageView *page() const { return m_page; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TitlePagePageView *m_page = nullptr;
    std::function<void()> m_onTap;
};

} // namespace tolvex::preview
