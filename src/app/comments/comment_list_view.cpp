#include "app/comments/comment_list_view.h"

#include "app/comments/comment_delegate.h"
#include "app/comments/comment_list_model.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace tolvex {

CommentListView::CommentListView(QWidget *parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("commentList"));
    setFrameShape(QFrame::NoFrame);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling by rows: the scroll bar then needs no row's height but those in view, so a list
    // of any length shows at once.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The chosen note is the current row, drawn by the delegate in the panel's own colours.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    // The window's background, as the panel around it.
    viewport()->setBackgroundRole(QPalette::Window);
    setBackgroundRole(QPalette::Window);
}

bool CommentListView::isNote(const QModelIndex &index) const
{
    return index.isValid() && !index.data(CommentListModel::headingRole).toBool();
}

void CommentListView::setEditor(const QModelIndex &index, QWidget *editor)
{
    m_editorIndex = index;
    m_editor = editor;
    placeEditor();
}

void CommentListView::placeEditor()
{
    if (!m_editor)
        return;
    const QRect rect = m_editorIndex.isValid() ? visualRect(m_editorIndex) : QRect();
    if (!rect.isValid()) {
        m_editor->hide();
        return;
    }
    m_editor->setGeometry(rect);
    m_editor->show();
}

void CommentListView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && isNote(index)
        && CommentDelegate::markRect(visualRect(index), font()).contains(event->position().toPoint())) {
        event->accept();
        emit resolveClicked(index);
        return;
    }
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid())
        emit rowChosen(index);
}

void CommentListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && current.isValid()) {
        emit rowChosen(current);
        return;
    }
    if (event->key() == Qt::Key_Space && isNote(current)) {
        emit resolveClicked(current);
        return;
    }
    QTreeView::keyPressEvent(event);
}

int CommentListView::rowCountShown() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int CommentListView::heightOfRow(int row) const
{
    return rowHeight(model()->index(row, 0, rootIndex()));
}

int CommentListView::lastRowInView() const
{
    const int rows = rowCountShown();
    const int top = verticalScrollBar()->value();
    int used = 0;
    int row = top;
    for (; row < rows - 1; ++row) {
        used += heightOfRow(row);
        if (used >= viewport()->height())
            break;
    }
    return std::min(row, rows - 1);
}

int CommentListView::lastWholeRowInView() const
{
    const int rows = rowCountShown();
    const int top = verticalScrollBar()->value();
    int used = 0;
    int row = top;
    for (; row < rows; ++row) {
        used += heightOfRow(row);
        if (used > viewport()->height())
            break;
    }
    return std::max(top, row - 1);
}

int CommentListView::firstRowFitting(int row, int height) const
{
    int first = row;
    int used = heightOfRow(row);
    while (first > 0) {
        const int above = heightOfRow(first - 1);
        if (used + above > height)
            break;
        used += above;
        --first;
    }
    return first;
}

void CommentListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model() || verticalScrollMode() != ScrollPerItem) {
        QTreeView::scrollTo(index, hint);
        return;
    }
    // Placing a row the tree view's way sums the height of every row from the top of the view
    // down to it: adding a note or pressing End over a hundred thousand notes held the window
    // for seconds. Scrolling by rows, the rows that end up in view are all that are measured.
    const int row = index.row();
    const int top = verticalScrollBar()->value();
    const int height = viewport()->height();
    int value = top;
    switch (hint) {
    case PositionAtTop:
        value = row;
        break;
    case PositionAtBottom:
        value = firstRowFitting(row, height);
        break;
    case PositionAtCenter:
        value = firstRowFitting(row, (height + heightOfRow(row)) / 2);
        break;
    case EnsureVisible:
        if (row < top)
            value = row;
        else if (row > lastWholeRowInView())
            value = firstRowFitting(row, height);
        break;
    }
    verticalScrollBar()->setValue(value);
}

QRect CommentListView::visualRect(const QModelIndex &index) const
{
    if (index.isValid() && index.model() == model() && verticalScrollMode() == ScrollPerItem
        && (index.row() < verticalScrollBar()->value() || index.row() > lastRowInView()))
        return {};
    return QTreeView::visualRect(index);
}

void CommentListView::updateGeometries()
{
    QTreeView::updateGeometries();
    placeEditor();
}

void CommentListView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    placeEditor();
}

void CommentListView::doItemsLayout()
{
    QTreeView::doItemsLayout();
    placeEditor();
}


} // namespace tolvex
