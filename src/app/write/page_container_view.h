// The editor's page: a column of fixed width, centred in the scroll area and as tall as its text.
#pragma once

#include <QPointer>
#include <QWidget>

class QTextEdit;

namespace tolvex {

/// The scroll area's widget. It holds the editor's text view as its only child, keeps it centred
/// when its own width changes, and is kept as tall as the text view by the editor.
class PageContainerView : public QWidget
{
    Q_OBJECT

public:
    explicit PageContainerView(QWidget *parent = nullptr);

    [[nodiscard]] QTextEdit *pageView() const { return m_pageView; }
    /// Makes `page` the container's child and the page it centres.
    void setPageView(QTextEdit *page);

    /// max(0, (container width − page width) / 2): a page wider than the container sits at 0.
    [[nodiscard]] static int centredX(int containerWidth, int pageWidth);
    /// Moves the page to the centre unless it is within half a point of it already.
    void centrePage();
    /// Takes the page's height unless the two differ by half a point or less.
    void followPageHeight();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QTextEdit> m_pageView;
};

} // namespace tolvex
