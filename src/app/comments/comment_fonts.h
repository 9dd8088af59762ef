// The comments panel's type sizes: every text of the panel is the window's font scaled.
#pragma once

#include <QFont>

namespace tolvex::CommentFonts {

/// `base` at `factor` times its size, in `weight`.
[[nodiscard]] inline QFont scaled(const QFont &base, qreal factor, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

} // namespace tolvex::CommentFonts
