#include "app/comments/comment_list_view.h"

#include "app/comments/comment_delegate.h"
#include "app/comments/comment_list_model.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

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
