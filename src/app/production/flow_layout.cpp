/*
 * Lays out children in wrapped lines, with arrange() doing the arithmetic for both measuring and
 * placing. The size queries and setGeometry() feed it the hints from itemSizes(), which leaves out
 * hidden children. Because the height depends on the width, a parent layout asks heightForWidth()
 * before it assigns the rectangle.
 */
#include "app/production/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace tolvex {

FlowLayout::FlowLayout(QWidget *parent, int spacing)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Deletes the layout items, not the widgets they stand for; takeAt() returns null once the
    // list is empty.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

FlowArrangement FlowLayout::arrange(std::optional<int> maxWidth, const std::vector<QSize> &sizes, int spacing)
{
    FlowArrangement result;
    result.positions.reserve(sizes.size());
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    int widest = 0;
    for (const QSize &size : sizes) {
        // Width 100, spacing 4 and children 40, 40 and 30 wide, all 20 high: the first two go to x
        // = 0 and 44, leaving x = 88. As 88 + 30 exceeds 100, the third goes to (0, 24), and the
        // size is 88 by 44.
        if (x > 0 && maxWidth && x + size.width() > *maxWidth) {
            y += lineHeight + spacing;
            x = 0;
            lineHeight = 0;
        }
        result.positions.emplace_back(x, y);
        lineHeight = std::max(lineHeight, size.height());
        x += size.width() + spacing;
        widest = std::max(widest, x);
    }
    result.size = QSize(widest, y + lineHeight);
    return result;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // Gives null for an index out of range, which is how callers find the end.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(width, itemSizes(), m_spacing).size.height();
}

QSize FlowLayout::sizeHint() const
{
    return arrange(std::nullopt, itemSizes(), m_spacing).size;
}

QSize FlowLayout::minimumSize() const
{
    // A child never shrinks below its own size, so the widest child bounds the layout.
    QSize minimum;
    for (const QSize &size : itemSizes())
        minimum = minimum.expandedTo(size);
    return minimum;
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const FlowArrangement arrangement = arrange(rect.width(), itemSizes(), m_spacing);
    size_t placed = 0;
    for (QLayoutItem *item : m_items) {
        // Must skip the same items as itemSizes(), or positions would shift onto the wrong
        // children.
        if (item->isEmpty())
            continue;
        item->setGeometry(QRect(rect.topLeft() + arrangement.positions[placed++], item->sizeHint()));
    }
}

std::vector<QSize> FlowLayout::itemSizes() const
{
    std::vector<QSize> sizes;
    sizes.reserve(size_t(m_items.size()));
    // Hidden children take no place and no spacing.
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            sizes.push_back(item->sizeHint());
    }
    return sizes;
}

} // namespace tolvex
