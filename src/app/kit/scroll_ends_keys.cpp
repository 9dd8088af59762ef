#include "app/kit/scroll_ends_keys.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QScrollBar>

#include <optional>

namespace tolvex {

namespace {

/// True for a key to the top, false for one to the foot, nothing for any other key.
std::optional<bool> towardsTop(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ControlModifier)
        return std::nullopt;
    if (key.key() == Qt::Key_Home)
        return true;
    if (key.key() == Qt::Key_End)
        return false;
    return std::nullopt;
}

class HomeAndEnd : public QObject
{
public:
    explicit HomeAndEnd(QAbstractScrollArea &area) : QObject(&area), m_area(area) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const std::optional<bool> top = towardsTop(*static_cast<QKeyEvent *>(event));
        if (!top)
            return QObject::eventFilter(watched, event);
        // Claimed before any shortcut of the window: the scroll area has the keyboard.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        QScrollBar *bar = m_area.verticalScrollBar();
        bar->setValue(*top ? bar->minimum() : bar->maximum());
        return true;
    }

private:
    QAbstractScrollArea &m_area;
};

} // namespace

void letHomeAndEndScroll(QAbstractScrollArea &area)
{
    area.installEventFilter(new HomeAndEnd(area));
}

} // namespace tolvex
