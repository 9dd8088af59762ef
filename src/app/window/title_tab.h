// The Title tab: the title page as paper and, unless the document is linked read-only, an edit
// button in its top-right corner; a click on the page asks for the editor as well.
#pragma once

#include "core/title_page_info.h"

#include <QWidget>

class QToolButton;

namespace tolvex {

namespace preview {
class TitlePageView;
}

class TitleTab : public QWidget
{
    Q_OBJECT

public:
    /// `editable` false: no edit button, and clicks on the page do nothing.
    TitleTab(const TitlePageInfo &titlePage, bool editable, QWidget *parent = nullptr);

    void setTitlePage(const TitlePageInfo &titlePage);
    [[nodiscard]] preview::TitlePageView *pageView() const { return m_pageView; }
    /// Null while the document is linked read-only.
    [[nodiscard]] QToolButton *editButton() const { return m_editButton; }

signals:
    void editRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeEditButton();

    preview::TitlePageView *m_pageView = nullptr;
    QToolButton *m_editButton = nullptr;
};

} // namespace tolvex
