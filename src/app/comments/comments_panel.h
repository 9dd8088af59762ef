// The review comments side panel: the document's review notes grouped by scene, with a jump to
// each scene, resolving, and notes written, assigned and deleted by hand. The panel keeps no
// state of its own beyond the last list and scenes it was given; each edit is sent up as the
// whole new list, one change of the document.
#pragma once

#include "app/comments/comment_groups.h"

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tolvex {

class CommentRow;

class CommentsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CommentsPanel(QWidget *parent = nullptr);

    /// The document's notes; rows that still show a note keep their widgets (and their focus).
    void setComments(const ReviewComments &comments);
    /// Every scene of the script in script order with its label.
    void setScenes(const QList<ReviewScene> &scenes);
    [[nodiscard]] const ReviewComments &comments() const { return m_comments; }
    [[nodiscard]] const QList<ReviewScene> &scenes() const { return m_scenes; }
    [[nodiscard]] const QList<CommentGroup> &groups() const { return m_groups; }

    /// Appends an empty hand-written note without a scene.
    void addNote();
    /// Removes every note that has the identifier of the note at `position`; nothing when the
    /// position is not in the list.
    void deleteNote(int position);
    /// Sends up typing that is still waiting in any row.
    void flushEdits();

    /// The row showing the note at `position`, or null.
    [[nodiscard]] CommentRow *row(int position) const;
    /// A scene group's header is a button; the general and orphan headers are labels.
    [[nodiscard]] QWidget *groupHeader(const QString &groupId) const;
    [[nodiscard]] QLabel *countLabel() const { return m_count; }
    [[nodiscard]] QToolButton *addButton() const { return m_add; }
    [[nodiscard]] QToolButton *closeButton() const { return m_close; }
    [[nodiscard]] bool showsEmptyState() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

signals:
    /// The whole new list after one edit, named for the undo menu.
    void commentsEdited(const tolvex::ReviewComments &comments, const QString &actionName);
    /// Take the editor to the scene of `key`.
    void jumpRequested(const tolvex::SceneKey &key);
    void closeRequested();

private:
    /// A note's identity among the rows: its identifier and how many earlier notes share it.
    using RowKey = QPair<QUuid, int>;
    /// A group as laid out: rebuilt only when this changes.
    struct ShownGroup
    {
        CommentGroup group;   ///< without its indices, which follow the rows
        QList<RowKey> rows;
        friend bool operator==(const ShownGroup &, const ShownGroup &) = default;
    };

    void refresh();
    /// Draws `widget`'s text at `strength` of the panel's text colour, now and after every
    /// change of the palette.
    void fade(QWidget *widget, qreal strength);
    void rebuildList(const QList<ShownGroup> &layout);
    [[nodiscard]] QList<RowKey> rowKeys() const;
    [[nodiscard]] int positionOf(const RowKey &key) const;
    [[nodiscard]] CommentRow *makeRow(const RowKey &key);
    void edit(const RowKey &key, const QString &actionName, const std::function<void(ReviewComment &)> &change);

    ReviewComments m_comments;
    QList<ReviewScene> m_scenes;
    QList<CommentGroup> m_groups;
    QList<ShownGroup> m_shown;
    QHash<RowKey, CommentRow *> m_rows;
    QHash<QString, QWidget *> m_headers;
    QList<QPair<QPointer<QWidget>, qreal>> m_faded;

    QLabel *m_count = nullptr;
    QToolButton *m_add = nullptr;
    QToolButton *m_close = nullptr;
    QStackedWidget *m_stack = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};

} // namespace tolvex
