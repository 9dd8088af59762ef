#include "app/window/undo_key_routing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tolvex {

namespace {

constexpr const char *fieldStepsInDocument = "tolvexFieldStepsInDocument";

/// Whether `widget` is a text field whose own history has a step in the asked direction; a
/// widget that is no text field says no.
bool hasOwnStep(QObject *widget, bool undo)
{
    if (auto *inWindow = qobject_cast<QWidget *>(widget);
        inWindow && inWindow->window()->property(fieldStepsInDocument).toBool())
        return false;
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return !line->isReadOnly() && (undo ? line->isUndoAvailable() : line->isRedoAvailable());
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        const QTextDocument *text = plain->document();
        return !plain->isReadOnly() && plain->isUndoRedoEnabled()
            && (undo ? text->isUndoAvailable() : text->isRedoAvailable());
    }
    if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
        const QTextDocument *text = rich->document();
        return !rich->isReadOnly() && rich->isUndoRedoEnabled()
            && (undo ? text->isUndoAvailable() : text->isRedoAvailable());
    }
    return true;   // not a text field: leave the key alone
}

} // namespace

void UndoKeyRouting::install()
{
    static UndoKeyRouting *routing = nullptr;
    if (routing || !qApp)
        return;
    routing = new UndoKeyRouting(qApp);
    qApp->installEventFilter(routing);
}

void UndoKeyRouting::leaveFieldStepsToDocument(QWidget *window)
{
    window->setProperty(fieldStepsInDocument, true);
}

bool UndoKeyRouting::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool undo = key->matches(QKeySequence::Undo);
    // Redo by its shift form only: Ctrl+Y is a formatting command of the menu here.
    const bool redo = !undo && key->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
    if (!undo && !redo)
        return false;
    // Swallowing the override leaves it unaccepted, so the menu's shortcut fires.
    return !hasOwnStep(watched, undo);
}

} // namespace tolvex
