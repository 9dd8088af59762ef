/*
 * Wraps Qt's Fusion style and replaces two of its drawings: checked push buttons, and check boxes
 * on a dark palette. Everything else passes through QProxyStyle to Fusion unchanged. The style
 * keeps no colours of its own; each paint reads them from the option's palette, so a new palette
 * shows at the next repaint.
 */
#include "app/shell/theme_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace tolvex {

namespace {

// Lightness runs from 0 to 255, so the cut is at the middle: a window of grey 32 is dark, one of
// grey 240 is not.
bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

class AppStyle : public QProxyStyle
{
public:
    // The proxy takes ownership of the Fusion style it is given.
    AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        // Fusion shows a checked button only a shade darker than its neighbours, which vanishes on a
        // dark surface; a chosen segment wears the accent instead.
        if (element == CE_PushButton || element == CE_PushButtonBevel || element == CE_PushButtonLabel) {
            const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
            // Drawing a whole button comes back here for its bevel and its label. Their options
            // already have the accent as button colour, so the last test lets them pass without
            // another copy.
            if (button && (button->state & State_On)
                && button->palette.color(QPalette::Button) != button->palette.color(QPalette::Highlight)) {
                // The option belongs to the caller and is const, so the colours change in a copy.
                // setColor without a group writes to every colour group, whichever one the button
                // is drawn in.
                QStyleOptionButton chosen(*button);
                chosen.palette.setColor(QPalette::Button, button->palette.color(QPalette::Highlight));
                chosen.palette.setColor(QPalette::ButtonText, button->palette.color(QPalette::HighlightedText));
                QProxyStyle::drawControl(element, &chosen, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_IndicatorCheckBox && isDark(option->palette)) {
            drawDarkCheckBox(option, painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    /// Fusion outlines the box in a shade of the window colour, which on a dark window is darker
    /// still; here the outline is drawn in the text colour so the box shows, and a ticked box is
    /// filled with the accent.
    static void drawDarkCheckBox(const QStyleOption *option, QPainter *painter)
    {
        const QPalette &palette = option->palette;
        const bool enabled = option->state & State_Enabled;
        const bool on = option->state & State_On;
        const bool partial = option->state & State_NoChange;
        QColor outline = palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
        outline.setAlphaF(enabled ? 0.6f : 0.4f);
        // The inset leaves room for the outline: a pen of 1.2 reaches 0.6 past the box, within the
        // 1.5 taken off each side.
        const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(box, 2.5, 2.5);
        // A disabled box is not filled even when ticked; its mark then uses the faint outline
        // colour, since the highlighted text colour is meant for the accent.
        const bool filled = (on || partial) && enabled;
        painter->fillPath(shape, filled ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
        painter->strokePath(shape, QPen(filled ? palette.color(QPalette::Highlight) : outline, 1.2));

        const QColor mark = filled ? palette.color(QPalette::HighlightedText) : outline;
        const qreal w = box.width();
        const qreal h = box.height();
        // The partial state is tested first, so it gets a dash even if the on flag is set as well.
        if (partial) {
            painter->strokePath([&] {
                QPainterPath line;
                line.moveTo(box.left() + w * 0.25, box.center().y());
                line.lineTo(box.right() - w * 0.25, box.center().y());
                return line;
            }(), QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap));
        } else if (on) {
            QPainterPath tick;
            // The points are fractions of the box, so the tick grows with it: in a box 13 wide and
            // high they lie at (2.86, 6.76), (5.46, 9.36) and (10.14, 3.64) from its corner.
            tick.moveTo(box.left() + w * 0.22, box.top() + h * 0.52);
            tick.lineTo(box.left() + w * 0.42, box.top() + h * 0.72);
            tick.lineTo(box.left() + w * 0.78, box.top() + h * 0.28);
            painter->strokePath(tick, QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        painter->restore();
    }
};

} // namespace

// No pointer is kept here, so the caller owns the style until it hands it on;
// QApplication::setStyle takes ownership.
QStyle *createAppStyle()
{
    return new AppStyle;
}

} // namespace tolvex
