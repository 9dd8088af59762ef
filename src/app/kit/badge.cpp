/*
 * Sizes and paints a fixed-size capsule around a short label; sizeHint and paintEvent both take
 * their font from badgeFont, so the text is drawn at the size it was measured at.
 */
#include "app/kit/badge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tolvex {

ProvenanceBadge::ProvenanceBadge(const QString &label, const QColor &tint, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_tint(tint)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The label is painted rather than held in a child widget, so assistive tools get it from
    // here.
    setAccessibleName(label);
    setToolTip(QString());
}

QFont ProvenanceBadge::badgeFont() const
{
    QFont font = this->font();
    font.setPointSizeF(9);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

QSize ProvenanceBadge::sizeHint() const
{
    const QFontMetricsF metrics(badgeFont());
    // The text's width rounds up before the padding is added: a label 30.2 wide asks for 31 + 12 =
    // 43.
    return {int(std::ceil(metrics.horizontalAdvance(m_label))) + 2 * horizontalPadding,
            int(std::ceil(metrics.height())) + 2 * verticalPadding};
}

void ProvenanceBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    QColor fill = m_tint;
    // The tint's own alpha scales the fill, so a half-transparent tint gives 0.16 * 0.5 = 0.08.
    fill.setAlphaF(float(fillOpacity * m_tint.alphaF()));
    painter.fillPath(shape, fill);
    painter.setFont(badgeFont());
    painter.setPen(m_tint);
    painter.drawText(capsule.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding),
                     Qt::AlignCenter | Qt::TextSingleLine, m_label);
}

} // namespace tolvex
