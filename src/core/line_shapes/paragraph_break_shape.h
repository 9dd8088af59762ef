// Which marked lines, standing directly under a line of action, start an element of their own
// and which stay lines of that paragraph: a hashtag or a formula the action quotes
// ("The tweet reads:" / "#JusticeForJenny", "The board shows:" / "=SUM(A1:A9)" / "= Z") is
// the paragraph's text, where a section, centred text and a page break never print their marks.
#pragma once

#include <QStringView>

namespace tolvex::line_shapes {

/// Whether the line, directly under a line of action, breaks the paragraph by its marks: a
/// section with white space after its marks ("# ACT TWO") or with two marks or more ("##Coda"),
/// centred text (">(MORE)<") or a page break ("==="). One "#" glued to its word
/// ("#JusticeForJenny", "#tbt") stays in the paragraph, and so does every "=" line but a page
/// break ("= Z", "=SUM(A1:A9)"): a summary is set off from the script by a blank line.
[[nodiscard]] bool breaksActionParagraph(QStringView line);

} // namespace tolvex::line_shapes
