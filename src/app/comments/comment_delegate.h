// How the comments list draws its rows: a group's heading in the quiet text colour, and a note
// with its resolve mark, its question, its body cut to a few lines and who wrote it. Only the
// text a row shows is laid out, so a note of megabytes costs what a short one does.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include <vector>

class QAbstractItemView;

namespace tolvex {

class CommentDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    /// The most lines a note's body takes in its row; the rest is cut with an ellipsis.
    static constexpr int bodyLines = 4;
    /// The most lines a note's question takes.
    static constexpr int promptLines = 2;

    explicit CommentDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    /// The row `row` shows `editor` over it: it takes the editor's height and is not drawn.
    /// -1 (or a null editor) for none. True when that changes the height of a row.
    bool setEditedRow(int row, const QWidget *editor, int width);
    [[nodiscard]] int editedRow() const { return m_editor ? m_editedRow : -1; }

    /// Where a note's row (`rowRect`, drawn in `font`) shows its resolve mark.
    [[nodiscard]] static QRect markRect(const QRect &rowRect, const QFont &font);
    /// `text` wrapped into `width` in `font`: at most `maxLines` lines, the last cut with an
    /// ellipsis when the text goes on. Only the start of a long text is looked at.
    [[nodiscard]] static QStringList wrappedLines(const QString &text, const QFont &font, int width, int maxLines);

    /// Row heights are kept until the rows or the width change; this drops them.
    void forgetSizes();
    /// Measures the rows `first` to `last` of `view` again; true when one's height changed.
    bool remeasure(int first, int last, const QAbstractItemView *view);

private:
    struct NoteText
    {
        QStringList prompt;
        QStringList body;
        QString details;
        bool placeholder = false;   ///< the body is the empty hand-written note's hint
    };

    [[nodiscard]] NoteText noteText(const QModelIndex &index, const QFont &font, int width) const;
    [[nodiscard]] int measure(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    [[nodiscard]] static int editorHeight(const QWidget *editor, int width);
    void paintHeading(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintNote(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    mutable std::vector<int> m_heights;   ///< by row; 0 when not measured
    mutable int m_heightsWidth = -1;
    int m_editedRow = -1;
    int m_editedHeight = -1;
    QPointer<const QWidget> m_editor;
};

} // namespace tolvex
