/*
 * Draws one material as a rounded card with its name below and reports left clicks through a
 * signal. The tile holds its own copies of record, picture and colour, so a changed record needs a
 * new tile. Layout and painting share one geometry: heightForWidth gives the height, cardRect
 * works the card back out of the actual size, and paintEvent places everything against that card.
 */
#include "app/materials/material_tile.h"

#include "app/kit/form_kit.h"
#include "app/materials/material_kind.h"
#include "app/materials/material_symbol.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tolvex {

namespace {
constexpr qreal cornerRadius = 8;
// Used by heightForWidth, cardRect and paintEvent alike; with different gaps the name line would
// not fit the height reserved for it.
constexpr int nameSpacing = 4;
constexpr int symbolSize = 28;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}
} // namespace

MaterialTile::MaterialTile(const Attachment &record, const QPixmap &image, const QColor &gold, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
    , m_image(image)
    , m_gold(gold)
{
    setObjectName(QStringLiteral("materialTile"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_record.filename);
    setAccessibleName(materialDisplayName(m_record));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QFont MaterialTile::nameFont() const
{
    return styledFont(FontStyle::caption, QFont::Normal, font());
}

int MaterialTile::heightForWidth(int width) const
{
    // Rounded up so that the card keeps its full width: width 100 needs 133.3, so 134 is reserved
    // plus the gap and one text line. With 133, cardRect would narrow the card to 99.75.
    return int(std::ceil(width / cardAspectRatio)) + nameSpacing + QFontMetrics(nameFont()).height();
}

QSize MaterialTile::sizeHint() const
{
    return {120, heightForWidth(120)};
}

QSize MaterialTile::minimumSizeHint() const
{
    return {60, heightForWidth(60)};
}

QRectF MaterialTile::cardRect() const
{
    const qreal nameHeight = QFontMetrics(nameFont()).height() + nameSpacing;
    const qreal available = std::max<qreal>(height() - nameHeight, 1);
    // The card keeps its proportions inside whatever the grid offers.
    qreal width = this->width();
    qreal cardHeight = width / cardAspectRatio;
    // Too little height shrinks the width as well: 120 wide with 120 available becomes 90 by 120,
    // kept at the left edge.
    if (cardHeight > available) {
        cardHeight = available;
        width = cardHeight * cardAspectRatio;
    }
    // The half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing does not
    // smear it over two rows.
    return QRectF(0, 0, width, cardHeight).adjusted(0.5, 0.5, -0.5, -0.5);
}

QString MaterialTile::shownName() const
{
    return QFontMetrics(nameFont()).elidedText(materialDisplayName(m_record), Qt::ElideMiddle, width());
}

void MaterialTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    QPainterPath shape;
    shape.addRoundedRect(card, cornerRadius, cornerRadius);

    // Saving and restoring limits the clip to the card's content. The outline and badge are drawn
    // afterwards, so the clip cannot cut the outline's outer half and the picture cannot cover
    // them.
    painter.save();
    painter.setClipPath(shape);
    painter.fillPath(shape, palette().color(QPalette::Base));
    paintCardContent(painter, card);
    painter.restore();
    painter.setPen(QPen(withAlpha(palette().color(QPalette::WindowText), 0.18), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    if (m_record.isCoverArt)
        paintCoverBadge(painter, card);

    painter.setFont(nameFont());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRectF nameRect(0, card.bottom() + nameSpacing, width(), QFontMetrics(nameFont()).height());
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, shownName());
}

void MaterialTile::paintCardContent(QPainter &painter, const QRectF &card) const
{
    if (!m_image.isNull()) {
        // Scaled to fill the card, cut evenly on the long side.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(card.size(), Qt::KeepAspectRatioByExpanding);
        // A 480 by 270 picture on a card of 119 by 159 scales to about 283 by 159; some 82 units
        // stick out on each side, and the clip set in paintEvent removes them.
        const QRectF target(card.center().x() - scaled.width() / 2, card.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, m_image, QRectF(m_image.rect()));
        return;
    }
    const QColor secondary = withAlpha(palette().color(QPalette::WindowText), 0.6);
    const QColor tertiary = withAlpha(palette().color(QPalette::WindowText), 0.4);
    const QFont caption2 = styledFont(FontStyle::caption2, QFont::Normal, font());
    const QFontMetrics metrics(caption2);
    const qreal textWidth = std::max<qreal>(card.width() - 12, 1);
    const QRectF measured = metrics.boundingRect(QRectF(0, 0, textWidth, metrics.height() * 2).toRect(),
                                                 Qt::AlignHCenter | Qt::TextWrapAnywhere, m_record.filename);
    // Capped at two lines, then added to the symbol and a gap of 6 so that all three are centred
    // as one block.
    const qreal textHeight = std::min<qreal>(measured.height(), metrics.height() * 2);
    const qreal total = symbolSize + 6 + textHeight;
    const qreal top = card.center().y() - total / 2;
    const QPixmap symbol = symbolPixmap(materialKindSymbol(m_record.kind), symbolSize, secondary, devicePixelRatioF());
    painter.drawPixmap(QPointF(card.center().x() - symbolSize / 2.0, top), symbol);
    painter.setFont(caption2);
    painter.setPen(tertiary);
    // At most two lines: the second is cut with an ellipsis when the name is longer.
    const QRectF textRect(card.left() + 6, top + symbolSize + 6, textWidth, textHeight);
    QString shown = m_record.filename;
    if (measured.height() > metrics.height() * 2) {
        // Counts the leading characters that fit on the first line. The break is then put in by
        // hand, because elidedText shortens a single line and is given only the rest of the name.
        int fits = 0;
        while (fits < shown.size() && metrics.horizontalAdvance(shown.left(fits + 1)) <= textWidth)
            ++fits;
        shown = shown.left(fits) + u'\n' + metrics.elidedText(shown.mid(fits), Qt::ElideMiddle, int(textWidth));
    }
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, shown);
}

void MaterialTile::paintCoverBadge(QPainter &painter, const QRectF &card) const
{
    QFont badge = font();
    badge.setPointSizeF(9);
    badge.setBold(true);
    const QFontMetricsF metrics(badge);
    const QString text = QStringLiteral("COVER");
    const QRectF pill(card.left() + 6, card.top() + 6, metrics.horizontalAdvance(text) + 12, metrics.height() + 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_gold);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setFont(badge);
    painter.setPen(Qt::black);
    painter.drawText(pill, Qt::AlignCenter, text);
}

void MaterialTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that got the press, so this test lets a person cancel by
    // dragging off the tile. The base handler runs after the signal, so a slot must not delete the
    // tile at once; MaterialsGrid uses deleteLater.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace tolvex
