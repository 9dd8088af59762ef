// The small marks the interface shows beside text (a finding's severity, a passed check, a lock,
// a clock). They are icons, never characters: a font on the writer's system may lack a symbol
// and draw a box in its place.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QLabel;

namespace tolvex {

enum class Symbol { info, warning, error, ok, sparkle, lock, clock, link };

/// The icon theme's icon for `symbol` when the theme has one it can draw; otherwise, or whenever
/// `colour` is given (the mark's colour carries its meaning), the application's own drawing.
[[nodiscard]] QIcon symbolIcon(Symbol symbol, const QColor &colour = {});

/// `symbol` drawn `size` logical pixels square for a widget shown at `devicePixelRatio`.
[[nodiscard]] QPixmap symbolPixmap(Symbol symbol, int size, const QColor &colour = {}, qreal devicePixelRatio = 1.0);

/// "info", "warning", "error", "ok", "sparkle", "lock", "clock", "link".
[[nodiscard]] QString symbolName(Symbol symbol);

/// Shows `symbol` in `label` at the height of the label's text, keeping `spoken` for screen
/// readers; the label's "symbol" property names it. Without a colour it takes the text colour
/// and follows the theme.
void showSymbol(QLabel *label, Symbol symbol, const QColor &colour, const QString &spoken);

} // namespace tolvex
