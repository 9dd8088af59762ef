/*
 * Derives a text colour of a given opacity from a palette and applies a colour to a widget through
 * the widget's own palette.
 */
#include "app/comments/comment_colors.h"

#include <QWidget>

namespace tolvex::CommentColors {

QColor faded(const QPalette &palette, qreal strength)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(strength);
    return color;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    // Starts from the current palette so that its other roles keep their colours.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace tolvex::CommentColors
