// Keys sent to a document window's widgets as a person's keyboard sends them, and where the
// typing stages type. Shared by the stages that type into a window.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

namespace tolvex::bench {

/// A key pressed and released on `target`.
inline void press(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &up);
}

/// A key pressed and released on `target` with Ctrl held (Ctrl+End, Ctrl+A).
inline void pressWithControl(QWidget *target, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::ControlModifier);
    QCoreApplication::sendEvent(target, &up);
}

/// Where the typing stages type: the end of the first action line of some length from the
/// middle of the script on.
inline int typingPlace(const QTextDocument &document)
{
    QTextBlock block = document.findBlock(document.characterCount() / 2);
    while (block.isValid() && (block.text().size() < 20 || block.text() == block.text().toUpper()))
        block = block.next();
    return block.isValid() ? block.position() + block.length() - 1 : document.characterCount() - 1;
}

/// The end of the first scene heading from the middle of the script on.
inline int headingPlace(const QTextDocument &document)
{
    QTextBlock block = document.findBlock(document.characterCount() / 2);
    const auto isHeading = [](const QString &line) {
        return line.startsWith(QLatin1String("INT.")) || line.startsWith(QLatin1String("EXT."));
    };
    while (block.isValid() && !isHeading(block.text()))
        block = block.next();
    if (!block.isValid())
        qFatal("the script has no scene heading past its middle");
    return block.position() + block.length() - 1;
}

/// Focus in `editor`, its caret at `position`: where a stage's keys go.
inline void placeCaret(QTextEdit *editor, int position)
{
    editor->setFocus();
    QTextCursor caret(editor->document());
    caret.setPosition(position);
    editor->setTextCursor(caret);
}

} // namespace tolvex::bench
