// Where text set in a screenplay column breaks into lines: the rule pagination counts lines by,
// made visible, so that drawn text fills exactly the lines pagination reserved for it.
#pragma once

#include "core/printed_text.h"

#include <QStringView>

#include <vector>

namespace tolvex {

/// One line of a text: a range of UTF-16 offsets. A line that ends at a "\n" includes it.
struct LineSpan
{
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const LineSpan &, const LineSpan &) = default;
};

namespace ColumnLineBreaks {

/// The lines of `text` in a column `width` points wide, in order, covering the text without gaps.
/// Each character (grapheme cluster) takes its cells of the screenplay grid
/// (`CharacterCells::width`), whatever face or font draws it: one 7.2-point cell, two for East
/// Asian wide characters, none for marks and zero-width characters. Spaces and tabs hang at a
/// line's end; lines break at spaces and after hyphens (not before a digit), a word longer than a
/// line is broken between characters, every "\n" ends a line, an empty text has no lines and a
/// final "\n" adds none.
[[nodiscard]] std::vector<LineSpan> lines(const PrintedText &text, int width);

/// The lines of plain text set in the regular face.
[[nodiscard]] std::vector<LineSpan> lines(QStringView text, int width);

/// The number of lines of one paragraph (no "\n" in it, not empty) of `text` starting at
/// `start`, as `lines` breaks it.
[[nodiscard]] int paragraphLineCount(const PrintedText &text, qsizetype start, qsizetype end, int width);

} // namespace ColumnLineBreaks

} // namespace tolvex
