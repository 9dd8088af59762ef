/*
 * Edits one scene's shots as a column of rows in a dialog, with no separate save step. A row
 * compares its widgets with the shot it was last given and emits the whole changed shot. The sheet
 * passes that edit, or an add, move or delete, through one ShotListEditor function, holds and
 * emits the list that comes back, then brings the rows in step with it. Text is held back by
 * FieldCommit while the user types, so gestures that rearrange the list flush it first and only
 * then read the list.
 */
#include "app/kit/symbol_icon.h"
#include "app/production/shot_editor_sheet.h"

#include "app/kit/field_commit.h"
#include "app/kit/form_kit.h"

#include "production/shot_list_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {
namespace {

// Scales the font the widget has at the time of the call. The font must be sized in points: one
// sized in pixels reports a point size of -1, which cannot be scaled.
QFont scaledFont(const QWidget *widget, qreal scale, bool semibold = false)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    if (semibold)
        font.setWeight(QFont::DemiBold);
    return font;
}

// Callers that show only an icon pass an empty text, which leaves the accessible name as the only
// words a screen reader has for the button.
QToolButton *borderlessButton(const QString &text, const QString &accessibleName, const QString &help, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setAutoRaise(true);
    button->setAccessibleName(accessibleName);
    button->setToolTip(help);
    return button;
}

} // namespace

ShotRowEditor::ShotRowEditor(const Shot &shot, int positionIndex, int positionCount, QWidget *parent)
    : QFrame(parent)
    , m_shot(shot)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);

    auto *moveColumn = new QVBoxLayout;
    moveColumn->setSpacing(2);
    upButton = borderlessButton(QString(), u"Move shot up"_qs, u"Move this shot earlier in the scene"_qs, this);
    upButton->setIcon(symbolIcon(Symbol::chevronUp));
    downButton = borderlessButton(QString(), u"Move shot down"_qs, u"Move this shot later in the scene"_qs, this);
    downButton->setIcon(symbolIcon(Symbol::chevronDown));
    upButton->setFixedWidth(22);
    downButton->setFixedWidth(22);
    moveColumn->addWidget(upButton);
    moveColumn->addWidget(downButton);
    row->addLayout(moveColumn);

    numberField = new QLineEdit(this);
    numberField->setPlaceholderText(u"Number"_qs);
    numberField->setFixedWidth(70);
    row->addWidget(numberField);

    sizePicker = new QComboBox(this);
    sizePicker->setAccessibleName(u"Size"_qs);
    sizePicker->setToolTip(u"Shot framing size"_qs);
    sizePicker->setFixedWidth(110);
    // A combo index is the position in allShotSizes(), and syncDrafts and draftShot convert both
    // ways by that position. Sorting, filtering or adding an extra item here would pair the wrong
    // size with a row; the camera moves below follow the same rule.
    for (ShotSize size : allShotSizes())
        sizePicker->addItem(label(size), rawValue(size));
    row->addWidget(sizePicker);

    descriptionField = new QLineEdit(this);
    descriptionField->setPlaceholderText(u"Description"_qs);
    row->addWidget(descriptionField, 1);

    movePicker = new QComboBox(this);
    movePicker->setAccessibleName(u"Move"_qs);
    movePicker->setToolTip(u"Camera movement"_qs);
    movePicker->setFixedWidth(120);
    for (CameraMove move : allCameraMoves())
        movePicker->addItem(label(move), rawValue(move));
    row->addWidget(movePicker);

    mustHaveBox = new QCheckBox(u"MH"_qs, this);
    mustHaveBox->setFont(scaledFont(this, 0.75));
    mustHaveBox->setToolTip(u"Must-have shot (protected when a day runs short)."_qs);
    row->addWidget(mustHaveBox);

    deleteButton = borderlessButton(QString(), u"Delete shot"_qs, u"Delete this shot"_qs, this);
    deleteButton->setIcon(standardSymbolIcon(QStyle::SP_TrashIcon, style()));
    row->addWidget(deleteButton);

    // The row knows nothing of its neighbours or the list, so these buttons only pass on a
    // request; the sheet carries it out for the shot's id.
    connect(upButton, &QToolButton::clicked, this, &ShotRowEditor::moveUpRequested);
    connect(downButton, &QToolButton::clicked, this, &ShotRowEditor::moveDownRequested);
    connect(deleteButton, &QToolButton::clicked, this, &ShotRowEditor::deleteRequested);

    // Fills the fields before the commit handlers are attached below, so building a row cannot
    // report an edit.
    setShot(shot, positionIndex, positionCount);

    // A run of typing is reported once, when it pauses or the field is left: one undo step.
    FieldCommit::attach(numberField, [this](const QString &) { commitDrafts(); });
    FieldCommit::attach(descriptionField, [this](const QString &) { commitDrafts(); });
    // This signal also fires when code changes the index, which is why syncDrafts blocks the
    // pickers while it fills them.
    connect(sizePicker, &QComboBox::currentIndexChanged, this, &ShotRowEditor::commitDrafts);
    connect(movePicker, &QComboBox::currentIndexChanged, this, &ShotRowEditor::commitDrafts);
    connect(mustHaveBox, &QCheckBox::toggled, this, [this] {
        // The border colour depends on the box, so the frame is repainted along with the change.
        update();
        commitDrafts();
    });
}

void ShotRowEditor::setShot(const Shot &shot, int positionIndex, int positionCount)
{
    // The stored shot is replaced first because syncDrafts fills the fields from it and
    // commitDrafts compares against it. The arrows stop at the ends: of three shots, index 0 can
    // only go down, index 2 only up (2 + 1 is not below 3), and a lone shot can do neither.
    m_shot = shot;
    upButton->setEnabled(positionIndex > 0);
    downButton->setEnabled(positionIndex + 1 < positionCount);
    syncDrafts();
}

// Reads the checkbox rather than the stored shot, so the frame shows what is ticked even before
// the edit has been stored.
QColor ShotRowEditor::borderColor() const
{
    if (mustHaveBox->isChecked()) {
        QColor orange(255, 149, 0);
        orange.setAlphaF(0.6f);
        return orange;
    }
    return palette().color(QPalette::Mid);
}

void ShotRowEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(palette().color(QPalette::Base));
    // A pen one unit wide is centred on its path, so the half-unit inset keeps the whole stroke
    // inside the widget. At a width of 100 the path runs from 0.5 to 99.5 and the stroke covers 0
    // to 1 and 99 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void ShotRowEditor::syncDrafts()
{
    // Only fields that differ are touched, so the caret stays where the user is typing, and a
    // field whose typing is not written yet keeps it.
    const QSignalBlocker sizeBlock(sizePicker);
    const QSignalBlocker moveBlock(movePicker);
    const QSignalBlocker mustHaveBlock(mustHaveBox);
    FieldCommit::show(numberField, m_shot.number);
    FieldCommit::show(descriptionField, m_shot.description);
    // A size that is not in the list gives -1, which leaves the combo without a selection;
    // draftShot then falls back to the stored size.
    sizePicker->setCurrentIndex(int(allShotSizes().indexOf(m_shot.size)));
    movePicker->setCurrentIndex(int(allCameraMoves().indexOf(m_shot.cameraMove)));
    mustHaveBox->setChecked(m_shot.isMustHave);
    // With the checkbox signal blocked, its handler does not repaint the border, so it is done
    // here.
    update();
}

// Starts from a copy of the stored shot, so the id and whatever else has no widget in the row are
// carried over unchanged.
Shot ShotRowEditor::draftShot() const
{
    Shot draft = m_shot;
    draft.number = numberField->text();
    draft.description = descriptionField->text();
    draft.size = allShotSizes().value(sizePicker->currentIndex(), m_shot.size);
    draft.cameraMove = allCameraMoves().value(movePicker->currentIndex(), m_shot.cameraMove);
    draft.isMustHave = mustHaveBox->isChecked();
    return draft;
}

// Takes all fields at once, so picking a size while a description is still waiting sends both in
// one edit. An unchanged draft, such as a letter typed and removed again, sends nothing. The
// stored shot is left alone here; it changes when the sheet hands the new one back through
// setShot.
void ShotRowEditor::commitDrafts()
{
    const Shot draft = draftShot();
    if (draft == m_shot)
        return;
    emit shotEdited(draft);
}

ShotEditorSheet::ShotEditorSheet(const SceneKey &scene, const QString &sceneHeading, const ShotList &shotList,
                                 QWidget *parent)
    : QDialog(parent)
    , m_scene(scene)
    , m_shotList(shotList)
{
    setWindowTitle(u"Shots"_qs);
    setMinimumSize(720, 460);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(20, 20, 20, 12);
    header->setSpacing(4);
    auto *title = new QLabel(u"Shots"_qs, this);
    title->setFont(scaledFont(this, 1.3, true));
    auto *heading = new QLabel(sceneHeading, this);
    heading->setObjectName(u"sceneHeading"_qs);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(scaledFont(this, 0.85));
    heading->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(title);
    header->addWidget(heading);
    column->addLayout(header);
    column->addWidget(sectionDivider(this));

    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeping the bar on from the start means the rows do not change width when the list outgrows
    // the view.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(content);
    m_rowsLayout->setContentsMargins(20, 12, 20, 12);
    m_rowsLayout->setSpacing(8);

    m_emptyState = new QWidget(content);
    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setContentsMargins(0, 32, 0, 32);
    empty->setSpacing(8);
    auto *emptyTitle = new QLabel(u"No shots yet"_qs, m_emptyState);
    emptyTitle->setFont(scaledFont(this, 1.0, true));
    emptyTitle->setForegroundRole(QPalette::PlaceholderText);
    emptyTitle->setAlignment(Qt::AlignCenter);
    auto *emptyText = new QLabel(u"Add a shot to start planning coverage for this scene."_qs, m_emptyState);
    emptyText->setFont(scaledFont(this, 0.85));
    emptyText->setForegroundRole(QPalette::PlaceholderText);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyText->setObjectName(u"emptyStateText"_qs);
    emptyText->setMaximumWidth(380);
    empty->addWidget(emptyTitle);
    // Centred between stretches rather than by alignment: an aligned wrapping label is given
    // the height of one line and its second line is cut off.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(emptyText, 100);
    centred->addStretch(1);
    empty->addLayout(centred);
    // The empty state is layout item 0 and the stretch is the last item. refreshRows counts on
    // this when it inserts rows from index 1; a hidden empty state still holds its place.
    m_rowsLayout->addWidget(m_emptyState);
    m_rowsLayout->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    column->addWidget(sectionDivider(this));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 12);
    auto *addButton = new QPushButton(u"Add Shot"_qs, this);
    addButton->setObjectName(u"addShotButton"_qs);
    // Push buttons in a dialog are auto-default, so a focused Add Shot would take over the Return
    // key from Done.
    addButton->setAutoDefault(false);
    auto *doneButton = new QPushButton(u"Done"_qs, this);
    doneButton->setObjectName(u"doneButton"_qs);
    doneButton->setDefault(true);
    footer->addWidget(addButton);
    footer->addStretch(1);
    footer->addWidget(doneButton);
    column->addLayout(footer);

    connect(addButton, &QPushButton::clicked, this, &ShotEditorSheet::appendNewShot);
    connect(doneButton, &QPushButton::clicked, this, &QDialog::accept);

    refreshRows();
}

void ShotEditorSheet::done(int result)
{
    // Done, Escape and the window's close button all end here: typing still waiting for its
    // pause is written before the sheet goes.
    flushTyping();
    // The base call hides the dialog and emits finished(), so flushing first lets the owner
    // receive the last list before it hears that the sheet has closed.
    QDialog::done(result);
}

// The waiting text goes through the row's commitDrafts and on to write, so m_shotList may have
// been replaced on return. Callers must read the list after this call, not before.
void ShotEditorSheet::flushTyping()
{
    FieldCommit::flushWithin(this);
}

// Takes a list from the owner without emitting it back up. The comparison makes it harmless for
// the owner to return the very list it has just been sent.
void ShotEditorSheet::setShotList(const ShotList &shotList)
{
    if (shotList == m_shotList)
        return;
    m_shotList = shotList;
    refreshRows();
}

void ShotEditorSheet::appendNewShot()
{
    flushTyping();
    Shot shot;
    // Worked out after the flush, so the next number is based on a list that includes what was
    // just typed.
    shot.number = ShotListEditor::nextShotNumber(m_shotList, m_scene);
    // write refreshes the rows before it returns, so the new shot's row can be looked up by id
    // straight away.
    write(ShotListEditor::addShot(m_shotList, m_scene, shot));
    // The writer goes on to describe the shot just added, not to add another.
    if (ShotRowEditor *added = m_rows.value(shot.id)) {
        added->descriptionField->setFocus(Qt::OtherFocusReason);
        m_scroll->ensureWidgetVisible(added);
    }
}

QList<ShotRowEditor *> ShotEditorSheet::rows() const
{
    return m_orderedRows;
}

bool ShotEditorSheet::showsEmptyState() const
{
    // Tests the widget's own hidden flag rather than isVisible(), which would be false until the
    // sheet itself is on screen.
    return !m_emptyState->isHidden();
}

// The list is stored before the signal, so a slot that reads shotList() sees the new one and one
// that hands it back through setShotList changes nothing. The rows are refreshed last and from
// m_shotList, so a newer list set during the signal is the one shown.
void ShotEditorSheet::write(const ShotList &shotList)
{
    m_shotList = shotList;
    emit shotListEdited(m_shotList);
    refreshRows();
}

void ShotEditorSheet::refreshRows()
{
    const QList<Shot> shots = m_shotList.shotsForScene(m_scene);
    // Rows follow their shot by id, so a moved shot keeps its row and a row being typed in
    // keeps its focus.
    QHash<QUuid, ShotRowEditor *> kept;
    QList<ShotRowEditor *> ordered;
    const int count = int(shots.size());
    for (int position = 0; position < count; ++position) {
        const Shot &shot = shots[position];
        // Taking a row out of m_rows marks it as still in use; what remains after the loop belongs
        // to shots that are gone. With rows A, B, C and a new list C, A, only B is left over.
        ShotRowEditor *row = m_rows.take(shot.id);
        if (row) {
            row->setShot(shot, position, count);
        } else {
            row = new ShotRowEditor(shot, position, count, m_emptyState->parentWidget());
            // Copied for the lambdas below, because the reference points into a list local to this
            // call. The id also still finds the shot after it has moved.
            const QUuid id = shot.id;
            connect(row, &ShotRowEditor::shotEdited, this,
                    [this](const Shot &edited) { write(ShotListEditor::updateShot(m_shotList, m_scene, edited)); });
            // Typing still waiting in any row is written before the list is rearranged, so the
            // gesture works on what the user sees.
            connect(row, &ShotRowEditor::moveUpRequested, this, [this, id] {
                flushTyping();
                write(ShotListEditor::moveShotUp(m_shotList, m_scene, id));
            });
            connect(row, &ShotRowEditor::moveDownRequested, this, [this, id] {
                flushTyping();
                write(ShotListEditor::moveShotDown(m_shotList, m_scene, id));
            });
            connect(row, &ShotRowEditor::deleteRequested, this, [this, id] {
                flushTyping();
                write(ShotListEditor::deleteShot(m_shotList, m_scene, id));
            });
        }
        kept.insert(shot.id, row);
        ordered << row;
    }
    // A row may be deleted from inside its own click, so it goes on the next turn.
    for (ShotRowEditor *gone : std::as_const(m_rows)) {
        // The row lives on until the event loop deletes it, so it is taken out of the layout and
        // hidden now to vanish at once.
        m_rowsLayout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
    m_orderedRows = ordered;

    // All rows leave the layout before any goes back, so that index 1 + position is right for
    // each. Three rows end up at 1, 2 and 3, with the stretch pushed to 4.
    for (ShotRowEditor *row : std::as_const(ordered))
        m_rowsLayout->removeWidget(row);
    for (int position = 0; position < ordered.size(); ++position)
        m_rowsLayout->insertWidget(1 + position, ordered[position]);
    m_emptyState->setHidden(!shots.isEmpty());
}

} // namespace tolvex
