#include "app/comments/elided_tool_button.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace tolvex {

namespace {
constexpr int narrowest = 36;
} // namespace

ElidedToolButton::ElidedToolButton(QWidget *parent) : QToolButton(parent)
{
    // Tool buttons keep their width by default; this one gives way.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ElidedToolButton::minimumSizeHint() const
{
    QSize size = QToolButton::minimumSizeHint();
    size.setWidth(std::min(size.width(), narrowest));
    return size;
}

void ElidedToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Only a button narrower than it asks for is cut short: measuring the text two ways can
    // differ by a pixel, which must not cost a button that fits its last character.
    const int wanted = QToolButton::sizeHint().width();
    if (width() < wanted) {
        // What the button draws around its text: the frame, and the arrow of a menu button.
        const int chrome = wanted - fontMetrics().horizontalAdvance(text());
        option.text = fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, width() - chrome));
    }
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

} // namespace tolvex
