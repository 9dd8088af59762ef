// The comments panel's quieter texts: the window's text colour at a lower strength, taken again
// whenever the window's palette changes so that a theme switch never leaves dark text on a dark
// panel.
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace tolvex::CommentColors {

inline constexpr qreal secondary = 0.6;
inline constexpr qreal tertiary = 0.4;

/// The text colour of `palette` at `strength`.
[[nodiscard]] QColor faded(const QPalette &palette, qreal strength);
/// Draws the text of `widget` (labels and buttons alike) in `color`.
void setTextColor(QWidget *widget, const QColor &color);

} // namespace tolvex::CommentColors
