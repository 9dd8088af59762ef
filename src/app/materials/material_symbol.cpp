#include "app/materials/material_symbol.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tolvex {

namespace {

// Every drawing is made on a 24-unit square and scaled to the size asked for.
void drawPage(QPainter &p, bool withLines)
{
    QPainterPath page;
    page.moveTo(6, 2.5);
    page.lineTo(14, 2.5);
    page.lineTo(19, 7.5);
    page.lineTo(19, 21.5);
    page.lineTo(6, 21.5);
    page.closeSubpath();
    p.drawPath(page);
    p.drawPolyline(QPolygonF({{14, 2.5}, {14, 7.5}, {19, 7.5}}));
    if (!withLines)
        return;
    for (const qreal y : {11.0, 14.0, 17.0})
        p.drawLine(QPointF(9, y), QPointF(16, y));
}

void drawSymbol(QPainter &p, const QString &name)
{
    if (name == u"doc" || name == u"doc.richtext") {
        drawPage(p, name == u"doc.richtext");
    } else if (name == u"music.note") {
        p.drawLine(QPointF(10, 17), QPointF(10, 4));
        p.drawLine(QPointF(10, 4), QPointF(18, 2.5));
        p.drawLine(QPointF(18, 2.5), QPointF(18, 15));
        p.save();
        p.setBrush(p.pen().color());
        p.drawEllipse(QPointF(7.5, 18), 2.8, 2.3);
        p.drawEllipse(QPointF(15.5, 16), 2.8, 2.3);
        p.restore();
    } else if (name == u"film") {
        p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
        p.drawLine(QPointF(8, 3), QPointF(8, 21));
        p.drawLine(QPointF(16, 3), QPointF(16, 21));
        for (const qreal y : {7.0, 12.0, 17.0}) {
            p.drawLine(QPointF(4, y), QPointF(8, y));
            p.drawLine(QPointF(16, y), QPointF(20, y));
        }
    } else if (name == u"plus") {
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
    } else if (name == u"sidebar.right") {
        p.drawRoundedRect(QRectF(3, 5, 18, 14), 2.5, 2.5);
        p.drawLine(QPointF(15, 5), QPointF(15, 19));
    } else if (name == u"chevron.left") {
        p.drawPolyline(QPolygonF({{15, 5}, {8, 12}, {15, 19}}));
    } else if (name == u"eye") {
        QPainterPath eye;
        eye.moveTo(2.5, 12);
        eye.quadTo(12, 2, 21.5, 12);
        eye.quadTo(12, 22, 2.5, 12);
        p.drawPath(eye);
        p.drawEllipse(QPointF(12, 12), 3.2, 3.2);
    } else if (name == u"photo.on.rectangle.angled") {
        p.save();
        p.translate(12, 12);
        p.rotate(-10);
        p.drawRoundedRect(QRectF(-9, -8, 16, 13), 2, 2);
        p.restore();
        p.drawRoundedRect(QRectF(6, 8, 16, 13), 2, 2);
        p.drawPolyline(QPolygonF({{7, 19}, {12, 14}, {15, 17}, {17, 15}, {21, 19}}));
        p.drawEllipse(QPointF(17.5, 11.5), 1.2, 1.2);
    } else if (name == u"tray.and.arrow.down") {
        p.drawPolyline(QPolygonF({{3, 14}, {3, 20}, {21, 20}, {21, 14}}));
        p.drawPolyline(QPolygonF({{3, 14}, {8, 14}, {9.5, 16.5}, {14.5, 16.5}, {16, 14}, {21, 14}}));
        p.drawLine(QPointF(12, 3), QPointF(12, 12));
        p.drawPolyline(QPolygonF({{8.5, 8.5}, {12, 12}, {15.5, 8.5}}));
    } else if (name == u"arrow.up.forward.app") {
        p.drawPolyline(QPolygonF({{11, 4}, {4, 4}, {4, 20}, {20, 20}, {20, 13}}));
        p.drawLine(QPointF(10, 14), QPointF(20, 4));
        p.drawPolyline(QPolygonF({{14, 4}, {20, 4}, {20, 10}}));
    } else {
        drawPage(p, false);
    }
}

} // namespace

QString materialKindSymbol(Attachment::Kind kind)
{
    switch (kind) {
    case Attachment::Kind::pdf: return QStringLiteral("doc.richtext");
    case Attachment::Kind::audio: return QStringLiteral("music.note");
    case Attachment::Kind::video: return QStringLiteral("film");
    case Attachment::Kind::image:
    case Attachment::Kind::other: break;
    }
    return QStringLiteral("doc");
}

QPixmap materialSymbolPixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    drawSymbol(painter, name);
    return pixmap;
}

QIcon materialSymbolIcon(const QString &name, const QColor &color, int size)
{
    QIcon icon;
    icon.addPixmap(materialSymbolPixmap(name, color, size, 1.0));
    icon.addPixmap(materialSymbolPixmap(name, color, size, 2.0));
    return icon;
}

} // namespace tolvex
