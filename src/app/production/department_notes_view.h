// The Notes tab: one free-text note per production department, a sidebar marking the
// departments that have one, and a plain-text editor for the selected department's note.
#pragma once

#include "document/text_bundle_package.h"
#include "production/department.h"

#include <QPlainTextEdit>
#include <QWidget>

class QLabel;
class QListWidget;

namespace tolvex {

/// Every edit sends the whole notes map up at once with only the selected department's entry
/// replaced (kept, empty, when the note is cleared); entries under other keys pass through.
/// Selecting another department writes nothing.
class DepartmentNotesView : public QWidget
{
    Q_OBJECT

public:
    explicit DepartmentNotesView(const DepartmentNotes &notes, QWidget *parent = nullptr);

    /// The document's notes after a change elsewhere (an undo); the editor follows only when its
    /// text differs, so typing is never disturbed by its own write coming back.
    void setNotes(const DepartmentNotes &notes);
    [[nodiscard]] const DepartmentNotes &notes() const { return m_notes; }

    [[nodiscard]] Department activeDepartment() const { return m_active; }
    void selectDepartment(Department department);

    /// A department shows the dot when its note holds more than white space.
    [[nodiscard]] static bool hasNote(const DepartmentNotes &notes, Department department);
    [[nodiscard]] bool showsDot(Department department) const;

    [[nodiscard]] QPlainTextEdit *editor() const { return m_editor; }
    [[nodiscard]] QListWidget *sidebar() const { return m_sidebar; }
    [[nodiscard]] QString headerText() const;

signals:
    void notesEdited(const DepartmentNotes &notes);

private:
    void showActiveNote();
    void refreshDots();
    void writeEditorText();

    DepartmentNotes m_notes;
    Department m_active = Department::casting;
    bool m_isUpdating = false;
    QListWidget *m_sidebar = nullptr;
    QList<QLabel *> m_dots;
    QLabel *m_header = nullptr;
    QPlainTextEdit *m_editor = nullptr;
};

} // namespace tolvex
