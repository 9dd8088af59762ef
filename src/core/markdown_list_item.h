// A value typed by the writer, placed after a report list item's marker so that all of it stays in
// that item, whatever its lines start with.
#pragma once

#include <QString>
#include <QStringView>

namespace tolvex::MarkdownListItem {

/// How far a top-level item's further lines are indented: the width of its "- " marker.
inline constexpr int kContinuationIndent = 2;

/// `value` with every line after its first indented by `indent` spaces, Markdown's continuation
/// of a list item: a further line that opens with "## " or "- " would otherwise be read as a
/// heading or an item of its own. A value of one line comes back unchanged. "\r\n" and "\r" count
/// as line breaks, as they do where the writer typed or pasted them.
[[nodiscard]] QString continued(const QString &value, int indent = kContinuationIndent);

/// "- **label**: value", the row of a report: the value's further lines continue the row.
[[nodiscard]] QString labelledRow(const QString &label, const QString &value);

/// `value`, typed by the writer, with the inline marks of each of its lines escaped
/// (InlineLiterals::escaped): a star, an underscore or a "[[" prints as typed instead of styling
/// the row or hiding words as a note. Line breaks are kept, each as "\n".
[[nodiscard]] QString typedText(const QString &value);

/// labelledRow of a value the writer typed, which prints as typed (typedText).
[[nodiscard]] QString typedRow(const QString &label, const QString &value);

/// Whether `line` continues the list item above it (a line indented by the continuation indent).
[[nodiscard]] bool isContinuation(QStringView line);

} // namespace tolvex::MarkdownListItem
