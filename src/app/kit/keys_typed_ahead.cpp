#include "app/kit/keys_typed_ahead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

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

/// Takes the keys as the window system hands them over, before Qt delivers them: a key meant for
/// the window the question stands over, typed as the question came up and before the keyboard
/// went over to it, would otherwise be dropped as blocked by the question.
class KeysTypedAhead::WindowSystemHold : public QWindowSystemEventHandler
{
public:
    explicit WindowSystemHold(KeysTypedAhead &owner) : m_owner(owner)
    {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
    }
    ~WindowSystemHold() override { QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this); }
    WindowSystemHold(const WindowSystemHold &) = delete;
    WindowSystemHold &operator=(const WindowSystemHold &) = delete;

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent *event) override
    {
        if (event->type != QWindowSystemInterfacePrivate::Key)
            return QWindowSystemEventHandler::sendEvent(event);
        const auto *key = static_cast<QWindowSystemInterfacePrivate::KeyEvent *>(event);
        // The question's own shortcuts (its answers' Alt mnemonics) answer it: they type nothing.
        if (key->keyType == QEvent::KeyPress
            && QWindowSystemInterface::handleShortcutEvent(key->window, key->timestamp, key->key, key->modifiers,
                                                           key->nativeScanCode, key->nativeVirtualKey,
                                                           key->nativeModifiers, key->unicode, key->repeat,
                                                           key->repeatCount))
            return true;
        m_owner.keep(key->keyType, key->key, key->modifiers, key->unicode, key->repeat, key->repeatCount);
        return true;
    }

private:
    KeysTypedAhead &m_owner;
};

KeysTypedAhead::KeysTypedAhead(QObject *parent) : QObject(parent) {}

KeysTypedAhead::~KeysTypedAhead()
{
    endHold();
}

void KeysTypedAhead::keep(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text,
                          bool autoRepeat, ushort count)
{
    if (!isModifierAlone(key))
        m_keys.push_back({type, key, modifiers, text, autoRepeat, count});
}

void KeysTypedAhead::holdFrom(QWidget *question)
{
    endHold();
    m_question = question;
    m_keyboardWasWith = QApplication::activeWindow();
    m_windowSystemHold = std::make_unique<WindowSystemHold>(*this);
    // Keys sent to the question by the application itself, not through the window system: on
    // the application, as its buttons and fields would see them first otherwise.
    qApp->installEventFilter(this);
}

void KeysTypedAhead::endHold()
{
    m_windowSystemHold.reset();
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
    keep(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), ushort(key->count()));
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
