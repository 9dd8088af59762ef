// The small marks the interface shows beside text and on buttons (a finding's severity, a passed
// check, a lock, the panel switches). They are icons, never characters: a font on the writer's
// system may lack a symbol and draw a box in its place. Each comes from the desktop's icon theme
// when it has a one-colour ("symbolic") icon of that meaning, else from the drawings bundled with
// the program, and is always painted in one colour so it shows in light and dark themes alike.
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPalette>
#include <QPixmap>
#include <QStyle>

class QLabel;

namespace tolvex {

enum class Symbol {
    info,
    warning,
    error,
    ok,
    sparkle,
    lock,
    clock,
    link,
    document,
    documentText,
    musicNote,
    film,
    plus,
    sidebarRight,
    chevronLeft,
    eye,
    photos,
    trayArrowDown,
    openOutside,
    comments,
    play,
    pause,
    stop,
    sliders,
    checklist,
    xmarkCircle,
    star,
    starFill,
    arrowsSwap,
    pencil,
    minus,
    chartDocument,
    textFormat,
    person,
    people,
    clipboard,
    strips,
    briefcase,
    calendar,
    documentSearch,
    speechBubbles,
    table,
    speaker,
    tools,
    chevronRight,
    chevronDown,
    circle,
    circleDot,
    circleFill,
    ellipsis,
    xmark,
    trash,
    folderPlus,
    arrowRight,
    chevronUp,
};

/// Every symbol, in declaration order.
[[nodiscard]] const QList<Symbol> &allSymbols();

/// The symbol's name, which is also its bundled drawing ":/icons/<name>.svg": "info", "warning",
/// "document-text" and so on.
[[nodiscard]] QString symbolName(Symbol symbol);

/// The icon theme's name for `symbol` ("dialog-warning-symbolic"), or empty when the naming
/// convention has none of that meaning.
[[nodiscard]] QString symbolThemeName(Symbol symbol);

/// `symbol` in `colour`. Without a colour it takes the application palette's text colour when
/// it is painted (its disabled text colour for a disabled button), so it follows a theme change.
[[nodiscard]] QIcon symbolIcon(Symbol symbol, const QColor &colour = {});
/// `symbol` in the application palette's `role` (PlaceholderText for a quiet mark), read when
/// it is painted.
[[nodiscard]] QIcon symbolIcon(Symbol symbol, QPalette::ColorRole role);

/// `symbol` drawn `size` logical pixels square for a widget shown at `devicePixelRatio`, in
/// `colour` or, without one, the application palette's text colour.
[[nodiscard]] QPixmap symbolPixmap(Symbol symbol, int size, const QColor &colour = {}, qreal devicePixelRatio = 1.0);

/// The style's standard icon `pixmap`, except that the one-colour ones (a file, a trash can, an
/// arrow, media controls), drawn dark whatever the theme, come as symbols in the palette's text
/// colour so they stay visible on a dark theme.
[[nodiscard]] QIcon standardSymbolIcon(QStyle::StandardPixmap pixmap, const QStyle *style);

/// Shows `symbol` in `label` at the height of the label's text, keeping `spoken` for screen
/// readers; the label's "symbol" property names it. Without a colour it takes the label's text
/// colour and follows the theme.
void showSymbol(QLabel *label, Symbol symbol, const QColor &colour, const QString &spoken);

} // namespace tolvex
