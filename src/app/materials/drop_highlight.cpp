/*
 * Draws a tinted, outlined sheet with a symbol and two lines of text over its parent. It starts
 * hidden, and showOverParent() fits it to the parent and brings it to the front.
 */
#include "app/kit/app_theme.h"
#include "app/materials/drop_highlight.h"

#include "app/kit/symbol_icon.h"
#include "app/kit/form_kit.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tolvex {

DropHighlight::DropHighlight(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dropHighlight"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(4);
    // This stretch and the one after the last label share the spare height, which keeps the group
    // in the middle.
    column->addStretch();
    const QColor accent = palette().color(QPalette::Highlight);
    auto *symbol = new QLabel(this);
    symbol->setPixmap(symbolPixmap(Symbol::trayArrowDown, 28, accent, devicePixelRatioF()));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    auto *title = new QLabel(QStringLiteral("Drop to add"), this);
    title->setFont(styledFont(FontStyle::subheadline, QFont::Normal, title->font()));
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *where = new QLabel(QStringLiteral("Images \u2192 Reference \u00b7 PDFs & docs \u2192 Document"), this);
    where->setFont(styledFont(FontStyle::caption2, QFont::Normal, where->font()));
    setDimmedColor(where, 0.6);
    column->addWidget(where, 0, Qt::AlignHCenter);
    column->addStretch();
    hide();
}

void DropHighlight::showOverParent()
{
    // The size is taken at the time of the call: a host of 300 by 200 gives a sheet of 292 by 192.
    // A host resized while the sheet shows is not followed until the next call.
    if (QWidget *host = parentWidget())
        setGeometry(host->rect().adjusted(4, 4, -4, -4));
    // Siblings created after this widget would otherwise be stacked above it.
    raise();
    show();
}

void DropHighlight::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor accent = palette().color(QPalette::Highlight);
    QColor fill = accent;
    fill.setAlphaF(0.06);
    painter.setBrush(fill);
    painter.setPen(QPen(accent, 2));
    // Stroked inside the edge: the 2-point line sits within the rectangle.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}

} // namespace tolvex
