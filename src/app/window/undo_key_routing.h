// Undo and Redo keys reach the document while the focused text field has nothing of its own to
// undo or redo. A filter field that took the focus when its tab was shown would otherwise keep
// Ctrl+Z to itself, and the document's last change could not be undone from the keyboard there.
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
};

} // namespace tolvex
