// A layout that places its children left to right and wraps to a new line when the next one
// would pass the available width.
#pragma once

#include <QLayout>
#include <QList>
#include <QPoint>
#include <QSize>

#include <optional>
#include <vector>

namespace tolvex {

struct FlowArrangement
{
    std::vector<QPoint> positions;   ///< top-left corner of each child, in order
    QSize size;
};

/// Children take their size hint; `spacing` is both the gap between neighbours and between
/// lines. Nothing is cached between passes.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 4);
    ~FlowLayout() override;

    /// Places children of the given sizes. Without a width everything stays on one line. The
    /// first child of a line never wraps, even when it alone is wider than the width. The width
    /// counts the spacing after the last child of the widest line; the height has no trailing
    /// spacing. Zero children give (0, 0).
    [[nodiscard]] static FlowArrangement arrange(std::optional<int> maxWidth, const std::vector<QSize> &sizes,
                                                 int spacing);

    void addItem(QLayoutItem *item) override;
    [[nodiscard]] int count() const override;
    [[nodiscard]] QLayoutItem *itemAt(int index) const override;
    [[nodiscard]] QLayoutItem *takeAt(int index) override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    [[nodiscard]] std::vector<QSize> itemSizes() const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
};

} // namespace tolvex
