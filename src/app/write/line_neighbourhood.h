// The lines around an edit whose types the edit may turn: a line's type follows the lines next
// to it (a cue needs the blank line above it and a line of speech below, a transition the blank
// line after it), rarely anything further than the paragraphs either side.
#pragma once

#include "app/kit/text_range.h"

#include <QString>

namespace tolvex::LineNeighbourhood {

/// The most lines read either way from an edit: a paragraph longer than that is read no further.
inline constexpr int reach = 200;
/// The most characters read on the window's thread around the edits of one change; more, and
/// the lines wait for their types from the pool.
inline constexpr qsizetype mostReadHere = 256 * 1024;

/// The whole lines from the blank line above the paragraph before the one holding `from` to the
/// blank line below the paragraph after the one holding `to`, at most `reach` lines either way.
[[nodiscard]] TextRange around(QStringView text, qsizetype from, qsizetype to);

} // namespace tolvex::LineNeighbourhood
