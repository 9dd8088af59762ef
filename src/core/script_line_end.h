// The line end a script writes its lines with, for text Tolvex adds to it (a title-page block, a
// blank line after it) so that the file keeps one kind of line end.
#pragma once

#include <QString>
#include <QStringView>

namespace tolvex::ScriptLineEnd {

/// The line end `script`'s first line ends in: "\r\n", "\r" (an old Mac script) or "\n"; "\n"
/// for a script of one line, or one whose first line ends in another break.
[[nodiscard]] QString of(QStringView script);

/// `of` the script `script` becomes with the `removed` characters at `from` replaced by
/// `inserted`, read no further into it than its first line end: the edited script is not made.
[[nodiscard]] QString ofEdited(QStringView script, qsizetype from, qsizetype removed, QStringView inserted);

/// `text`, whose lines end in "\n" alone (Tolvex's own), with each "\n" spelled `lineEnd`.
[[nodiscard]] QString spelled(QString text, QStringView lineEnd);

/// `text` with each of its line ends, "\r\n" and a lone "\r" too, spelled "\n": its lines read
/// as those of a Unix script, where only the lines matter and not how they end.
[[nodiscard]] QString spelledUnix(QString text);

} // namespace tolvex::ScriptLineEnd
