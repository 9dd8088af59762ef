// Keeps a list the writer has open in a menu or a drop-down still under their pointer: the view
// it was opened from is shown again only once it closes.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tolvex {

/// A view made again from the script a moment after the keys would move the entries of a menu
/// (or a drop-down's list) opened from it under the writer's pointer, or take the menu away. The
/// owner of such a view shows the view again through here: while a popup opened from inside the
/// view is up, the showing waits, and the pick made in the popup names what the view showed.
class PopupHold : public QObject
{
    Q_OBJECT

public:
    explicit PopupHold(QObject *parent = nullptr);

    /// True when a popup opened from inside `view` is up: `show` then runs once the last of them
    /// has closed and the entry picked in it has done its work, and a later call meanwhile takes
    /// its place. False when none is up, and `show` is not kept: the caller shows the view now.
    [[nodiscard]] bool holds(QWidget *view, std::function<void()> show);

    /// The popup up over the screen that was opened from inside `view` (a menu, a submenu, a
    /// drop-down's list), if any.
    [[nodiscard]] static QWidget *openPopupOf(const QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *popup);
    void forget();
    void popupClosed();

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_watched;
    std::function<void()> m_show;
    bool m_checkQueued = false;
};

} // namespace tolvex
