// Measuring an element's lines as the page prints them: the fast paths of plain text beside the
// general path, which fills the lines of what the element prints on the screenplay grid.
#pragma once

#include "core/fountain_element.h"
#include "core/pagination/plain_lines.h"
#include "core/printed_text.h"

#include <QString>

namespace tolvex::pagination {

/// Lines of printed text at `width` points (ColumnLineBreaks), plain paragraphs counted on the
/// fast path.
[[nodiscard]] int printedLineCount(const PrintedText &text, int width);
/// 12 points for every line of printed text at `width` points.
[[nodiscard]] int printedHeight(const PrintedText &text, int width);
/// The height of the first `length` code units of `text`; a prefix in characters of one cell
/// each is counted where it stands. `plainness` is that of the whole text: every prefix of a
/// plain text is plain too, which spares testing prefix after prefix of a long speech.
[[nodiscard]] int printedPrefixHeight(const PrintedText &text, qsizetype length, int width, Plainness plainness);

/// The height of an element's text as the page sets it, and whether the text holds no markup
/// character at all (so no note either), which the measure finds out on the way.
struct SetTextMeasure
{
    int height = 0;
    bool unmarked = false;
};

/// The height of `text` of kind `type` at `width` as the page prints it: in capitals where the
/// kind is, without notes and emphasis markers, notes bracketed.
[[nodiscard]] SetTextMeasure measuredSetText(FountainElementType type, const QString &text, int width);
/// The height of the element's text in its kind's column.
[[nodiscard]] int measuredHeight(const FountainElement &element);
/// The height of an element in a 209-point dual-dialogue column.
[[nodiscard]] int columnElementHeight(const FountainElement &element);

} // namespace tolvex::pagination
