#include "app/kit/popup_hold.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace tolvex {

PopupHold::PopupHold(QObject *parent)
    : QObject(parent)
{
}

QWidget *PopupHold::openPopupOf(const QWidget *view)
{
    QWidget *popup = QApplication::activePopupWidget();
    if (!view || !popup)
        return nullptr;
    // A popup's parent is what opened it: the button, the drop-down, the menu of a submenu.
    for (const QWidget *step = popup->parentWidget(); step; step = step->parentWidget()) {
        if (step == view)
            return popup;
    }
    return nullptr;
}

bool PopupHold::holds(QWidget *view, std::function<void()> show)
{
    QWidget *popup = openPopupOf(view);
    if (!popup)
        return false;
    m_view = view;
    m_show = std::move(show);
    watch(popup);
    return true;
}

void PopupHold::watch(QWidget *popup)
{
    if (m_watched == popup)
        return;
    forget();
    m_watched = popup;
    popup->installEventFilter(this);
    connect(popup, &QObject::destroyed, this, &PopupHold::popupClosed);
}

void PopupHold::forget()
{
    if (!m_watched)
        return;
    m_watched->removeEventFilter(this);
    disconnect(m_watched, &QObject::destroyed, this, &PopupHold::popupClosed);
    m_watched = nullptr;
}

bool PopupHold::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched && event->type() == QEvent::Hide)
        popupClosed();
    return QObject::eventFilter(watched, event);
}

void PopupHold::popupClosed()
{
    if (m_checkQueued)
        return;
    m_checkQueued = true;
    // A menu hides before the entry picked in it runs: the view is shown again after the pick,
    // which names an entry of the list the writer saw.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkQueued = false;
            if (!m_show)
                return;
            // A submenu closed over the menu it came from, still up.
            if (QWidget *popup = openPopupOf(m_view)) {
                watch(popup);
                return;
            }
            forget();
            std::exchange(m_show, {})();
        },
        Qt::QueuedConnection);
}

} // namespace tolvex
