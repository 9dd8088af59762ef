// Undo and Redo keys reach the document while the focused text field has nothing of its own to
// undo or redo. A filter field that took the focus when its tab was shown would otherwise keep
// Ctrl+Z to itself, and the document's last change could not be undone from the keyboard there.
// A sheet over a document's window takes the keys too: it stands as a window of its own, which
// the menu bar's keys do not reach, and its edits (a shot deleted, kept records discarded, a
// register's record) are steps of that document.
#pragma once

#include <QObject>

class QWidget;

namespace tolvex {

class UndoKeyRouting : public QObject
{
    Q_OBJECT

public:
    /// Installs the routing on the application once; later calls do nothing.
    static void install();
    /// The text fields of `window` write into the document as they are typed, so their steps are
    /// the document's: the keys go past them to the window's own Undo and Redo.
    static void leaveFieldStepsToDocument(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    /// Gives `sheet`, as it first shows over a document's window, that document's Undo and Redo.
    static void giveDocumentSteps(QWidget *sheet);
};

} // namespace tolvex
