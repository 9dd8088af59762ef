// Text blocks placed on screen paper: where a block sits, how wide its lines may run, and how it is
// measured and drawn at one page point per screen pixel.
#pragma once

#include "output/inline_emphasis.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace tolvex::preview {

/// One block of text in page coordinates (points, y down from the top of the paper).
struct PlacedText
{
    QPointF origin;            ///< top-left corner of the first line
    double width = 0;          ///< the width the lines wrap in
    AttributedText text;
    Qt::Alignment lineAlignment = Qt::AlignLeft;
    std::optional<QColor> background;   ///< filled over `backgroundRect` before the text
    QRectF backgroundRect;
};

/// The font sized in pixels equal to its point size, so that a page point is one screen pixel
/// whatever the screen's resolution.
[[nodiscard]] QFont pagePointFont(QFont font);

/// `text` in one run of `font` (nothing for an empty text).
[[nodiscard]] AttributedText plainAttributed(const QString &text, const QFont &font);

/// The same runs with their characters upper-cased; a run may grow (ß becomes SS) and the
/// ranges follow.
[[nodiscard]] AttributedText uppercasedAttributed(const AttributedText &text);

/// Every font of the runs converted by pagePointFont.
[[nodiscard]] AttributedText inPagePoints(AttributedText text);

/// The wrapped size of the text in `width`: the widest line's natural width and the sum of the
/// line heights. An empty text is one empty line of `fallbackFont`.
[[nodiscard]] QSizeF measuredSize(const AttributedText &text, double width, const QFont &fallbackFont);

/// Draws the block in `ink`, after its background.
void drawPlacedText(QPainter &painter, const PlacedText &block, const QColor &ink);

} // namespace tolvex::preview
