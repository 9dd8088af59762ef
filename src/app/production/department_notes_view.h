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

/// Every run of typing sends the whole notes map up once, when the typing pauses, the editor
/// loses focus, another department is chosen or the view is hidden, with only that department's
/// entry replaced (kept, empty, when the note is cleared); entries under other keys pass
/// through. Selecting another department writes nothing of its own.
class DepartmentNotesView : public QWidget
{
    Q_OBJECT

public:
    explicit DepartmentNotesView(const DepartmentNotes &notes, QWidget *parent = nullptr);
    ~DepartmentNotesView() override;

    /// The document's notes after a change elsewhere (an undo); the editor follows only when its
    /// text differs and no typing waits to be written, so typing is never disturbed.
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

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void showActiveNote();
    void refreshDots();
    void refreshActiveDot();
    void writeNote(const QString &text);

    DepartmentNotes m_notes;
    Department m_active = Department::casting;
    QListWidget *m_sidebar = nullptr;
    QList<QLabel *> m_dots;
    QLabel *m_header = nullptr;
    QPlainTextEdit *m_editor = nullptr;
};

} // namespace tolvex
