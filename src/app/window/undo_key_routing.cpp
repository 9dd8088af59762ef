#include "app/window/undo_key_routing.h"

#include "app/document/document.h"
#include "app/kit/field_commit.h"
#include "app/workspace/window_context.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUndoStack>

namespace tolvex {

namespace {

constexpr const char *fieldStepsInDocument = "tolvexFieldStepsInDocument";
constexpr const char *documentStepsGiven = "tolvexDocumentStepsGiven";

/// The document of the window `sheet` stands over, when it stands over one.
Document *documentUnder(const QWidget *sheet)
{
    const QWidget *owner = sheet->parentWidget();
    auto *window = owner ? dynamic_cast<WindowContext *>(owner->window()) : nullptr;
    return window ? window->document() : nullptr;
}

/// A sheet of the window's own: an alert or a file panel asks a question of its own, and its
/// keys are not the document's.
bool isSheet(const QWidget *widget)
{
    const auto *dialog = qobject_cast<const QDialog *>(widget);
    return dialog && dialog->isWindow() && dialog->windowModality() == Qt::WindowModal
        && !qobject_cast<const QMessageBox *>(dialog) && !qobject_cast<const QFileDialog *>(dialog);
}

/// Whether `widget` is a text field whose own history has a step in the asked direction; a
/// widget that is no text field says no.
bool hasOwnStep(QObject *widget, bool undo)
{
    if (auto *inWindow = qobject_cast<QWidget *>(widget);
        inWindow && inWindow->window()->property(fieldStepsInDocument).toBool())
        return false;
    // A field that writes into the document as it is typed holds no step of its own: undoing its
    // text alone would write that text back as a new step, which the next press takes back in
    // turn, and the writer could never step back past the field.
    if (FieldCommit::isAttached(widget))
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

void UndoKeyRouting::giveDocumentSteps(QWidget *sheet)
{
    if (sheet->property(documentStepsGiven).toBool() || !documentUnder(sheet))
        return;
    sheet->setProperty(documentStepsGiven, true);
    const auto add = [sheet](const QKeySequence &keys, void (QUndoStack::*step)()) {
        auto *action = new QAction(sheet);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // The document is looked up when the key comes: the window under the sheet may have
        // been closed meanwhile. What its fields still hold for their pause is written first, so
        // the step taken back is the last one the writer made.
        connect(action, &QAction::triggered, sheet, [sheet, step] {
            FieldCommit::flushWithin(sheet);
            if (Document *document = documentUnder(sheet))
                (document->undoStack()->*step)();
        });
        sheet->addAction(action);
    };
    add(QKeySequence(QKeySequence::Undo), &QUndoStack::undo);
    // Redo by its shift form only, as in the menu: Ctrl+Y is a formatting command here.
    add(QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z), &QUndoStack::redo);
}

bool UndoKeyRouting::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && isSheet(widget))
            giveDocumentSteps(widget);
        return false;
    }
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
