// How wide the body font draws each character, so that the lines pagination counts are the lines
// the pages draw.
#pragma once

#include <QStringView>

namespace tolvex::GlyphAdvances {

/// The width of one cell of the body font in thousandths of a point: 0.6 em of 12 points.
inline constexpr int cellWidth = 7200;

/// Whether the body font draws this code unit itself, alone and one cell wide, in all four of its
/// faces: such characters are counted without looking at glyphs.
[[nodiscard]] bool isOneCell(char16_t c);

/// The width, in thousandths of a point, that one character (a grapheme cluster) takes on a line
/// set in the body font's face (bold, italic or both): one cell, two for East Asian wide
/// characters, or the advance of the glyph drawn for it where that is wider, as a character the
/// body font lacks is drawn by the font standing in for it.
[[nodiscard]] int width(QStringView character, bool bold, bool italic);

} // namespace tolvex::GlyphAdvances
