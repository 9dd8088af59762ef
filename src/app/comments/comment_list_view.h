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

    /// Scrolls by rows, measuring only the rows that end up in view (the tree view measures
    /// every row between the top and `index`).
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    /// The rectangle of a row in view; an empty one for a row outside it, which is not placed
    /// (that would measure every row between it and the view).
    [[nodiscard]] QRect visualRect(const QModelIndex &index) const override;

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
    [[nodiscard]] int rowCountShown() const;
    [[nodiscard]] int heightOfRow(int row) const;
    /// The last row at least partly in view.
    [[nodiscard]] int lastRowInView() const;
    /// The last row wholly in view (the top row when even it is taller than the view).
    [[nodiscard]] int lastWholeRowInView() const;
    /// The first row from which the rows down to `row` fit in `height` (`row` at the least).
    [[nodiscard]] int firstRowFitting(int row, int height) const;

    QPersistentModelIndex m_editorIndex;
    QPointer<QWidget> m_editor;
};

} // namespace tolvex
