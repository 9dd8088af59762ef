// Writes what the user types in a text field into the document shortly after the typing pauses
// and when the field loses focus, so a burst of typing becomes one undo step, and shows a new
// stored value without disturbing a field that is still being typed in.
#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QObject;
class QPlainTextEdit;

namespace tolvex::FieldCommit {

/// How long typing may pause before the text is written.
inline constexpr int pauseMs = 400;

void attach(QLineEdit *field, std::function<void(const QString &)> commit);
void attach(QPlainTextEdit *field, std::function<void(const QString &)> commit);

/// Whether `field` writes into the document as it is typed: its text's steps are then the
/// document's, and the Undo and Redo keys step through the document from it.
[[nodiscard]] bool isAttached(const QObject *field);

/// Writes a waiting text at once (before the field is rebuilt or the document saved).
void flush(QLineEdit *field);
void flush(QPlainTextEdit *field);
/// Writes every waiting text of the fields under `root` (a window before a command or a save, a
/// form before it closes).
void flushWithin(const QObject *root);

/// Shows `value` unless the field holds typing that is not written yet.
void show(QLineEdit *field, const QString &value);
/// Also keeps the typed text while it already reads as the stored value (a scene list with a
/// trailing comma, a count with blanks around it).
void show(QLineEdit *field, const QString &value, const std::function<bool(const QString &)> &readsAsStored);
void show(QPlainTextEdit *field, const QString &value);

} // namespace tolvex::FieldCommit
