// Free text the writer typed, placed on report lines of its own, written so that Markdown (and
// the report renderer) prints its characters as typed instead of reading them as markup.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tolvex::MarkdownLiteral {

/// `text` as report lines that print it as typed, one report line per line of the text ("\r\n",
/// "\r" and "\n" all count as a line break; blank lines are kept). On every line the inline
/// marks are escaped (InlineLiterals::escaped: "*", "+", "_" outside a word, "~~", "[["), and a
/// line that would open a block of its own ("## ", "- ", "1. ", "> ", "|", "---", "===", "```",
/// "<div>" …, after at most three blanks) gets a backslash before its opening mark. A line
/// holding only a form feed, which the renderer reads as a page break, prints as a blank line.
/// A line with nothing to escape comes back unchanged.
[[nodiscard]] QString lines(const QString &text);

/// `text` placed after a label on a report line: its first line only has its inline marks
/// escaped, since it does not open the line; any further lines are written as `lines` writes them.
[[nodiscard]] QString inlineText(const QString &text);

/// Names placed inside a report line, joined with ", ": each prints as typed ("GUARD *2*" keeps
/// its stars), since a part added in the Breakdown is named by the writer.
[[nodiscard]] QString names(const QStringList &names);

/// What a paragraph line prints: the line with the backslash that `lines` put before its opening
/// mark taken out, as Markdown reads it (a run of backslashes there is read in twos). Inline
/// escapes are left for the emphasis reader. Any other line comes back unchanged.
[[nodiscard]] QString paragraphText(const QString &line);

} // namespace tolvex::MarkdownLiteral
