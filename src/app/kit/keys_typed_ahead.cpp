#include "app/kit/keys_typed_ahead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <qpa/qwindowsysteminterface.h>

#include <utility>

namespace tolvex {

namespace {

bool isModifierAlone(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

KeysTypedAhead::~KeysTypedAhead()
{
    endHold();
}

void KeysTypedAhead::holdFrom(QWidget *question)
{
    endHold();
    m_question = question;
    m_keyboardWasWith = QApplication::activeWindow();
    // On the application: the question's buttons and fields see the keys after it otherwise.
    qApp->installEventFilter(this);
}

void KeysTypedAhead::endHold()
{
    if (!m_question && !qApp)
        return;
    if (qApp)
        qApp->removeEventFilter(this);
    m_question = nullptr;
}

bool KeysTypedAhead::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!m_question || !widget || widget->window() != m_question)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (!isModifierAlone(key->key()))
        m_keys.push_back({key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                          ushort(key->count())});
    return true;
}

void KeysTypedAhead::typeInto(QWidget *window)
{
    std::vector<Key> keys = std::exchange(m_keys, {});
    if (!window || keys.empty())
        return;
    const QPointer<QWindow> handle = window->window()->windowHandle();
    if (!handle)
        return;
    // Handed over at once, ahead of any key the window system still queues: those were typed
    // after these.
    for (const Key &key : keys) {
        // A key held may close the window (Ctrl+W): those after it go nowhere, as they would have.
        if (!handle)
            return;
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            handle, key.type, key.key, key.modifiers, key.text, key.autoRepeat, key.count);
    }
}

} // namespace tolvex
