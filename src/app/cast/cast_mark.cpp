#include "app/cast/cast_mark.h"

#include "app/shell/app_theme.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace tolvex {

namespace {

/// The marks as line drawings, for an icon theme that lacks them. Drawn in black: the mark
/// takes its colour when it is painted.
class DrawnMarkEngine : public QIconEngine
{
public:
    explicit DrawnMarkEngine(CastMarkKind kind) : m_kind(kind) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const qreal side = qMin(rect.width(), rect.height());
        painter->translate(rect.center().x() + 0.5 - side / 2, rect.center().y() + 0.5 - side / 2);
        painter->scale(side / 16.0, side / 16.0);
        QPen pen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        if (m_kind == CastMarkKind::alias) {
            // Two chain links across the diagonal.
            painter->translate(8, 8);
            painter->rotate(-45);
            painter->drawRoundedRect(QRectF(-7, -2.6, 8.5, 5.2), 2.6, 2.6);
            painter->drawRoundedRect(QRectF(-1.5, -2.6, 8.5, 5.2), 2.6, 2.6);
        } else {
            // A warning triangle with an exclamation mark.
            QPainterPath triangle;
            triangle.moveTo(8, 1.5);
            triangle.lineTo(15, 14.5);
            triangle.lineTo(1, 14.5);
            triangle.closeSubpath();
            painter->drawPath(triangle);
            painter->drawLine(QPointF(8, 6), QPointF(8, 9.8));
            painter->setPen(Qt::NoPen);
            painter->setBrush(Qt::black);
            painter->drawEllipse(QPointF(8, 12.2), 1.0, 1.0);
        }
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new DrawnMarkEngine(m_kind); }

private:
    CastMarkKind m_kind;
};

QString themeName(CastMarkKind kind)
{
    return kind == CastMarkKind::alias ? QStringLiteral("insert-link-symbolic")
                                       : QStringLiteral("dialog-warning-symbolic");
}

} // namespace

CastMark::CastMark(CastMarkKind kind, int size, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_size(size)
{
    setObjectName(kind == CastMarkKind::alias ? QStringLiteral("aliasMark") : QStringLiteral("orphanMark"));
    setAccessibleName(kind == CastMarkKind::alias ? QStringLiteral("Alias") : QStringLiteral("No longer in script"));
    setFixedSize(size, size);
}

QIcon CastMark::shape(CastMarkKind kind)
{
    return QIcon::fromTheme(themeName(kind), QIcon(new DrawnMarkEngine(kind)));
}

QColor CastMark::colour() const
{
    return m_kind == CastMarkKind::alias ? palette().color(QPalette::PlaceholderText) : ThemeColors::statusOrange();
}

QSize CastMark::sizeHint() const
{
    return {m_size, m_size};
}

void CastMark::paintEvent(QPaintEvent *)
{
    // The shape is used as a stencil and filled with the mark's colour, so a theme's icon and
    // the drawn one both take the colours of the theme in use.
    const qreal ratio = devicePixelRatioF();
    QImage stencil(QSize(m_size, m_size) * ratio, QImage::Format_ARGB32_Premultiplied);
    stencil.fill(Qt::transparent);
    QPainter tint(&stencil);
    shape(m_kind).paint(&tint, stencil.rect());
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(stencil.rect(), colour());
    tint.end();
    stencil.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QRectF(QPointF((width() - m_size) / 2.0, (height() - m_size) / 2.0), QSizeF(m_size, m_size)),
                      stencil);
}

} // namespace tolvex
