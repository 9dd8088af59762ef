#include "app/kit/theme_style.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace tolvex {

namespace {

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

/// A tool button with a label whose menu opens on a click: Fusion tucks its arrow into the corner
/// over the label, where it is kept here but given a strip of its own.
bool labelledMenuButton(const QStyleOption *option)
{
    const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    return button && (button->features & QStyleOptionToolButton::HasMenu)
           && !(button->features & QStyleOptionToolButton::MenuButtonPopup)
           && !button->text.isEmpty()
           && (button->toolButtonStyle != Qt::ToolButtonIconOnly || button->icon.isNull());
}

class AppStyle : public QProxyStyle
{
public:
    AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        // Fusion shows a checked button only a shade darker than its neighbours, which vanishes on a
        // dark surface; a chosen segment wears the accent instead.
        if (element == CE_PushButton || element == CE_PushButtonBevel || element == CE_PushButtonLabel) {
            const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
            if (button && (button->state & State_On)
                && button->palette.color(QPalette::Button) != button->palette.color(QPalette::Highlight)) {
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
        if (element == PE_IndicatorRadioButton && isDark(option->palette)) {
            drawDarkRadioButton(option, painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget) const override
    {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        if (type == CT_ToolButton && labelledMenuButton(option))
            size.rwidth() += arrowStrip(option, widget);
        return size;
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        if (control == CC_ToolButton && labelledMenuButton(option)
            && (part == SC_ToolButton || part == SC_ToolButtonMenu)) {
            const QRect whole = option->rect;
            const int strip = arrowStrip(option, widget);
            if (part == SC_ToolButton)
                return whole.adjusted(0, 0, -strip, 0);
            return QRect(whole.right() + 1 - strip, whole.top(), strip, whole.height());
        }
        return QProxyStyle::subControlRect(control, option, part, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        // A chosen tool button (a segment of a switch, a panel shown) wears the accent, as a
        // chosen push button does: Fusion's shade darker vanishes on a dark surface.
        if (const auto *tool = qstyleoption_cast<const QStyleOptionToolButton *>(option);
            control == CC_ToolButton && tool && (tool->state & State_On) && (tool->state & State_Enabled)
            && tool->palette.color(QPalette::Button) != tool->palette.color(QPalette::Highlight)) {
            QStyleOptionToolButton chosen(*tool);
            chosen.palette.setColor(QPalette::Button, tool->palette.color(QPalette::Highlight));
            chosen.palette.setColor(QPalette::ButtonText, tool->palette.color(QPalette::HighlightedText));
            chosen.palette.setColor(QPalette::Window, tool->palette.color(QPalette::Highlight));
            chosen.state |= State_Raised;
            drawComplexControl(control, &chosen, painter, widget);
            return;
        }
        if (control != CC_ToolButton || !labelledMenuButton(option)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
        // The face over the whole button, then the label left of the strip and the arrow in it.
        QStyleOptionToolButton face(*button);
        face.features &= ~QStyleOptionToolButton::HasMenu;
        face.text.clear();
        face.icon = QIcon();
        QProxyStyle::drawComplexControl(control, &face, painter, widget);

        const int frame = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
        QStyleOptionToolButton label(*button);
        label.features &= ~QStyleOptionToolButton::HasMenu;
        label.rect = subControlRect(control, option, SC_ToolButton, widget).adjusted(frame, frame, 0, -frame);
        proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);

        QStyleOptionToolButton arrow(*button);
        const QRect strip = subControlRect(control, option, SC_ToolButtonMenu, widget);
        const int side = std::max(5, strip.width() - 6);
        arrow.rect = QRect(0, 0, side, side);
        arrow.rect.moveCenter(strip.center() - QPoint(frame / 2, 0));
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
    }

private:
    int arrowStrip(const QStyleOption *option, const QWidget *widget) const
    {
        return proxy()->pixelMetric(PM_MenuButtonIndicator, option, widget);
    }

    /// Fusion draws a radio button's dot in a shade close to the dark field it sits in; here the
    /// ring is drawn in the text colour, and a chosen one is filled with the accent around a dot
    /// of the accent's text colour.
    static void drawDarkRadioButton(const QStyleOption *option, QPainter *painter)
    {
        const QPalette &palette = option->palette;
        const bool enabled = option->state & State_Enabled;
        const bool on = (option->state & State_On) && enabled;
        QColor outline = palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
        outline.setAlphaF(enabled ? 0.6f : 0.4f);
        const QRectF ring = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(on ? palette.color(QPalette::Highlight) : outline, 1.2));
        painter->setBrush(on ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
        painter->drawEllipse(ring);
        if (option->state & State_On) {
            const qreal dot = ring.width() * 0.36;
            painter->setPen(Qt::NoPen);
            painter->setBrush(on ? palette.color(QPalette::HighlightedText) : outline);
            painter->drawEllipse(ring.center(), dot / 2, dot / 2);
        }
        painter->restore();
    }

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
        const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(box, 2.5, 2.5);
        const bool filled = (on || partial) && enabled;
        painter->fillPath(shape, filled ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
        painter->strokePath(shape, QPen(filled ? palette.color(QPalette::Highlight) : outline, 1.2));

        const QColor mark = filled ? palette.color(QPalette::HighlightedText) : outline;
        const qreal w = box.width();
        const qreal h = box.height();
        if (partial) {
            painter->strokePath([&] {
                QPainterPath line;
                line.moveTo(box.left() + w * 0.25, box.center().y());
                line.lineTo(box.right() - w * 0.25, box.center().y());
                return line;
            }(), QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap));
        } else if (on) {
            QPainterPath tick;
            tick.moveTo(box.left() + w * 0.22, box.top() + h * 0.52);
            tick.lineTo(box.left() + w * 0.42, box.top() + h * 0.72);
            tick.lineTo(box.left() + w * 0.78, box.top() + h * 0.28);
            painter->strokePath(tick, QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        painter->restore();
    }
};

} // namespace

QStyle *createAppStyle()
{
    return new AppStyle;
}

} // namespace tolvex
