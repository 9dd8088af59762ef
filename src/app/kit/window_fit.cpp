#include "app/kit/window_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tolvex {

namespace {

// Room a title bar keeps beside its text: the close, minimise and maximise buttons, the window
// icon and the bar's margins, as the common Linux window managers draw them.
constexpr int titleBarFurniture = 150;

} // namespace

int widthShowingTitle(const QWidget *window)
{
    QString title = window->windowTitle();
    const QString application = QGuiApplication::applicationDisplayName();
    if (!application.isEmpty() && !title.contains(application))
        title += QStringLiteral(" \u2014 ") + application;
    QFont font = QApplication::font();
    font.setBold(true);   // title bars usually set the title in bold
    return QFontMetrics(font).horizontalAdvance(title) + titleBarFurniture;
}

void keepTitleReadable(QWidget *window)
{
    window->setMinimumWidth(std::max(window->minimumWidth(), widthShowingTitle(window)));
}

void centreWindow(QWidget *window, const QWidget *over)
{
    const QWidget *anchor = over ? over->window() : nullptr;
    QScreen *screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QPoint centre = anchor && anchor->isVisible() ? anchor->frameGeometry().center() : free.center();
    window->adjustSize();
    QRect placed(QPoint(), window->frameGeometry().size());
    placed.moveCenter(centre);
    // Kept whole on the screen: a small opener near an edge must not push the window off it.
    placed.moveLeft(std::clamp(placed.left(), free.left(), std::max(free.left(), free.right() - placed.width())));
    placed.moveTop(std::clamp(placed.top(), free.top(), std::max(free.top(), free.bottom() - placed.height())));
    window->move(placed.topLeft());
}

} // namespace tolvex
