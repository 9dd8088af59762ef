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

NoteLayout noteLayout(const QRect &rect, const QString &text)
{
    const QRect inner = rect.adjusted(sidebar::listInset + rowInset, rowTop, -sidebar::listInset - rowInset, -rowTop);
    NoteLayout parts;
    parts.mark = QRect(inner.left(), inner.top() + markTop, markWidth, QFontMetrics(markFont()).height());
    parts.text = inner.adjusted(markWidth + markSpacing, 0, 0, 0);
    parts.lines = sidebar::fitLines(text, textFont(), sidebar::unlimitedLines, parts.text.width());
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
    return {0, rowHeight(index.data(Qt::DisplayRole).toString(), list->viewport()->width(), index.model()->rowCount())};
}

int NoteRowDelegate::rowHeight(const QString &text, int width, int rows) const
{
    const QFont &font = textFont();
    // Notes get new ids at every extraction: the text is the only key that lasts from one refresh
    // to the next. The texts of notes edited since stay behind; past twice the rows they are
    // dropped with the rest.
    return m_heights.of(text, width, font, 2 * qsizetype(rows) + 64, [&] {
        const NoteLayout parts = noteLayout(QRect(0, 0, width, 0), text);
        const int lines = int(std::max<qsizetype>(1, parts.lines.size())) * QFontMetrics(font).lineSpacing();
        const int mark = parts.mark.bottom() + 1 - rowTop;
        return sidebar::KeptHeights::Measured::row(std::max(lines, mark) + 2 * rowTop, width, parts.text.width(),
                                                   sidebar::naturalWidth(text, font));
    });
}

void NoteRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const NoteLayout parts = noteLayout(option.rect, index.data(Qt::DisplayRole).toString());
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
