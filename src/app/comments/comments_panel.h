// The review comments side panel: the document's review notes grouped by scene, with a jump to
// each scene, resolving, and notes written, assigned and deleted by hand. The list builds only
// the rows on screen; the note being written gets its fields over its row. The panel keeps no
// state of its own beyond the last list and scenes it was given; each edit is sent up as the
// whole new list, one change of the document.
#pragma once

#include "app/comments/comment_groups.h"
#include "document/package_measure.h"

#include <QModelIndex>
#include <QPair>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QAbstractItemView;
class QStackedWidget;
class QToolButton;

namespace tolvex {

class CommentDelegate;
class CommentListModel;
class CommentListView;
class CommentRow;
class PopupHold;

class CommentsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CommentsPanel(QWidget *parent = nullptr);

    /// The document's notes; the note being edited keeps its fields (and their focus) while it
    /// is still in the list.
    void setComments(const ReviewComments &comments);
    /// Every scene of the script in script order with its label.
    void setScenes(const QList<ReviewScene> &scenes);
    [[nodiscard]] const ReviewComments &comments() const { return m_comments; }
    [[nodiscard]] const QList<ReviewScene> &scenes() const { return m_scenes; }
    /// The key a scene picked from the scenes given last has as the script stands; nothing when
    /// that scene is gone. The scenes are given again some time after the keys: a pick made in
    /// between names the scene the writer saw. Without one, a pick is taken as given.
    using ScenePick = std::function<std::optional<SceneKey>(const SceneKey &)>;
    void setScenePick(ScenePick pick) { m_scenePick = std::move(pick); }
    [[nodiscard]] const QList<CommentGroup> &groups() const { return m_groups; }

    /// Appends an empty hand-written note without a scene.
    void addNote();
    /// Removes every note that has the identifier of the note at `position`; nothing when the
    /// position is not in the list.
    void deleteNote(int position);
    /// Sends up typing that is still waiting in the note being edited.
    void flushEdits();
    /// Shows the note at `position` chosen, and the fields of a hand-written one; a note with a
    /// scene takes the editor there. Nothing when the position is not in the list.
    void chooseNote(int position);

    /// The fields of the note at `position` when it is the one being edited, else null: only
    /// the hand-written note last chosen or added has them.
    [[nodiscard]] CommentRow *row(int position) const;
    /// The list's row of the note at `position`, or of the heading of the group `groupId`.
    [[nodiscard]] QModelIndex noteIndex(int position) const;
    [[nodiscard]] QModelIndex groupIndex(const QString &groupId) const;
    [[nodiscard]] QAbstractItemView *list() const;
    [[nodiscard]] QLabel *countLabel() const { return m_count; }
    [[nodiscard]] QToolButton *addButton() const { return m_add; }
    [[nodiscard]] QToolButton *closeButton() const { return m_close; }
    [[nodiscard]] bool showsEmptyState() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

signals:
    /// The whole new list after one edit, named for the undo menu, and the note the edit changed,
    /// added or removed.
    void commentsEdited(const tolvex::ReviewComments &comments, const QString &actionName, const tolvex::NotesStep &step);
    /// Take the editor to the scene of `key`: a scene of the scenes given last, or the scene of
    /// the note `note` (its identifier; null for a scene's heading) as the note names it.
    /// `listedAsGone`: the list showed the note under "Other (scene not found)", so the writer
    /// already knows its scene is gone and is not to be told so again.
    void jumpRequested(const tolvex::SceneKey &key, const QUuid &note = {}, bool listedAsGone = false);
    /// A scene was picked in the scene menu of a note that the document no longer holds (an
    /// Undo or another window took it out while the menu was open): nothing was changed.
    void pickForGoneNote();
    void closeRequested();

private:
    /// A note's identity among the rows: its identifier and how many earlier notes share it.
    using RowKey = QPair<QUuid, int>;

    void refresh();
    /// Remembers the row the list has current, to find it again once the list is made anew.
    void rememberCurrent(const QModelIndex &current);
    /// Draws `widget`'s text at `strength` of the panel's text colour, now and after every
    /// change of the palette.
    void fade(QWidget *widget, qreal strength);
    [[nodiscard]] RowKey keyOf(int position) const;
    /// Sends up the jump to the scene of `note`, when it has one.
    void jumpToSceneOf(const ReviewComment &note);
    [[nodiscard]] int positionOf(const RowKey &key) const;
    void rowChosen(const QModelIndex &index);
    void toggleResolved(int position);
    /// Opens the fields of the hand-written note at `position`, closing any other's first.
    void openEditor(int position);
    void closeEditor();
    /// Closes the fields of a note the list no longer holds, once no menu opened from them is up.
    void closeEditorOfGoneNote();
    /// Lays the open fields over their row again, sized to what they hold.
    void placeEditor();
    [[nodiscard]] CommentRow *makeEditor(const RowKey &key);
    void edit(const RowKey &key, const QString &actionName, const std::function<void(ReviewComment &)> &change);
    bool eventFilter(QObject *watched, QEvent *event) override;

    ReviewComments m_comments;
    QList<ReviewScene> m_scenes;
    ScenePick m_scenePick;
    QHash<SceneKey, QString> m_labels;
    QList<CommentGroup> m_groups;
    std::optional<RowKey> m_editing;
    /// The row the writer last made current: a note, or the heading of a group (its id).
    std::optional<RowKey> m_currentNote;
    QString m_currentGroup;
    bool m_rebuilding = false;
    QPointer<CommentRow> m_editor;
    PopupHold *m_editorHold = nullptr;
    QList<QPair<QPointer<QWidget>, qreal>> m_faded;

    QLabel *m_count = nullptr;
    QToolButton *m_add = nullptr;
    QToolButton *m_close = nullptr;
    QStackedWidget *m_stack = nullptr;
    CommentListModel *m_model = nullptr;
    CommentDelegate *m_delegate = nullptr;
    CommentListView *m_list = nullptr;
};

} // namespace tolvex
