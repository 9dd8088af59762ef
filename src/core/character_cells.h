// How many cells of the screenplay grid each character takes. Pages are counted on this grid
// alone, never on the glyphs of the fonts a machine happens to have, so that a script breaks into
// the same pages everywhere; the page drawers fit each character's glyph into its cells.
#pragma once

#include <QStringView>

namespace tolvex::CharacterCells {

/// The width of one cell in thousandths of a point: 0.6 em of the 12-point body font.
inline constexpr int cellWidth = 7200;

/// The cells one code point takes: none for combining marks, format, control and other
/// default-ignorable (zero-width) characters, two for East Asian wide and fullwidth characters,
/// one for everything else. A tab takes one cell, like the space it is drawn as.
[[nodiscard]] int cellsOf(char32_t codePoint);

/// The cells one character (a grapheme cluster) takes: the most any of its code points takes, so
/// a letter with its accents takes the letter's cells and an emoji sequence those of one emoji.
[[nodiscard]] int cells(QStringView character);

/// Whether this code unit is a character of its own whatever stands beside it (no surrogate, mark,
/// joiner, control or other unit that joins a grapheme cluster) and takes one cell: text made of
/// such units is counted a code unit at a time.
[[nodiscard]] bool isOneCell(char16_t c);

/// Whether this code unit is a character of its own whatever stands beside it, whatever its cells.
[[nodiscard]] bool standsAlone(char16_t c);

/// The width of one character in thousandths of a point: its cells times the cell width.
[[nodiscard]] inline int width(QStringView character)
{
    return cells(character) * cellWidth;
}

} // namespace tolvex::CharacterCells
