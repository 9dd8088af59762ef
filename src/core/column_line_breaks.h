// Where text set in a screenplay column breaks into lines: the rule pagination counts lines by,
// made visible, so that drawn text fills exactly the lines pagination reserved for it.
#pragma once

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
/// Follows `PaginationEngine::lineCount`: whole 7.2-point cells per line (`charactersPerLine`),
/// East Asian wide characters two cells (never split across lines), spaces and tabs hang at a line's end, breaks at spaces
/// and after hyphens (not before a digit), a word longer than a line broken between characters,
/// every "\n" ends a line, an empty text has no lines and a final "\n" adds none.
[[nodiscard]] std::vector<LineSpan> lines(QStringView text, int width);

} // namespace ColumnLineBreaks

} // namespace tolvex
