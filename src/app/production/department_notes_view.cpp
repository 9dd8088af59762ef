/*
 * Shows a list of departments beside one shared editor and keeps the notes map in step with both.
 * Typing reaches writeNote() through FieldCommit, which stores the text under m_active and emits
 * the whole map; setNotes() brings a map in from outside. As the editor serves every department,
 * waiting text must be flushed before m_active changes. Rows, dots and allDepartments() share one
 * order, so an index into one is valid for the others.
 */
#include "app/production/department_notes_view.h"

#include "app/kit/field_commit.h"

#include <QFontDatabase>
#include <algorithm>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

namespace tolvex {
namespace {

QPixmap accentDot(const QColor &color)
{
    QPixmap dot(6, 6);
    // A new pixmap has undefined contents, so the area around the circle must be cleared first.
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(dot.rect());
    return dot;
}

} // namespace

DepartmentNotesView::DepartmentNotesView(const DepartmentNotes &notes, QWidget *parent)
    : QWidget(parent)
    , m_notes(notes)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(split);

    m_sidebar = new QListWidget(split);
    m_sidebar->setMinimumWidth(200);
    m_sidebar->setMaximumWidth(300);
    m_sidebar->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    const QPixmap dot = accentDot(palette().color(QPalette::Highlight));
    for (Department department : allDepartments()) {
        auto *item = new QListWidgetItem(m_sidebar);
        auto *row = new QWidget(m_sidebar);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(6, 2, 6, 2);
        auto *name = new QLabel(displayName(department), row);
        name->setFont(caption);
        rowLayout->addWidget(name);
        rowLayout->addStretch(1);
        auto *mark = new QLabel(row);
        mark->setPixmap(dot);
        rowLayout->addWidget(mark);
        // The list does not size an item by the widget set on it, so the row's size is passed on
        // by hand.
        item->setSizeHint(row->sizeHint());
        m_sidebar->setItemWidget(item, row);
        m_dots << mark;
    }
    split->addWidget(m_sidebar);

    auto *pane = new QWidget(split);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new QLabel(pane);
    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 1.3);
    title.setWeight(QFont::DemiBold);
    m_header->setFont(title);
    m_header->setContentsMargins(24, 12, 24, 12);
    column->addWidget(m_header);
    auto *line = new QFrame(pane);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    auto *editorHost = new QWidget(pane);
    auto *editorLayout = new QVBoxLayout(editorHost);
    editorLayout->setContentsMargins(16, 16, 16, 16);
    m_editor = new QPlainTextEdit(editorHost);
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_editor->setUndoRedoEnabled(true);
    m_editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editorLayout->addWidget(m_editor);
    column->addWidget(editorHost, 1);
    split->addWidget(pane);
    // Extra width goes to the editor pane when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({240, 600});

    // A run of typing is written once, when it pauses, the editor loses focus, another
    // department is chosen or the tab is left, so it is one undo step. The dot follows at once.
    FieldCommit::attach(m_editor, [this](const QString &text) { writeNote(text); });
    connect(m_editor, &QPlainTextEdit::textChanged, this, &DepartmentNotesView::refreshActiveDot);
    connect(m_sidebar, &QListWidget::currentRowChanged, this, [this](int row) {
        const auto &departments = allDepartments();
        // The row is -1 when the list has no current item; the active department then stays as it
        // is.
        if (row >= 0 && size_t(row) < departments.size())
            selectDepartment(departments[size_t(row)]);
    });

    m_sidebar->setCurrentRow(0);
    // Selecting row 0 returns early if that department is already m_active, so the note is shown
    // explicitly. A second call does no harm, since equal text leaves the editor alone.
    showActiveNote();
    refreshDots();
}

DepartmentNotesView::~DepartmentNotesView()
{
    // Writes waiting text while m_notes and the editor still exist; the base class deletes the
    // child widgets only after this body.
    FieldCommit::flush(m_editor);
}

void DepartmentNotesView::setNotes(const DepartmentNotes &notes)
{
    m_notes = notes;
    // A department without an entry yields an empty string, which empties the editor.
    FieldCommit::show(m_editor, m_notes.value(rawValue(m_active)));
    refreshDots();
    // Must follow refreshDots(), which goes by the stored notes: the editor may hold text not yet
    // written, and the active dot has to match that text.
    refreshActiveDot();
}

void DepartmentNotesView::hideEvent(QHideEvent *event)
{
    FieldCommit::flush(m_editor);
    QWidget::hideEvent(event);
}

void DepartmentNotesView::selectDepartment(Department department)
{
    if (department == m_active)
        return;
    // What was typed belongs to the department it was typed under.
    FieldCommit::flush(m_editor);
    // Set before the row changes, because setCurrentRow() calls back into this method through
    // currentRowChanged; the nested call then finds the department already active and returns.
    m_active = department;
    const auto &departments = allDepartments();
    const int row = int(std::find(departments.begin(), departments.end(), department) - departments.begin());
    if (m_sidebar->currentRow() != row)
        m_sidebar->setCurrentRow(row);
    showActiveNote();
}

bool DepartmentNotesView::hasNote(const DepartmentNotes &notes, Department department)
{
    const auto entry = notes.constFind(rawValue(department));
    // A missing entry and one of blanks or line breaks, such as " \n", both count as no note.
    return entry != notes.constEnd() && !entry->trimmed().isEmpty();
}

bool DepartmentNotesView::showsDot(Department department) const
{
    const auto &departments = allDepartments();
    const auto position = std::find(departments.begin(), departments.end(), department) - departments.begin();
    // isHidden() reports the dot's own flag, so the answer holds even while the whole view is not
    // on screen.
    return !m_dots.value(position)->isHidden();
}

QString DepartmentNotesView::headerText() const
{
    return m_header->text();
}

void DepartmentNotesView::showActiveNote()
{
    m_header->setText(displayName(m_active));
    const QString note = m_notes.value(rawValue(m_active));
    // Equal text is left in place, which keeps the cursor where it is.
    if (m_editor->toPlainText() == note)
        return;
    // Replacing the contents from the document side is not an edit.
    FieldCommit::show(m_editor, note);
    // A newly shown note starts with the cursor at its beginning.
    QTextCursor start = m_editor->textCursor();
    start.movePosition(QTextCursor::Start);
    m_editor->setTextCursor(start);
}

void DepartmentNotesView::refreshDots()
{
    const auto &departments = allDepartments();
    for (size_t i = 0; i < departments.size(); ++i)
        m_dots[qsizetype(i)]->setHidden(!hasNote(m_notes, departments[i]));
}

void DepartmentNotesView::refreshActiveDot()
{
    const auto &departments = allDepartments();
    const auto position = std::find(departments.begin(), departments.end(), m_active) - departments.begin();
    // Goes by the editor and not by m_notes, so the first letter typed into an empty note shows
    // the dot before anything is written.
    if (QLabel *dot = m_dots.value(position))
        dot->setHidden(m_editor->toPlainText().trimmed().isEmpty());
}

void DepartmentNotesView::writeNote(const QString &text)
{
    // contains() tells an empty note from a missing one, as value() gives an empty string for
    // both.
    if (m_notes.contains(rawValue(m_active)) && m_notes.value(rawValue(m_active)) == text)
        return;
    DepartmentNotes edited = m_notes;
    edited.insert(rawValue(m_active), text);
    // Stored before the signal, so a slot that reads notes() or calls setNotes() meets the new
    // map.
    m_notes = edited;
    refreshDots();
    emit notesEdited(m_notes);
}

} // namespace tolvex
