/*
 * Turns a Symbol into a pixmap, an icon or a label's picture by painting vector shapes on a small
 * fixed grid. symbolPixmap scales that grid to device pixels and lets paint fill it; symbolIcon
 * tries the icon theme first and falls back to such pixmaps, and showSymbol puts one in a label
 * and redraws it when the theme changes. An invalid QColor stands for "no colour chosen" and is
 * replaced by a palette colour just before drawing. Palettes and pixmaps need the application
 * object, so nothing may be drawn before it exists.
 */
#include "app/shell/symbol_icon.h"

#include "app/shell/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

namespace tolvex {

namespace {

// A null name sends symbolIcon straight to the application's own drawing.
const char *themeName(Symbol symbol)
{
    switch (symbol) {
    case Symbol::info: return "dialog-information";
    case Symbol::warning: return "dialog-warning";
    case Symbol::error: return "dialog-error";
    case Symbol::ok: return "object-select";
    case Symbol::sparkle: return nullptr;
    case Symbol::lock: return "changes-prevent";
    case Symbol::clock: return "document-open-recent";
    case Symbol::link: return "insert-link";
    }
    return nullptr;
}

/// An exclamation mark or the letter i, as shapes, centred on `centreX` within `top`..`bottom`.
void drawMark(QPainter &p, qreal centreX, qreal top, qreal bottom, bool dotFirst, const QColor &colour)
{
    // The parts are fractions of the height. For the error mark, 3.6 to 12.4 gives height 8.8, bar
    // width 1.76 and dot 1.94; the bar gives up 1.6 dots of length, one for the dot and 0.6 for
    // the gap.
    const qreal height = bottom - top;
    const qreal width = height * 0.2;
    const qreal dot = width * 1.1;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    if (dotFirst) {
        p.drawEllipse(QPointF(centreX, top + dot / 2), dot / 2, dot / 2);
        p.drawRoundedRect(QRectF(centreX - width / 2, top + dot * 1.6, width, height - dot * 1.6), width / 3, width / 3);
    } else {
        p.drawRoundedRect(QRectF(centreX - width / 2, top, width, height - dot * 1.6), width / 3, width / 3);
        p.drawEllipse(QPointF(centreX, bottom - dot / 2), dot / 2, dot / 2);
    }
}

/// Draws `symbol` on a 16 × 16 grid.
void paint(QPainter &p, Symbol symbol, const QColor &colour)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor knockout = Qt::white;
    switch (symbol) {
    case Symbol::info:
    case Symbol::error:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        // The two discs differ only in where the dot goes: on top it makes an i, below it an
        // exclamation mark.
        drawMark(p, 8, 3.6, 12.4, symbol == Symbol::info, knockout);
        break;
    case Symbol::warning: {
        QPainterPath triangle;
        triangle.moveTo(8, 1.2);
        triangle.lineTo(15.2, 14.4);
        triangle.lineTo(0.8, 14.4);
        triangle.closeSubpath();
        // The outline in the fill's colour rounds the corners and adds 0.6 on each side, so the
        // base reaches from 0.2 to 15.8 and still fits the grid.
        p.setPen(QPen(colour, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(colour);
        p.drawPath(triangle);
        drawMark(p, 8, 5.2, 12.8, false, knockout);
        break;
    }
    case Symbol::ok: {
        QPainterPath tick;
        tick.moveTo(2.5, 8.5);
        tick.lineTo(6.2, 12.2);
        tick.lineTo(13.5, 3.8);
        p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
        break;
    }
    case Symbol::sparkle: {
        // Each side is a curve whose control point is the centre, which pulls it inwards and
        // leaves four sharp points.
        auto star = [&](QPointF c, qreal r) {
            QPainterPath path;
            path.moveTo(c.x(), c.y() - r);
            path.quadTo(c, QPointF(c.x() + r, c.y()));
            path.quadTo(c, QPointF(c.x(), c.y() + r));
            path.quadTo(c, QPointF(c.x() - r, c.y()));
            path.quadTo(c, QPointF(c.x(), c.y() - r));
            p.drawPath(path);
        };
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        star(QPointF(6.5, 9), 6);
        star(QPointF(12.5, 3.5), 3);
        break;
    }
    case Symbol::lock:
        p.setPen(QPen(colour, 1.8));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree from three o'clock, so this is the upper
        // half. It ends at y 5.5, the middle of its rectangle, where the two straight lines take
        // over.
        p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
        p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
        // The body comes last because it covers the lower ends of the shackle, which run to 7.5
        // while the body starts at 7.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(2.5, 7, 11, 8), 1.5, 1.5);
        break;
    case Symbol::clock:
        p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    case Symbol::link:
        p.setPen(QPen(colour, 1.8));
        p.setBrush(Qt::NoBrush);
        // The origin moves to the middle of the grid so that the rotation turns the links in
        // place. The transform is not put back, so nothing may be drawn after this with grid
        // coordinates.
        p.translate(8, 8);
        p.rotate(-45);
        p.drawRoundedRect(QRectF(-7, -2.5, 8, 5), 2.5, 2.5);
        p.drawRoundedRect(QRectF(-1, -2.5, 8, 5), 2.5, 2.5);
        break;
    }
}

QColor resolvedColour(const QColor &colour)
{
    return colour.isValid() ? colour : QApplication::palette().color(QPalette::WindowText);
}

} // namespace

QString symbolName(Symbol symbol)
{
    switch (symbol) {
    case Symbol::info: return QStringLiteral("info");
    case Symbol::warning: return QStringLiteral("warning");
    case Symbol::error: return QStringLiteral("error");
    case Symbol::ok: return QStringLiteral("ok");
    case Symbol::sparkle: return QStringLiteral("sparkle");
    case Symbol::lock: return QStringLiteral("lock");
    case Symbol::clock: return QStringLiteral("clock");
    case Symbol::link: return QStringLiteral("link");
    }
    return {};
}

QPixmap symbolPixmap(Symbol symbol, int size, const QColor &colour, qreal devicePixelRatio)
{
    // Rounding up keeps a fractional size from losing its edge: 17 at a ratio of 1.25 is 21.25 and
    // becomes 22. The minimum of 1 avoids a null pixmap, which cannot be painted on.
    const int device = std::max(1, int(std::ceil(size * devicePixelRatio)));
    QPixmap pixmap(device, device);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.scale(device / 16.0, device / 16.0);
    paint(p, symbol, resolvedColour(colour));
    p.end();
    // Set only after painting: a painter opened on a pixmap that already has a ratio applies it
    // itself, and the drawing would be scaled twice.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon symbolIcon(Symbol symbol, const QColor &colour)
{
    if (!colour.isValid()) {
        if (const char *name = themeName(symbol)) {
            const QIcon themed = QIcon::fromTheme(QLatin1String(name));
            // An icon theme may list an icon this system cannot decode; only one that draws counts.
            if (!themed.isNull() && !themed.pixmap(16).isNull())
                return themed;
        }
    }
    // These pixmaps take their colour now, so an icon made without a colour keeps the palette of
    // this moment.
    QIcon drawn;
    for (int size : {16, 24, 32, 48, 64})
        drawn.addPixmap(symbolPixmap(symbol, size, colour));
    return drawn;
}

void showSymbol(QLabel *label, Symbol symbol, const QColor &colour, const QString &spoken)
{
    const int size = label->fontMetrics().height();
    // The size is fixed by this call, but the palette and the pixel ratio are read at each run, so
    // a redraw picks up the new theme's text colour.
    auto draw = [label, symbol, colour, size] {
        label->setPixmap(symbolPixmap(symbol, size, colour.isValid() ? colour : label->palette().color(label->foregroundRole()),
                                      label->devicePixelRatioF()));
    };
    draw();
    label->setProperty("symbol", symbolName(symbol));
    label->setAccessibleName(spoken);
    // The label is the connection's context, so the connection ends with it and draw cannot run on
    // a deleted label.
    if (!colour.isValid())
        QObject::connect(&ThemeManager::instance(), &ThemeManager::themeChanged, label, draw);
}

} // namespace tolvex
