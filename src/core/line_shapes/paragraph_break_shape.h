// Which marked lines, standing directly under a line of action, start an element of their own
// and which stay lines of that paragraph: a hashtag or a formula the action quotes
// ("The tweet reads:" / "#JusticeForJenny", "The board shows:" / "=SUM(A1:A9)") is the
// paragraph's text, where a section or synopsis set off by its space, centred text and a page
// break never print their marks.
#pragma once

#include <QStringView>

namespace tolvex::line_shapes {

/// Whether the line, directly under a line of action, breaks the paragraph by its marks: a
/// section or a synopsis with white space after its marks ("# ACT TWO", "= She leaves."),
/// centred text (">(MORE)<") or a page break ("==="). A "#" or "=" glued to its word
/// ("#JusticeForJenny", "##Notes", "=)", "=SUM(A1:A9)") stays in the paragraph.
[[nodiscard]] bool breaksActionParagraph(QStringView line);

} // namespace tolvex::line_shapes
