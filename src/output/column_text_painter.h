// Draws an element's text on the screenplay grid, line by line as pagination counted it.
#pragma once

#include "core/column_line_breaks.h"
#include "output/inline_emphasis.h"

#include <QColor>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

namespace tolvex::ColumnTextPainter {

/// The height of a drawn body line, and where its baseline lies below the line's top, so that
/// capitals and descenders of the body font stay inside the line.
inline constexpr double lineHeight = 12;
inline constexpr double baselineInLine = 9;

/// Draws `text` in a column whose top-left corner and width `rect` gives, one line per entry of
/// `lines` (ranges of `text.text`, as pagination counted them), each holding exactly its
/// characters: nothing is broken again or left out. Every character stands in its cells of the
/// screenplay grid; a stretch the body font does not draw itself (a fallback font's glyphs) is
/// squeezed into its cells where its glyphs are wider, so no line outgrows the width it was
/// counted at. Backgrounds of the formats (or `cover`, in place of all of them) are laid under
/// the cells they cover. Returns how many lines stand below the rectangle's height: drawn all the
/// same, they are lines pagination did not reserve room for.
int draw(QPainter &painter, const AttributedText &text, const std::vector<LineSpan> &lines, const QFont &font,
         const QRectF &rect, Qt::Alignment alignment, const std::optional<QColor> &cover);

} // namespace tolvex::ColumnTextPainter
