/*
 * Paints the rows of the comment list and works out their heights, with text wrapped to the width
 * available. Measuring and painting share noteText, markRect and the spacing constants, so a row
 * is as tall as what is drawn in it; a change of spacing on one side needs the same on the other.
 * Heights are cached per row for a single width and filled in by sizeHint on demand. When texts
 * change, remeasure refreshes a range of them and forgetSizes drops them all. The row being edited
 * stands outside the cache and takes its height from its editor.
 */
#include "app/comments/comment_delegate.h"

#include "app/comments/comment_colors.h"
#include "app/comments/comment_fonts.h"
#include "app/comments/comment_list_model.h"
#include "app/kit/app_theme.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTextLayout>

namespace tolvex {

namespace {

using CommentFonts::scaled;

constexpr int margin = 6;
constexpr int spacing = 3;
constexpr int markGap = 4;
constexpr int dividerIndent = 12;
constexpr int headingLeft = 13;   // in line with the text of a scene heading's button
constexpr int headingTop = 8;
constexpr int headingBottom = 2;
constexpr int headingPadding = 6;   // what a button adds around its text
constexpr qreal resolvedOpacity = 0.55;
constexpr qreal dividerStrength = 0.15;

QFont markFont(const QFont &base) { return scaled(base, 1.2); }
QFont headingFont(const QFont &base) { return scaled(base, 0.85, QFont::DemiBold); }
QFont promptFont(const QFont &base) { return scaled(base, 0.8, QFont::Medium); }
QFont bodyFont(const QFont &base) { return scaled(base, 0.95); }
QFont detailsFont(const QFont &base) { return scaled(base, 0.8); }

bool isLineEnd(QChar c)
{
    return c == QChar::LineSeparator || c.isSpace();
}

/// The rows are laid out against the list's visible width, not the width Qt passes in.
int rowWidth(const QStyleOptionViewItem &option)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

/// Draws `lines` from `top` down; returns where the next text starts.
int drawLines(QPainter *painter, const QFont &font, const QColor &color, const QStringList &lines, int left,
              int top, int width)
{
    if (lines.isEmpty())
        return top;
    painter->setFont(font);
    painter->setPen(color);
    const QFontMetrics metrics(font);
    for (const QString &line : lines) {
        painter->drawText(QRect(left, top, width, metrics.height()), Qt::AlignLeft | Qt::TextSingleLine, line);
        top += metrics.lineSpacing();
    }
    return top + spacing;
}

// The counterpart of drawLines: same line spacing, same gap after the block, and nothing at all
// for no lines. With a line spacing of 15, three lines take 3 * 15 + 3 = 48.
int linesHeight(const QFont &font, qsizetype lines)
{
    return lines > 0 ? int(lines) * QFontMetrics(font).lineSpacing() + spacing : 0;
}

// Has to add up to the text rectangle of paintHeading plus the room above and below it.
int headingHeight(const QFont &base)
{
    return headingTop + QFontMetrics(headingFont(base)).height() + headingPadding + headingBottom;
}

} // namespace

CommentDelegate::CommentDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
}

// Only the row's top left corner is used, which is why measure can pass a rectangle without
// height. The width is that of the tick even where the circle is drawn, so the text beside it
// starts at the same place in both states.
QRect CommentDelegate::markRect(const QRect &rowRect, const QFont &font)
{
    const QFontMetrics metrics(markFont(font));
    return {rowRect.left() + margin, rowRect.top() + margin, metrics.horizontalAdvance(QStringLiteral("✔")) + 8,
            metrics.height()};
}

QStringList CommentDelegate::wrappedLines(const QString &text, const QFont &font, int width, int maxLines)
{
    if (text.isEmpty() || maxLines <= 0)
        return {};
    // In a very narrow list the width left for text can be zero or negative; the wrapping and the
    // estimate below need at least 1.
    width = std::max(width, 1);
    // Enough of the text to fill every line with narrow letters and to tell that it goes on.
    const qsizetype enough = qsizetype(maxLines) * (width / 2 + 1) + 1;
    // Four lines at a width of 200 keep 4 * 101 + 1 = 405 characters, so a very long note is never
    // laid out in full.
    QString shown = text.left(enough);
    const bool cut = shown.size() < text.size();
    // QTextLayout breaks at a line separator, not at a newline character. Swapping one character
    // for one keeps the positions in `shown` valid.
    for (QChar &c : shown) {
        if (c == u'\n' || c == u'\r')
            c = QChar::LineSeparator;
    }
    QTextLayout layout(shown, font);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    QStringList lines;
    qsizetype lastStart = 0;
    bool more = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // One line past the limit is created just to learn that text remains; it is not kept.
        if (lines.size() == maxLines) {
            more = true;
            break;
        }
        // Kept for the ellipsis step, which starts again from the beginning of the last line
        // shown.
        lastStart = line.textStart();
        QString part = shown.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && isLineEnd(part.back()))
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    if ((more || cut) && !lines.isEmpty()) {
        // The last line shown carries on into the rest, cut short with an ellipsis.
        QString rest = shown.mid(lastStart);
        // The shortened text is a single line, so the breaks still in it become spaces.
        rest.replace(QChar::LineSeparator, u' ');
        const QFontMetrics metrics(font);
        QString last = metrics.elidedText(rest, Qt::ElideRight, width);
        // elidedText adds an ellipsis only to text that is too wide. When the rest fits, as short
        // lines joined by spaces may, the ellipsis is appended here and the result elided once
        // more in case that character no longer fits.
        if (last == rest)
            last = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, width);
        lines.last() = last;
    }
    return lines;
}

CommentDelegate::NoteText CommentDelegate::noteText(const QModelIndex &index, const QFont &font, int width) const
{
    NoteText text;
    text.prompt = wrappedLines(index.data(CommentListModel::promptRole).toString(), promptFont(font), width, promptLines);
    const QString body = index.data(Qt::DisplayRole).toString();
    const QString reviewer = index.data(CommentListModel::reviewerRole).toString();
    const bool manual = index.data(CommentListModel::manualRole).toBool();
    // Only a hand-written note gets the placeholder; an empty body in another note yields no lines
    // and takes no height.
    text.placeholder = manual && body.isEmpty();
    text.body = wrappedLines(text.placeholder ? tr("Note…") : body, bodyFont(font), width, bodyLines);
    QString details = reviewer.isEmpty() ? QString() : QStringLiteral("— ") + reviewer;
    if (manual) {
        // A hand-written note also says which scene it is about, which its fields change.
        const QString scene = index.data(CommentListModel::sceneLabelRole).toString();
        // With a reviewer the scene follows after a dot; without one it stands alone, with no dash
        // or dot before it.
        details = details.isEmpty() ? scene : details + QStringLiteral("  ·  ") + scene;
    }
    text.details = QFontMetrics(detailsFont(font)).elidedText(details, Qt::ElideRight, width);
    return text;
}

int CommentDelegate::measure(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(CommentListModel::headingRole).toBool())
        return headingHeight(option.font);
    const QRect mark = markRect(QRect(0, 0, rowWidth(option), 0), option.font);
    // QRect::right() is the last column inside the rectangle, so the + 1 moves to the first one
    // after it.
    const int left = mark.right() + 1 + markGap;
    const NoteText text = noteText(index, option.font, rowWidth(option) - margin - left);
    int height = linesHeight(promptFont(option.font), text.prompt.size())
               + linesHeight(bodyFont(option.font), text.body.size())
               + linesHeight(detailsFont(option.font), text.details.isEmpty() ? 0 : 1);
    // Each text that is present ends with a gap, and the last one is taken off here. Without any
    // text the sum is 0 - 3, and the height of the mark decides.
    height = std::max(height - spacing, mark.height());
    // The final 1 is the pixel line at the bottom of the row where paintNote draws the divider.
    return margin + height + margin + 1;
}

QSize CommentDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = rowWidth(option);
    // Answered before the cache is touched, so the editor's height is never stored as that of the
    // note.
    if (index.row() == editedRow())
        return {width, editorHeight(m_editor, width)};
    const int rows = index.model()->rowCount();
    // A new width or row count discards all heights at once. A text that changes while both stay
    // the same goes unnoticed here and needs remeasure or forgetSizes.
    if (width != m_heightsWidth || int(m_heights.size()) != rows) {
        m_heights.assign(size_t(rows), 0);
        m_heightsWidth = width;
    }
    // Zero marks a row not measured yet; it cannot be a real height, since the margins alone come
    // to more.
    int &height = m_heights[size_t(index.row())];
    if (height == 0)
        height = measure(option, index);
    return {width, height};
}

int CommentDelegate::editorHeight(const QWidget *editor, int width)
{
    // Editors whose height depends on their width, such as those with wrapping text, are asked for
    // the height at this width; for others the size hint has to do.
    return editor->hasHeightForWidth() ? editor->heightForWidth(width) : editor->sizeHint().height();
}

bool CommentDelegate::setEditedRow(int row, const QWidget *editor, int width)
{
    const int height = editor && row >= 0 ? editorHeight(editor, width) : -1;
    // Compared before the members are overwritten; the result tells the caller whether the edited
    // row or its height is different now. A null editor counts as row -1, whatever row was passed.
    const bool changed = (editor ? row : -1) != editedRow() || height != m_editedHeight;
    m_editedRow = editor ? row : -1;
    m_editedHeight = height;
    m_editor = editor;
    return changed;
}

void CommentDelegate::forgetSizes()
{
    // An empty cache no longer matches the row count of a list with rows, so the next sizeHint
    // sets it up afresh.
    m_heights.clear();
}

bool CommentDelegate::remeasure(int first, int last, const QAbstractItemView *view)
{
    // Font and widget are all that measure reads from the option when a view is given, so the rest
    // can stay at its defaults.
    QStyleOptionViewItem option;
    option.font = view->font();
    option.widget = view;
    // Heights kept for another width are of no use and sizeHint will discard them, so a change is
    // reported without measuring.
    if (rowWidth(option) != m_heightsWidth)
        return true;
    bool changed = false;
    for (int row = std::max(first, 0); row <= last && row < int(m_heights.size()); ++row) {
        int &height = m_heights[size_t(row)];
        // A row still waiting for its first measurement is left to sizeHint and does not count as
        // changed.
        if (height == 0)
            continue;
        const int measured = measure(option, view->model()->index(row, 0));
        changed = changed || measured != height;
        height = measured;
    }
    return changed;
}

void CommentDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The note being edited is its fields, drawn over the row.
    if (index.row() == editedRow())
        return;
    // Pen, font and opacity are changed below; without the restore, the fading of a resolved note
    // would carry over to whatever is painted next.
    painter->save();
    if (index.data(CommentListModel::headingRole).toBool())
        paintHeading(painter, option, index);
    else
        paintNote(painter, option, index);
    painter->restore();
}

void CommentDelegate::paintHeading(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QFont font = headingFont(option.font);
    const QFontMetrics metrics(font);
    const QRect text(option.rect.left() + headingLeft, option.rect.top() + headingTop, option.rect.width() - 2 * headingLeft,
                     metrics.height() + headingPadding);
    // Only headings with jumpsRole set respond to the pointer; the tint reaches 5 pixels past the
    // text on both sides.
    if (index.data(CommentListModel::jumpsRole).toBool() && (option.state & QStyle::State_MouseOver)) {
        QColor hover = option.palette.color(QPalette::WindowText);
        hover.setAlphaF(0.08);
        painter->fillRect(text.adjusted(-5, 0, 5, 0), hover);
    }
    painter->setFont(font);
    painter->setPen(CommentColors::faded(option.palette, CommentColors::secondary));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
}

void CommentDelegate::paintNote(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect &row = option.rect;
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The tint follows the view's current index, not the selection state carried in the option.
    if (view && view->currentIndex() == index) {
        QColor selected = option.palette.color(QPalette::Highlight);
        selected.setAlphaF(0.18);
        painter->fillRect(row, selected);
    }
    // The divider is drawn before the opacity is lowered, so it looks the same under resolved and
    // open notes.
    const QColor divider = CommentColors::faded(option.palette, dividerStrength);
    painter->setPen(divider);
    painter->drawLine(row.left() + dividerIndent, row.bottom(), row.right(), row.bottom());

    const bool resolved = index.data(CommentListModel::resolvedRole).toBool();
    painter->setOpacity(resolved ? resolvedOpacity : 1.0);
    const QColor secondary = CommentColors::faded(option.palette, CommentColors::secondary);
    const QRect mark = markRect(row, option.font);
    painter->setFont(markFont(option.font));
    painter->setPen(resolved ? ThemeColors::statusGreen() : secondary);
    painter->drawText(mark, Qt::AlignCenter, resolved ? QStringLiteral("✔") : QStringLiteral("○"));

    const int left = mark.right() + 1 + markGap;
    // Must equal the width used in measure, or lines would wrap differently from what was
    // measured. In a row of 300 whose text starts at 30, both come to 300 - 6 - 30 = 264.
    const int width = row.right() + 1 - margin - left;
    const NoteText text = noteText(index, option.font, width);
    int top = row.top() + margin;
    // Each block returns where the next one begins, and an empty prompt returns `top` unchanged,
    // so the body then moves up to the first line.
    top = drawLines(painter, promptFont(option.font), secondary, text.prompt, left, top, width);
    const QColor body = text.placeholder ? CommentColors::faded(option.palette, CommentColors::tertiary)
                                         : option.palette.color(QPalette::WindowText);
    top = drawLines(painter, bodyFont(option.font), body, text.body, left, top, width);
    if (!text.details.isEmpty())
        drawLines(painter, detailsFont(option.font), secondary, {text.details}, left, top, width);
}

} // namespace tolvex
