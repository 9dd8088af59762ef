#include "app/comments/comments_panel.h"

#include "app/comments/comment_colors.h"
#include "app/comments/comment_row.h"
#include "app/comments/elided_tool_button.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

constexpr int narrowest = 260;
constexpr int idealWidth = 300;
constexpr int widest = 440;

QFont scaledFont(const QFont &base, qreal factor, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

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
    title->setFont(scaledFont(font(), 1.15, QFont::Bold));
    header->addWidget(title);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setFont(scaledFont(font(), 0.85));
    fade(m_count, CommentColors::secondary);
    header->addWidget(m_count);
    header->addStretch(1);
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("add"));
    m_add->setAutoRaise(true);
    m_add->setText(QStringLiteral("+"));
    m_add->setToolTip(tr("Add a note by hand"));
    m_add->setFont(scaledFont(font(), 1.3));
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
    symbol->setFont(scaledFont(font(), 2.6));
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
    hint->setFont(scaledFont(font(), 0.85));
    fade(hint, CommentColors::tertiary);
    emptyColumn->addWidget(hint);
    emptyColumn->addStretch(1);
    m_stack->addWidget(empty);

    auto *scroll = m_scroll = new QScrollArea(m_stack);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget(scroll);
    m_list->setObjectName(QStringLiteral("commentList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_listLayout->addStretch(1);
    scroll->setWidget(m_list);
    scroll->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_stack->addWidget(scroll);
    column->addWidget(m_stack, 1);

    connect(m_add, &QToolButton::clicked, this, &CommentsPanel::addNote);
    connect(m_close, &QToolButton::clicked, this, &CommentsPanel::closeRequested);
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
    refresh();
}

bool CommentsPanel::showsEmptyState() const
{
    return m_stack->currentIndex() == 0;
}

QList<CommentsPanel::RowKey> CommentsPanel::rowKeys() const
{
    QList<RowKey> keys;
    QHash<QUuid, int> seen;
    keys.reserve(m_comments.items.size());
    for (const ReviewComment &comment : m_comments.items)
        keys << RowKey{comment.id, seen[comment.id]++};
    return keys;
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
    const QList<RowKey> keys = rowKeys();
    if (position < 0 || position >= keys.size())
        return nullptr;
    return m_rows.value(keys[position]);
}

QWidget *CommentsPanel::groupHeader(const QString &groupId) const
{
    return m_headers.value(groupId);
}

void CommentsPanel::refresh()
{
    const qsizetype count = m_comments.items.size();
    m_count->setText(count > 0 ? QString::number(count) : QString());
    m_count->setVisible(count > 0);
    m_stack->setCurrentIndex(count > 0 ? 1 : 0);

    m_groups = CommentGrouping::groups(m_comments.items, m_scenes);
    const QHash<SceneKey, QString> labels = CommentGrouping::labelByKey(m_scenes);
    const QList<RowKey> keys = rowKeys();

    QList<ShownGroup> layout;
    for (const CommentGroup &group : std::as_const(m_groups)) {
        ShownGroup shown{group, {}};
        shown.group.indices.clear();
        for (int position : group.indices)
            shown.rows << keys[position];
        layout << shown;
    }
    if (layout != m_shown)
        rebuildList(layout);
    for (int position = 0; position < keys.size(); ++position) {
        if (CommentRow *row = m_rows.value(keys[position]))
            row->setComment(m_comments.items[position], m_scenes, labels);
    }
}

void CommentsPanel::rebuildList(const QList<ShownGroup> &layout)
{
    m_shown = layout;
    setUpdatesEnabled(false);
    // Rows stay (a row being typed in keeps its focus); headers and the closing stretch go.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        // Later, not now: the click that led here may still be running in that widget.
        if (QWidget *widget = item->widget(); widget && !qobject_cast<CommentRow *>(widget)) {
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout *inner = item->layout()) {
            while (QLayoutItem *part = inner->takeAt(0)) {
                if (QWidget *widget = part->widget()) {
                    widget->hide();
                    widget->deleteLater();
                }
                delete part;
            }
        }
        delete item;
    }
    m_headers.clear();

    QHash<RowKey, CommentRow *> kept;
    for (const ShownGroup &shown : layout) {
        const CommentGroup &group = shown.group;
        QWidget *header = nullptr;
        if (group.key) {
            auto *button = new ElidedToolButton(m_list);
            button->setAutoRaise(true);
            button->setText(group.title + QStringLiteral("  →"));
            button->setToolTip(tr("Go to this scene"));
            const SceneKey key = *group.key;
            connect(button, &QToolButton::clicked, this, [this, key] { emit jumpRequested(key); });
            header = button;
        } else {
            auto *label = new QLabel(group.title, m_list);
            // In line with the text of the scene headers' buttons.
            label->setContentsMargins(5, 0, 0, 0);
            header = label;
        }
        header->setObjectName(QStringLiteral("header:") + group.id);
        header->setFont(scaledFont(font(), 0.85, QFont::DemiBold));
        fade(header, CommentColors::secondary);
        auto *headerRow = new QHBoxLayout;
        headerRow->setContentsMargins(8, 8, 8, 2);
        headerRow->addWidget(header);
        headerRow->addStretch(1);
        m_listLayout->addLayout(headerRow);
        m_headers.insert(group.id, header);

        for (const RowKey &key : shown.rows) {
            CommentRow *row = m_rows.take(key);
            if (!row)
                row = makeRow(key);
            kept.insert(key, row);
            m_listLayout->addWidget(row);
        }
    }
    m_listLayout->addStretch(1);
    // Rows of notes that are gone; a row's own delete button may be what removed it.
    for (CommentRow *gone : std::as_const(m_rows)) {
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
    setUpdatesEnabled(true);
}

CommentRow *CommentsPanel::makeRow(const RowKey &key)
{
    auto *row = new CommentRow(m_list);
    connect(row, &CommentRow::resolveToggled, this, [this, key] {
        const int position = positionOf(key);
        if (position < 0)
            return;
        const bool resolved = !m_comments.items[position].resolved;
        edit(key, resolved ? tr("Mark Resolved") : tr("Mark Unresolved"),
             [resolved](ReviewComment &comment) { comment.resolved = resolved; });
    });
    connect(row, &CommentRow::bodyEdited, this, [this, key](const QString &body) {
        edit(key, tr("Edit Note"), [&body](ReviewComment &comment) { comment.body = body; });
    });
    connect(row, &CommentRow::reviewerEdited, this, [this, key](const QString &reviewer) {
        edit(key, tr("Edit Reviewer"), [&reviewer](ReviewComment &comment) { comment.reviewer = reviewer; });
    });
    connect(row, &CommentRow::sceneChosen, this, [this, key](const std::optional<SceneKey> &scene) {
        edit(key, tr("Change Note Scene"), [&scene](ReviewComment &comment) { comment.sceneKey = scene; });
    });
    connect(row, &CommentRow::deleteRequested, this, [this, key] { deleteNote(positionOf(key)); });
    connect(row, &CommentRow::selected, this, [this, row] {
        const auto &scene = row->comment().sceneKey;
        if (scene && CommentGrouping::labelByKey(m_scenes).contains(*scene))
            emit jumpRequested(*scene);
    });
    return row;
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
    emit commentsEdited(m_comments, actionName);
}

void CommentsPanel::addNote()
{
    ReviewComment note;
    note.id = QUuid::createUuid();
    note.source = ReviewComment::Source::manual;
    // The stored form keeps whole seconds.
    note.createdAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    m_comments.items << note;
    refresh();
    emit commentsEdited(m_comments, tr("Add Note"));
    if (CommentRow *added = row(int(m_comments.items.size()) - 1)) {
        added->bodyField()->setFocus();
        QTimer::singleShot(0, added, [this, added] { m_scroll->ensureWidgetVisible(added); });
    }
}

void CommentsPanel::deleteNote(int position)
{
    if (position < 0 || position >= m_comments.items.size())
        return;
    const QUuid id = m_comments.items[position].id;
    ReviewComments next = m_comments;
    next.items.removeIf([&id](const ReviewComment &comment) { return comment.id == id; });
    m_comments = next;
    refresh();
    emit commentsEdited(m_comments, tr("Delete Note"));
}

void CommentsPanel::flushEdits()
{
    // A flush is an edit, which refreshes the rows: walk a copy.
    const QList<CommentRow *> rows = m_rows.values();
    for (CommentRow *row : rows)
        row->flushEdits();
}

} // namespace tolvex
