// The comments list: rows drawn by CommentDelegate, a click on a note's mark to resolve it, and
// the fields of the one note being edited laid over its row as the list scrolls. A flat tree
// view, because it measures only the rows it shows: a list view measures every row before it
// draws the first.
#pragma once

#include <QTreeView>
#include <QPersistentModelIndex>
#include <QPointer>

namespace tolvex {

class CommentListView : public QTreeView
{
    Q_OBJECT

public:
    explicit CommentListView(QWidget *parent = nullptr);

    /// Lays `editor` (a child of the viewport) over the row of `index`, and keeps it there; a
    /// null editor or an invalid index lays none.
    void setEditor(const QModelIndex &index, QWidget *editor);

signals:
    /// A row was clicked (outside a note's mark) or Return was pressed on it.
    void rowChosen(const QModelIndex &index);
    /// A note's mark was clicked, or Space pressed on a note.
    void resolveClicked(const QModelIndex &index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void doItemsLayout() override;

private:
    void placeEditor();
    [[nodiscard]] bool isNote(const QModelIndex &index) const;

    QPersistentModelIndex m_editorIndex;
    QPointer<QWidget> m_editor;
};

} // namespace tolvex
