#include "app/comments/comments_panel.h"

#include "app/comments/comment_colors.h"
#include "app/comments/comment_delegate.h"
#include "app/comments/comment_fonts.h"
#include "app/comments/comment_list_model.h"
#include "app/comments/comment_list_view.h"
#include "app/comments/comment_row.h"
#include "app/kit/popup_hold.h"

#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

constexpr int narrowest = 260;
constexpr int idealWidth = 300;
constexpr int widest = 440;

} // namespace

CommentsPanel::CommentsPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("commentsPanel"));
    setMinimumWidth(narrowest);
    setMaximumWidth(widest);
    // The window's background, which the window's theme sets.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 8, 8, 8);
    header->setSpacing(6);
    auto *title = new QLabel(tr("Comments"), this);
    title->setFont(CommentFonts::scaled(font(), 1.15, QFont::Bold));
    header->addWidget(title);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setFont(CommentFonts::scaled(font(), 0.85));
    fade(m_count, CommentColors::secondary);
    header->addWidget(m_count);
    header->addStretch(1);
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("add"));
    m_add->setAutoRaise(true);
    m_add->setText(QStringLiteral("+"));
    m_add->setToolTip(tr("Add a note by hand"));
    m_add->setFont(CommentFonts::scaled(font(), 1.3));
    header->addWidget(m_add);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("close"));
    m_close->setAutoRaise(true);
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(tr("Close"));
    header->addWidget(m_close);
    column->addLayout(header);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    m_stack = new QStackedWidget(this);
    auto *empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(16, 16, 16, 16);
    emptyColumn->addStretch(1);
    auto *symbol = new QLabel(QStringLiteral("“ ”"), empty);
    symbol->setFont(CommentFonts::scaled(font(), 2.6));
    symbol->setAlignment(Qt::AlignCenter);
    fade(symbol, CommentColors::tertiary);
    emptyColumn->addWidget(symbol);
    auto *none = new QLabel(tr("No comments yet"), empty);
    none->setAlignment(Qt::AlignCenter);
    fade(none, CommentColors::secondary);
    emptyColumn->addWidget(none);
    auto *hint = new QLabel(
        tr("Import a filled Review PDF (File → Import Review Notes…) or add a note with +."), empty);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setFont(CommentFonts::scaled(font(), 0.85));
    fade(hint, CommentColors::tertiary);
    emptyColumn->addWidget(hint);
    emptyColumn->addStretch(1);
    m_stack->addWidget(empty);

    m_editorHold = new PopupHold(this);
    m_model = new CommentListModel(this);
    m_delegate = new CommentDelegate(this);
    m_list = new CommentListView(m_stack);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_stack->addWidget(m_list);
    column->addWidget(m_stack, 1);

    connect(m_add, &QToolButton::clicked, this, &CommentsPanel::addNote);
    connect(m_close, &QToolButton::clicked, this, &CommentsPanel::closeRequested);
    connect(m_list, &CommentListView::rowChosen, this, &CommentsPanel::rowChosen);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { rememberCurrent(current); });
    connect(m_list, &CommentListView::resolveClicked, this, [this](const QModelIndex &index) {
        toggleResolved(index.data(CommentListModel::positionRole).toInt());
    });
    // Rows measured before are measured again only when they change.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_delegate->forgetSizes(); });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { m_delegate->forgetSizes(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &first, const QModelIndex &last) {
                // A note that reads longer or shorter takes another height; the list is laid
                // out again only then.
                if (m_delegate->remeasure(first.row(), last.row(), m_list))
                    emit m_delegate->sizeHintChanged(first);
            });
    refresh();
}

void CommentsPanel::fade(QWidget *widget, qreal strength)
{
    CommentColors::setTextColor(widget, CommentColors::faded(palette(), strength));
    m_faded.removeIf([](const auto &entry) { return entry.first.isNull(); });
    m_faded.append({widget, strength});
}

void CommentsPanel::changeEvent(QEvent *event)
{
    // A new theme: the quiet texts take their strength of the new text colour.
    if (event->type() == QEvent::PaletteChange) {
        for (const auto &[widget, strength] : std::as_const(m_faded)) {
            if (widget)
                CommentColors::setTextColor(widget, CommentColors::faded(palette(), strength));
        }
    }
    QWidget::changeEvent(event);
}

QSize CommentsPanel::sizeHint() const
{
    return {idealWidth, QWidget::sizeHint().height()};
}

void CommentsPanel::setComments(const ReviewComments &comments)
{
    if (comments == m_comments)
        return;
    m_comments = comments;
    refresh();
}

void CommentsPanel::setScenes(const QList<ReviewScene> &scenes)
{
    if (scenes == m_scenes)
        return;
    m_scenes = scenes;
    m_labels = CommentGrouping::labelByKey(m_scenes);
    refresh();
}

bool CommentsPanel::showsEmptyState() const
{
    return m_stack->currentIndex() == 0;
}

QAbstractItemView *CommentsPanel::list() const
{
    return m_list;
}

QModelIndex CommentsPanel::noteIndex(int position) const
{
    return m_model->noteIndex(position);
}

QModelIndex CommentsPanel::groupIndex(const QString &groupId) const
{
    return m_model->groupIndex(groupId);
}

CommentsPanel::RowKey CommentsPanel::keyOf(int position) const
{
    const QUuid &id = m_comments.items[position].id;
    int earlier = 0;
    for (int before = 0; before < position; ++before)
        earlier += m_comments.items[before].id == id ? 1 : 0;
    return {id, earlier};
}

int CommentsPanel::positionOf(const RowKey &key) const
{
    int seen = 0;
    for (int position = 0; position < m_comments.items.size(); ++position) {
        if (m_comments.items[position].id == key.first && seen++ == key.second)
            return position;
    }
    return -1;
}

CommentRow *CommentsPanel::row(int position) const
{
    if (!m_editor || !m_editing || position < 0 || position >= m_comments.items.size())
        return nullptr;
    return positionOf(*m_editing) == position ? m_editor.data() : nullptr;
}

void CommentsPanel::refresh()
{
    const qsizetype count = m_comments.items.size();
    m_count->setText(count > 0 ? QLocale().toString(count) : QString());
    m_count->setVisible(count > 0);
    m_stack->setCurrentIndex(count > 0 ? 1 : 0);

    m_groups = CommentGrouping::groups(m_comments.items, m_scenes);
    m_rebuilding = true;
    m_model->setContent(m_comments, m_groups, m_labels);
    m_rebuilding = false;
    // A list made anew (a note moved to another group, one added or taken out) forgets its
    // current row: the note the writer chose stays chosen wherever it now stands. A list that
    // kept its rows keeps its current row, whatever note it now holds.
    if (const QModelIndex current = m_list->currentIndex(); current.isValid())
        rememberCurrent(current);
    else if (m_currentNote || !m_currentGroup.isEmpty())
        m_list->setCurrentIndex(m_currentNote ? m_model->noteIndex(positionOf(*m_currentNote))
                                              : m_model->groupIndex(m_currentGroup));

    const int editing = m_editing ? positionOf(*m_editing) : -1;
    if (editing < 0) {
        closeEditorOfGoneNote();
        return;
    }
    m_editor->setComment(m_comments.items[editing], m_scenes, m_labels);
    placeEditor();
}

void CommentsPanel::rememberCurrent(const QModelIndex &current)
{
    // The list made anew lets go of its current row on the way: that is not the writer's doing.
    if (m_rebuilding)
        return;
    m_currentNote.reset();
    m_currentGroup.clear();
    if (!current.isValid())
        return;
    if (current.data(CommentListModel::headingRole).toBool()) {
        if (const CommentGroup *group = m_model->groupOf(current))
            m_currentGroup = group->id;
        return;
    }
    const int position = current.data(CommentListModel::positionRole).toInt();
    if (position >= 0 && position < m_comments.items.size())
        m_currentNote = keyOf(position);
}

void CommentsPanel::closeEditorOfGoneNote()
{
    // The scene menu the writer has open stays theirs until they close it: taking its fields
    // away would take the menu from under the pointer. The fields leave the list meanwhile,
    // and a pick made in the menu finds the note gone (or back, after a Redo).
    if (m_editor && m_editorHold->holds(m_editor, [this] {
            if (m_editing && positionOf(*m_editing) < 0)
                closeEditor();
        })) {
        placeEditor();
        return;
    }
    closeEditor();
}

void CommentsPanel::placeEditor()
{
    const int editing = m_editing && m_editor ? positionOf(*m_editing) : -1;
    const QModelIndex index = m_model->noteIndex(editing);
    const bool resized =
        m_delegate->setEditedRow(index.row(), index.isValid() ? m_editor.data() : nullptr, m_list->viewport()->width());
    m_list->setEditor(index, m_editor);
    if (resized)
        emit m_delegate->sizeHintChanged(index);
}

CommentRow *CommentsPanel::makeEditor(const RowKey &key)
{
    auto *row = new CommentRow(m_list->viewport());
    row->setAutoFillBackground(true);
    row->setBackgroundRole(QPalette::Window);
    row->installEventFilter(this);
    connect(row, &CommentRow::resolveToggled, this, [this, key] { toggleResolved(positionOf(key)); });
    connect(row, &CommentRow::bodyEdited, this, [this, key](const QString &body) {
        edit(key, tr("Edit Note"), [&body](ReviewComment &comment) { comment.body = body; });
    });
    connect(row, &CommentRow::reviewerEdited, this, [this, key](const QString &reviewer) {
        edit(key, tr("Edit Reviewer"), [&reviewer](ReviewComment &comment) { comment.reviewer = reviewer; });
    });
    connect(row, &CommentRow::sceneChosen, this, [this, key](const std::optional<SceneKey> &picked) {
        if (positionOf(key) < 0) {
            emit pickForGoneNote();
            return;
        }
        std::optional<SceneKey> scene = picked;
        if (picked && m_scenePick) {
            scene = m_scenePick(*picked);
            if (!scene)
                return;
        }
        edit(key, tr("Change Note Scene"), [&scene](ReviewComment &comment) { comment.sceneKey = scene; });
    });
    connect(row, &CommentRow::deleteRequested, this, [this, key] { deleteNote(positionOf(key)); });
    connect(row, &CommentRow::selected, this, [this, row] { jumpToSceneOf(row->comment()); });
    return row;
}

bool CommentsPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The fields grew or shrank (a note typed onto another line): the row follows.
    if (watched == m_editor && event->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, &CommentsPanel::placeEditor);
    return QWidget::eventFilter(watched, event);
}

void CommentsPanel::openEditor(int position)
{
    const RowKey key = keyOf(position);
    if (m_editor && m_editing == key)
        return;
    closeEditor();
    m_editing = key;
    m_editor = makeEditor(key);
    m_editor->setComment(m_comments.items[position], m_scenes, m_labels);
    placeEditor();
}

void CommentsPanel::closeEditor()
{
    m_editing.reset();
    if (m_delegate->setEditedRow(-1, nullptr, 0))
        emit m_delegate->sizeHintChanged({});
    m_list->setEditor({}, nullptr);
    if (CommentRow *editor = m_editor.data()) {
        m_editor = nullptr;
        // Later, not now: the click that led here may still be running in that widget.
        editor->removeEventFilter(this);
        editor->hide();
        editor->deleteLater();
    }
    m_list->viewport()->update();
}

void CommentsPanel::rowChosen(const QModelIndex &index)
{
    if (index.data(CommentListModel::headingRole).toBool()) {
        if (const CommentGroup *group = m_model->groupOf(index); group && group->key)
            emit jumpRequested(*group->key);
        return;
    }
    chooseNote(index.data(CommentListModel::positionRole).toInt());
}

void CommentsPanel::chooseNote(int position)
{
    if (position < 0 || position >= m_comments.items.size())
        return;
    // Typing left in the fields of another note is kept before they close; it does not move
    // notes, so `position` still names the same one.
    const RowKey key = keyOf(position);
    if (m_editor && m_editing != key)
        m_editor->flushEdits();
    position = positionOf(key);
    if (position < 0)
        return;
    m_list->setCurrentIndex(m_model->noteIndex(position));
    const ReviewComment &note = m_comments.items[position];
    if (note.source == ReviewComment::Source::manual)
        openEditor(position);
    else
        closeEditor();
    jumpToSceneOf(note);
}

void CommentsPanel::jumpToSceneOf(const ReviewComment &note)
{
    if (!note.sceneKey)
        return;
    // A note the list shows under "Other (scene not found)" is sent up too: the list may not
    // follow the keys yet, and its scene may be back. Only a note the writer saw under its
    // scene is worth a word from the window when that scene is gone: this one already says so.
    emit jumpRequested(*note.sceneKey, note.id, !m_labels.contains(*note.sceneKey));
}

void CommentsPanel::toggleResolved(int position)
{
    if (position < 0 || position >= m_comments.items.size())
        return;
    const bool resolved = !m_comments.items[position].resolved;
    edit(keyOf(position), resolved ? tr("Mark Resolved") : tr("Mark Unresolved"),
         [resolved](ReviewComment &comment) { comment.resolved = resolved; });
}

void CommentsPanel::edit(const RowKey &key, const QString &actionName,
                         const std::function<void(ReviewComment &)> &change)
{
    const int position = positionOf(key);
    if (position < 0)
        return;
    ReviewComments next = m_comments;
    change(next.items[position]);
    if (next == m_comments)
        return;
    m_comments = next;
    refresh();
    emit commentsEdited(m_comments, actionName, {NotesStep::Kind::changed, position});
}

void CommentsPanel::addNote()
{
    if (m_editor)
        m_editor->flushEdits();
    ReviewComment note;
    note.id = QUuid::createUuid();
    note.source = ReviewComment::Source::manual;
    // The stored form keeps whole seconds.
    note.createdAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    m_comments.items << note;
    refresh();
    emit commentsEdited(m_comments, tr("Add Note"), {NotesStep::Kind::added, m_comments.items.size() - 1});
    // A note the document could not take was refused, and the panel was given its notes back.
    if (m_comments.items.isEmpty() || m_comments.items.back().id != note.id)
        return;
    const int added = int(m_comments.items.size()) - 1;
    if (positionOf(keyOf(added)) != added)
        return;
    openEditor(added);
    m_list->setCurrentIndex(m_model->noteIndex(added));
    m_list->scrollTo(m_model->noteIndex(added));
    if (m_editor)
        m_editor->bodyField()->setFocus();
}

void CommentsPanel::deleteNote(int position)
{
    if (position < 0 || position >= m_comments.items.size())
        return;
    const QUuid id = m_comments.items[position].id;
    ReviewComments next = m_comments;
    const qsizetype removed = next.items.removeIf([&id](const ReviewComment &comment) { return comment.id == id; });
    m_comments = next;
    refresh();
    // Notes that share an identifier all go; the step names one only when it was the one.
    emit commentsEdited(m_comments, tr("Delete Note"),
                        {NotesStep::Kind::removed, removed == 1 ? qsizetype(position) : qsizetype(-1)});
}

void CommentsPanel::flushEdits()
{
    if (m_editor)
        m_editor->flushEdits();
}

} // namespace tolvex
