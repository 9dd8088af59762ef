#include "app/sidebar/note_list_model.h"

#include "app/kit/app_theme.h"
#include "app/kit/symbol_icon.h"
#include "app/sidebar/sidebar_row.h"

#include <QAbstractItemView>
#include <QPainter>

namespace tolvex {
namespace {

constexpr int rowInset = 4;
constexpr int rowTop = 2;
constexpr int markWidth = 14;
constexpr int markTop = 2;
constexpr int markSpacing = 6;

const QFont &textFont() { return sidebar::styleFont(sidebar::TextStyle::caption); }
const QFont &markFont() { return sidebar::styleFont(sidebar::TextStyle::caption2); }

/// Where a note row's mark and text go in `rect`, and the lines its text takes there.
struct NoteLayout
{
    QRect mark;
    QRect text;
    QStringList lines;
};

NoteLayout noteLayout(const QRect &rect, const QModelIndex &index)
{
    const QRect inner = rect.adjusted(sidebar::listInset + rowInset, rowTop, -sidebar::listInset - rowInset, -rowTop);
    NoteLayout parts;
    parts.mark = QRect(inner.left(), inner.top() + markTop, markWidth, QFontMetrics(markFont()).height());
    parts.text = inner.adjusted(markWidth + markSpacing, 0, 0, 0);
    parts.lines = sidebar::fitLines(index.data(Qt::DisplayRole).toString(), textFont(), sidebar::unlimitedLines,
                                    parts.text.width());
    return parts;
}

} // namespace

QVariant NoteListModel::data(const QModelIndex &index, int role) const
{
    const NoteRow *row = valueAt(index);
    if (!row)
        return {};
    const bool block = row->kind == NotesPanelView::NoteKind::block;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return row->text;
    case Qt::AccessibleDescriptionRole: return block ? QStringLiteral("Block note") : QStringLiteral("Inline note");
    case IsBlockRole: return block;
    default: return {};
    }
}

QSize NoteRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // A note wraps at the list's width, whatever rectangle the list asks about.
    const auto *list = static_cast<const QAbstractItemView *>(parent());
    const NoteLayout parts = noteLayout(QRect(0, 0, list->viewport()->width(), 0), index);
    const int text = int(std::max<qsizetype>(1, parts.lines.size())) * QFontMetrics(textFont()).lineSpacing();
    const int mark = parts.mark.bottom() + 1 - rowTop;
    return {0, std::max(text, mark) + 2 * rowTop};
}

void NoteRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const NoteLayout parts = noteLayout(option.rect, index);
    if (index.data(NoteListModel::IsBlockRole).toBool()) {
        painter->setFont(markFont());
        painter->setPen(ThemeColors::statusOrange());
        painter->drawText(parts.mark, int(Qt::AlignLeft | Qt::AlignTop), QStringLiteral("\u2261"));
    } else {
        sidebar::paintSymbol(painter, parts.mark.topLeft(), Symbol::pencil, parts.mark.height(),
                             option.palette.color(QPalette::PlaceholderText));
    }
    painter->setFont(textFont());
    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->drawText(parts.text, int(Qt::AlignLeft | Qt::AlignTop), parts.lines.join(QLatin1Char('\n')));
    painter->restore();
}

} // namespace tolvex
