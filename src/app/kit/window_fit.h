#pragma once

class QWidget;

namespace tolvex {

/// The narrowest width at which a window manager's title bar still shows `window`'s whole title,
/// the application's name it appends and the bar's own buttons.
[[nodiscard]] int widthShowingTitle(const QWidget *window);

/// Widens `window`'s minimum to widthShowingTitle(), leaving a wider minimum as it is.
void keepTitleReadable(QWidget *window);

/// Places `window` at the centre of `over`, or of the screen when there is no `over`, kept on
/// that screen's free area.
void centreWindow(QWidget *window, const QWidget *over);

} // namespace tolvex
