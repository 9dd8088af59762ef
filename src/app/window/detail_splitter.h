// The window's detail column: the tab's content first, then the side panels shown beside it.
#pragma once

#include <QSplitter>

#include <functional>

namespace tolvex {

/// A splitter whose first pane (the script) keeps the width it reads at while the others (the
/// side panels) have room to give: as the window narrows or a panel opens, the panels shrink to
/// their minimums before the first pane goes below what it asks for, and past that, panels
/// close (as the owner decides) rather than squeeze the first pane.
class DetailSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit DetailSplitter(QWidget *parent = nullptr);

    /// The width the first pane asks for (a page line at the current zoom).
    void setReadableWidth(std::function<int()> width);
    /// Called when the panels at their minimums still leave the first pane short of its
    /// readable width: the owner closes a panel and answers true, or answers false to leave
    /// the panels as they are.
    void setCrowdedHandler(std::function<bool()> crowded);
    /// Called when the first pane has its readable width and room to spare beside the panels at
    /// their minimums (`spare` pixels): the owner shows again a panel that gave way, when it
    /// fits, and answers true, or answers false.
    void setRoomyHandler(std::function<bool(int spare)> roomy);
    /// Moves room from the panels to the first pane until it has its readable width or the
    /// panels are at their minimums; then, while it is still short, panels give way through
    /// the crowded handler, and while there is room to spare, they come back through the roomy
    /// one.
    void keepFirstReadable();

    /// `sizes` (the first pane's, then the panels', 0 for a hidden one) with the first grown
    /// towards `wanted` by taking from each panel in proportion to what it has above `minimums`.
    [[nodiscard]] static QList<int> balanced(QList<int> sizes, const QList<int> &minimums, int wanted);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<int()> m_readableWidth;
    std::function<bool()> m_crowded;
    std::function<bool(int)> m_roomy;
};

} // namespace tolvex
