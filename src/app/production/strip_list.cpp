/*
 * Shows strips as a flat list of coloured bands with their texts in columns. The model holds the
 * strips and gives the view one text per row, while the delegate reads the whole strip from the
 * model by row number and paints it. Both take their texts from StripboardView::cellTexts, whose
 * order the painting relies on.
 */
#include "app/production/strip_list.h"

#include <QFontDatabase>
#include <QPainter>

namespace tolvex {
namespace {

/// The strip's inset in the list, and the cells' inset in the strip.
constexpr int listInset = 12;
constexpr QMargins cellMargins(12, 6, 12, 7);

} // namespace

QFont stripboardFont(const QWidget *widget, qreal scale, QFont::Weight weight, bool monospaced)
{
    // The size comes from the widget's font in both cases, so fixed-width and ordinary text keep
    // the same scale.
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : widget->font();
    font.setPointSizeF(widget->font().pointSizeF() * scale);
    font.setWeight(weight);
    return font;
}

void StripListModel::setStrips(std::vector<StripItem> strips)
{
    // The reset tells views to drop their old indexes and selection; the strips may only be
    // swapped between the two calls.
    beginResetModel();
    m_strips = std::move(strips);
    endResetModel();
}

int StripListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent must report 0 rows.
    return parent.isValid() ? 0 : int(m_strips.size());
}

QVariant StripListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_strips.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return StripboardView::cellTexts(m_strips[size_t(index.row())]).value(1);
    return {};
}

// The model is neither owned nor taken from the index: it must outlive the painting, and the view
// must show it directly, since a proxy's row numbers would pick other strips.
StripDelegate::StripDelegate(const StripListModel *model, QWidget *list)
    : QStyledItemDelegate(list)
    , m_model(model)
    , m_number(stripboardFont(list, 0.85, QFont::Normal, true))
    , m_heading(stripboardFont(list, 0.85, QFont::Medium))
    , m_caption(stripboardFont(list, 0.75))
    , m_count(stripboardFont(list, 0.75, QFont::Normal, true))
{
}

QSize StripDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const int line = std::max({QFontMetrics(m_number).height(), QFontMetrics(m_heading).height(),
                               QFontMetrics(m_caption).height(), QFontMetrics(m_count).height()});
    // The tallest of the four fonts sets the height: a line of 15 gives 15 + 6 + 7 = 28. No width
    // is asked for, as paint fills the rectangle it is given.
    return {0, line + cellMargins.top() + cellMargins.bottom()};
}

void StripDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (size_t(index.row()) >= m_model->strips().size())
        return;
    const StripItem &strip = m_model->strips()[size_t(index.row())];
    const QRect area = option.rect.adjusted(listInset, 0, -listInset, 0);
    painter->save();
    painter->fillRect(area, stripFillColor(strip.stripType));
    // QRect::bottom() is the last row inside the rectangle, so this line lies within the strip.
    painter->fillRect(QRect(area.left(), area.bottom(), area.width(), 1), stripBorderColor(strip.stripType));

    const QColor text = stripTextColor(strip.stripType);
    QColor faded = text;
    faded.setAlphaF(0.7f);
    const QStringList cells = StripboardView::cellTexts(strip);
    const QRect inner = area.marginsRemoved(cellMargins);
    const auto cell = [&](const QString &content, int left, int width, Qt::Alignment alignment, const QFont &font,
                          const QColor &color) {
        painter->setFont(font);
        painter->setPen(color);
        const QRect box(left, inner.top(), width, inner.height());
        painter->drawText(box, int(alignment | Qt::AlignVCenter),
                          QFontMetrics(font).elidedText(content, Qt::ElideRight, width));
    };
    using namespace StripColumns;
    // One past the last inner pixel, because QRect::right() is left + width - 1. Each fromRight
    // call uses up a column and its gap: from 500, a width of 40 with a gap of 10 returns 460 and
    // leaves 450.
    int right = inner.right() + 1;
    const auto fromRight = [&](int width) {
        right -= width;
        const int left = right;
        right -= spacing;
        return left;
    };
    // These four calls must stay in right-to-left order, since each moves the edge for the next.
    cell(cells[5], fromRight(cast), cast, Qt::AlignRight, m_count, faded);
    cell(cells[4], fromRight(pages), pages, Qt::AlignRight, m_number, text);
    cell(cells[3], fromRight(time), time, Qt::AlignHCenter, m_caption, faded);
    cell(cells[2], fromRight(intExt), intExt, Qt::AlignHCenter, m_caption, faded);
    cell(cells[0], inner.left(), number, Qt::AlignRight, m_number, text);
    const int headingLeft = inner.left() + number + spacing;
    // The heading gets what the fixed columns leave, and in a very narrow list 0 rather than a
    // negative width.
    cell(cells[1], headingLeft, std::max(0, right - headingLeft), Qt::AlignLeft, m_heading, text);
    painter->restore();
}

} // namespace tolvex
