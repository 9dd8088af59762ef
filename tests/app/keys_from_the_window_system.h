// Keys as the window system hands them over: queued, and taken in by whatever event loop runs
// next, for the window that has the keyboard then (whichever window that is by then), or for the
// window named, as the window system names the one that had the keyboard as they were typed.
#pragma once

#include <QString>

#include <qpa/qwindowsysteminterface.h>

namespace tolvex::testing {

inline void pressWhileBusy(int key, Qt::KeyboardModifiers modifiers, const QString &text = {},
                           QWindow *window = nullptr)
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyPress, key, modifiers, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyRelease, key, modifiers, text);
}

/// Letters and spaces, each as its key.
inline void typeWhileBusy(const QString &letters, QWindow *window = nullptr)
{
    for (const QChar c : letters) {
        const int key = c == u' ' ? int(Qt::Key_Space) : int(Qt::Key_A) + (c.toLower().unicode() - u'a');
        pressWhileBusy(key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c), window);
    }
}

} // namespace tolvex::testing
