/*
 * Serves and paints rows that pair a name with a number. The model gives the name for display and
 * the count already turned into text, and the delegate reads both back through the index by role.
 * Row height comes from the fonts alone, while painting places the count first and leaves the name
 * the room that remains.
 */
#include "app/sidebar/location_list_model.h"

#include "app/sidebar/sidebar_row.h"

#include <QPainter>

namespace tolvex {
namespace {

constexpr int rowInset = 4;
constexpr int rowTop = 2;
constexpr int countSpacing = 6;

const QFont &nameFont() { return sidebar::styleFont(sidebar::TextStyle::caption); }
const QFont &countFont() { return sidebar::styleFont(sidebar::TextStyle::caption2Mono); }

} // namespace

QVariant LocationListModel::data(const QModelIndex &index, int role) const
{
    const NameCount *row = valueAt(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return row->first;
    case Qt::AccessibleDescriptionRole: return QStringLiteral("%1 scenes").arg(row->second);
    case CountRole: return QString::number(row->second);
    default: return {};
    }
}

QSize LocationRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {0, std::max(QFontMetrics(nameFont()).lineSpacing(), QFontMetrics(countFont()).height()) + 2 * rowTop};
}

void LocationRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const QRect inner(QPoint(option.rect.left() + sidebar::listInset + rowInset, option.rect.top() + rowTop),
                      QPoint(option.rect.right() - sidebar::listInset - rowInset, option.rect.bottom() - rowTop));
    const QString count = index.data(LocationListModel::CountRole).toString();
    const int countWidth = QFontMetrics(countFont()).horizontalAdvance(count);
    // QRect's right() is the last pixel inside, hence the + 1. With inner.right() at 199 and a
    // count 20 wide, the count fills 180 to 199 and the name ends at 173, which leaves six pixels
    // free between them.
    const QRect countRect(inner.right() + 1 - countWidth, inner.top(), countWidth, inner.height());
    painter->setFont(countFont());
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(countRect, int(Qt::AlignLeft | Qt::AlignVCenter), count);
    const QRect name(inner.topLeft(), QPoint(countRect.left() - 1 - countSpacing, inner.bottom()));
    sidebar::paintLines(painter, name, index.data(Qt::DisplayRole).toString(), nameFont(),
                        option.palette.color(QPalette::WindowText), 1);
    painter->restore();
}

} // namespace tolvex
