/*
 * Shows one note as a widget, either as fixed text or as fields to edit. The constructor builds
 * both forms once, and setComment() fills them and shows the parts that suit the note. Changes
 * travel the other way as signals only: the row never alters its own copy of the note, which
 * stands for the last known state until setComment() brings the next. Edits are compared with that
 * copy, so text equal to it is not sent.
 */
#include "app/comments/comment_row.h"
#include "app/kit/menu_text.h"

#include "app/comments/comment_colors.h"
#include "app/comments/comment_fonts.h"
#include "app/comments/elided_tool_button.h"

#include "app/kit/app_theme.h"
#include "app/kit/field_commit.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

// Applied to the whole row, its buttons and fields included, while the note is resolved.
constexpr qreal resolvedOpacity = 0.55;
// Limits the height of the editable field only; the label for fixed text has no such limit.
constexpr int maximumBodyLines = 5;
/// The longest hand-written note whose text is edited in its field. A field lays out a whole
/// paragraph at once, so a pasted note of megabytes would hold the window; it is shown cut
/// short instead, its other fields still editable.
constexpr qsizetype longestEditableBody = 20000;
/// How much of a note too long to edit is shown.
constexpr qsizetype shownOfLongBody = 500;

} // namespace

// Everything is created here, whatever kind of note comes later, so setComment() can switch a row
// from one kind to the other by visibility alone.
CommentRow::CommentRow(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(6, 6, 6, 6);
    line->setSpacing(4);
    outer->addLayout(line);

    m_resolve = new QToolButton(this);
    m_resolve->setObjectName(QStringLiteral("resolve"));
    m_resolve->setAutoRaise(true);
    m_resolve->setFont(CommentFonts::scaled(font(), 1.2));
    line->addWidget(m_resolve, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    line->addLayout(column, 1);

    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_prompt->setWordWrap(true);
    m_prompt->setFont(CommentFonts::scaled(font(), 0.8, QFont::Medium));
    column->addWidget(m_prompt);

    // A note read back from a review copy: shown, never edited.
    m_imported = new QWidget(this);
    auto *importedColumn = new QVBoxLayout(m_imported);
    importedColumn->setContentsMargins(0, 0, 0, 0);
    importedColumn->setSpacing(2);
    m_bodyLabel = new QLabel(m_imported);
    m_bodyLabel->setObjectName(QStringLiteral("body"));
    m_bodyLabel->setWordWrap(true);
    // A note's text may contain angle brackets; as plain text they are shown as typed and not
    // taken for markup.
    m_bodyLabel->setTextFormat(Qt::PlainText);
    m_bodyLabel->setFont(CommentFonts::scaled(font(), 0.95));
    importedColumn->addWidget(m_bodyLabel);
    m_reviewerLabel = new QLabel(m_imported);
    m_reviewerLabel->setObjectName(QStringLiteral("reviewer"));
    m_reviewerLabel->setTextFormat(Qt::PlainText);
    m_reviewerLabel->setFont(CommentFonts::scaled(font(), 0.8));
    importedColumn->addWidget(m_reviewerLabel);
    column->addWidget(m_imported);

    // A note written by hand: every part of it can be changed.
    m_manual = new QWidget(this);
    auto *manualColumn = new QVBoxLayout(m_manual);
    manualColumn->setContentsMargins(0, 0, 0, 0);
    manualColumn->setSpacing(4);
    m_bodyField = new QPlainTextEdit(m_manual);
    m_bodyField->setObjectName(QStringLiteral("bodyField"));
    m_bodyField->setPlaceholderText(tr("Note…"));
    // Tab leads on to the reviewer field, so a tab character can't be typed into a note.
    m_bodyField->setTabChangesFocus(true);
    m_bodyField->setFont(CommentFonts::scaled(font(), 0.95));
    m_bodyField->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_bodyField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets eventFilter() see the field's own resizes, which the row's resize events don't report.
    m_bodyField->installEventFilter(this);
    manualColumn->addWidget(m_bodyField);
    auto *details = new QHBoxLayout;
    details->setSpacing(4);
    m_reviewerField = new QLineEdit(m_manual);
    m_reviewerField->setObjectName(QStringLiteral("reviewerField"));
    m_reviewerField->setPlaceholderText(tr("Who"));
    m_reviewerField->setFixedWidth(90);
    m_reviewerField->setFont(CommentFonts::scaled(font(), 0.85));
    details->addWidget(m_reviewerField);
    m_sceneButton = new ElidedToolButton(m_manual);
    m_sceneButton->setObjectName(QStringLiteral("sceneMenu"));
    m_sceneButton->setAutoRaise(true);
    m_sceneButton->setPopupMode(QToolButton::InstantPopup);
    m_sceneButton->setFont(CommentFonts::scaled(font(), 0.85));
    auto *menu = new QMenu(m_sceneButton);
    // A long script's scenes scroll in one column instead of spreading over the screen.
    menu->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    m_sceneButton->setMenu(menu);
    details->addWidget(m_sceneButton);
    details->addStretch(1);
    m_delete = new QToolButton(m_manual);
    m_delete->setObjectName(QStringLiteral("delete"));
    m_delete->setAutoRaise(true);
    m_delete->setText(tr("Delete"));
    m_delete->setToolTip(tr("Delete this note"));
    m_delete->setFont(CommentFonts::scaled(font(), 0.85));
    CommentColors::setTextColor(m_delete, ThemeColors::statusRed());
    details->addWidget(m_delete);
    manualColumn->addLayout(details);
    column->addWidget(m_manual);

    // The divider under each note starts 12 points in.
    auto *dividerRow = new QHBoxLayout;
    dividerRow->setContentsMargins(12, 0, 0, 0);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    dividerRow->addWidget(divider);
    outer->addLayout(dividerRow);

    m_dimming = new QGraphicsOpacityEffect(this);
    m_dimming->setOpacity(1);
    // Off until a note is resolved: an enabled effect has the whole row drawn through an offscreen
    // image, even at full opacity.
    m_dimming->setEnabled(false);
    setGraphicsEffect(m_dimming);

    connect(m_resolve, &QToolButton::clicked, this, &CommentRow::resolveToggled);
    connect(m_delete, &QToolButton::clicked, this, &CommentRow::deleteRequested);
    // Typing is sent up when it pauses or the field is left: a burst of typing is one change.
    FieldCommit::attach(m_bodyField, [this](const QString &text) {
        // The field of a note too long to edit is hidden but may still hold an earlier note's
        // text. Without the check on m_bodyEditable, a commit from it could replace the long note
        // with that text.
        if (m_bodyEditable && text != m_comment.body)
            emit bodyEdited(text);
    });
    FieldCommit::attach(m_reviewerField, [this](const QString &text) {
        if (text != m_comment.reviewer)
            emit reviewerEdited(text);
    });
    // The document's size changes when typing adds or removes a wrapped line, so the field grows
    // and shrinks with its text.
    connect(m_bodyField->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &CommentRow::fitBodyHeight);
    fitBodyHeight();
    applyColors();
}

// Can be called again and again on the same row. The copy of the note is replaced first, because
// applyColors() and the commit handlers read it.
void CommentRow::setComment(const ReviewComment &comment, const QList<ReviewScene> &scenes,
                            const QHash<SceneKey, QString> &labelByKey)
{
    m_comment = comment;
    const bool manual = comment.source == ReviewComment::Source::manual;

    m_resolve->setText(comment.resolved ? QStringLiteral("✔") : QStringLiteral("○"));
    applyColors();
    m_resolve->setToolTip(comment.resolved ? tr("Mark unresolved") : tr("Mark resolved"));
    m_dimming->setOpacity(comment.resolved ? resolvedOpacity : 1.0);
    m_dimming->setEnabled(comment.resolved);

    const bool hasPrompt = comment.prompt && !comment.prompt->isEmpty();
    m_prompt->setText(hasPrompt ? *comment.prompt : QString());
    m_prompt->setVisible(hasPrompt);

    // A hand-written note too long for its field reads as an imported one does.
    m_bodyEditable = manual && comment.body.size() <= longestEditableBody;
    // The two parts do not exclude each other. A hand-written note of 20000 characters shows only
    // the fields; one of 20001 shows its first 500 characters and an ellipsis in the label, with
    // the reviewer, scene menu and delete button still below it.
    m_imported->setVisible(!m_bodyEditable);
    m_manual->setVisible(manual);
    m_bodyField->setVisible(m_bodyEditable);
    if (manual) {
        if (m_bodyEditable)
            FieldCommit::show(m_bodyField, comment.body);
        else
            m_bodyLabel->setText(comment.body.left(shownOfLongBody) + QChar(0x2026));
        // The reviewer is already in the field below, and the label may still hold the name from
        // an earlier note.
        m_reviewerLabel->setVisible(false);
        FieldCommit::show(m_reviewerField, comment.reviewer);
        // Rebuilding is skipped while the scenes stay the same, as a long script has many entries.
        // The flag covers the first call: an empty scene list equals the initial m_scenes, and the
        // menu would otherwise never get its "General" entry.
        if (!m_menuBuilt || scenes != m_scenes)
            rebuildSceneMenu(scenes);
        const QString sceneLabel = CommentGrouping::sceneMenuLabel(comment, labelByKey);
        m_sceneButton->setText(menuText(sceneLabel));
        m_sceneButton->setToolTip(sceneLabel);
    } else {
        // Imported notes are cut at the same length, since a wrapping label also has to lay out
        // its whole text.
        m_bodyLabel->setText(comment.body.size() > longestEditableBody ? comment.body.left(shownOfLongBody) + QChar(0x2026)
                                                                       : comment.body);
        m_reviewerLabel->setText(QStringLiteral("— ") + comment.reviewer);
        m_reviewerLabel->setVisible(!comment.reviewer.isEmpty());
    }
}

// Runs at construction, for each new note and on a palette change. The secondary colour is
// computed from the row's palette, so it would go stale if it were set only once.
void CommentRow::applyColors()
{
    const QColor secondary = CommentColors::faded(palette(), CommentColors::secondary);
    CommentColors::setTextColor(m_prompt, secondary);
    CommentColors::setTextColor(m_reviewerLabel, secondary);
    CommentColors::setTextColor(m_resolve, m_comment.resolved ? ThemeColors::statusGreen() : secondary);
}

void CommentRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

// For use before the row is let go or given another note, so that typing which has not paused yet
// is not lost. The commit handlers still apply, so unchanged text sends nothing.
void CommentRow::flushEdits()
{
    FieldCommit::flush(m_bodyField);
    FieldCommit::flush(m_reviewerField);
}

// A disabled effect draws nothing differently, whatever opacity it holds, so the row then counts
// as fully opaque.
qreal CommentRow::opacity() const
{
    return m_dimming->isEnabled() ? m_dimming->opacity() : 1.0;
}

void CommentRow::rebuildSceneMenu(const QList<ReviewScene> &scenes)
{
    m_scenes = scenes;
    m_menuBuilt = true;
    QMenu *menu = m_sceneButton->menu();
    // Also deletes the old actions, which the menu owns, and their connections with them.
    menu->clear();
    connect(menu->addAction(tr("General")), &QAction::triggered, this,
            [this] { emit sceneChosen(std::nullopt); });
    menu->addSeparator();
    for (const ReviewScene &scene : scenes) {
        // Copied because the handler runs long after this loop, when the reference to the scene
        // may no longer hold.
        const SceneKey key = scene.key;
        connect(menu->addAction(menuText(scene.label)), &QAction::triggered, this, [this, key] { emit sceneChosen(key); });
    }
}

// A plain text edit's document gives its height in wrapped lines, not pixels. An empty or not yet
// laid out document counts as one line, and twelve lines are held to five.
void CommentRow::fitBodyHeight()
{
    // One to five lines tall; a longer note scrolls inside its field.
    const int lines = std::clamp(int(m_bodyField->document()->size().height()), 1, maximumBodyLines);
    const QMargins margins = m_bodyField->contentsMargins();
    // With three lines, a line spacing of 16, a document margin of 4 and contents margins of 1,
    // this is 48 + 8 + 2 + 2 = 60 pixels.
    const int height = lines * m_bodyField->fontMetrics().lineSpacing()
                     + 2 * int(m_bodyField->document()->documentMargin()) + margins.top() + margins.bottom() + 2;
    // This resizes the field, which calls this method again through eventFilter(). The second pass
    // ends there, because setting the height it already has causes no further resize.
    m_bodyField->setFixedHeight(height);
}

// Presses on plain labels arrive here too, as a label passes them to its parent; buttons and
// fields keep theirs, so using them does not emit selected().
void CommentRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit selected();
    QWidget::mousePressEvent(event);
}

bool CommentRow::eventFilter(QObject *watched, QEvent *event)
{
    // The wrapped line count changes with the width.
    if (watched == m_bodyField && event->type() == QEvent::Resize)
        fitBodyHeight();
    // The resize is only observed, not consumed: the field needs it to lay out its own text.
    return QWidget::eventFilter(watched, event);
}

} // namespace tolvex
