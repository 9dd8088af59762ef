/*
 * Paints one small symbol, with kind and size fixed at construction and only the selected state
 * changing later. setSelected() asks for a repaint, and paintEvent() fetches the colour through
 * colour() at that moment, so no pixmap in an old colour is kept here.
 */
#include "app/cast/cast_mark.h"

#include "app/kit/app_theme.h"
#include "app/kit/symbol_icon.h"

#include <QPainter>

namespace tolvex {

CastMark::CastMark(CastMarkKind kind, int size, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_size(size)
{
    setObjectName(kind == CastMarkKind::alias ? QStringLiteral("aliasMark") : QStringLiteral("orphanMark"));
    // The mark is only a picture, so this name is what a screen reader can announce.
    setAccessibleName(kind == CastMarkKind::alias ? QStringLiteral("Alias") : QStringLiteral("No longer in script"));
    setFixedSize(size, size);
}

QColor CastMark::colour() const
{
    if (m_kind == CastMarkKind::orphan)
        return ThemeColors::statusOrange();
    return palette().color(m_selected ? QPalette::HighlightedText : QPalette::PlaceholderText);
}

void CastMark::setSelected(bool selected)
{
    // An unchanged state costs no repaint.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize CastMark::sizeHint() const
{
    return {m_size, m_size};
}

void CastMark::paintEvent(QPaintEvent *)
{
    // Drawn in the palette the mark sits in, read each time, so it follows the theme in use.
    QPainter painter(this);
    painter.drawPixmap(QPointF((width() - m_size) / 2.0, (height() - m_size) / 2.0),
                       symbolPixmap(m_kind == CastMarkKind::alias ? Symbol::link : Symbol::warning, m_size, colour(),
                                    devicePixelRatioF()));
}

} // namespace tolvex
