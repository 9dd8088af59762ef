// The characters a line break typed into the script takes: a script of Windows line ends keeps
// them, so that the line broken ends as every other line does.
#pragma once

#include <QString>
#include <QStringView>

namespace tolvex::ScriptLineBreak {

/// The line end of a break typed in place of `script`'s [from, to): "\r\n" when the line the
/// break goes in ends in one, or, on a last line without a line end, when the line above does;
/// "\n" otherwise.
[[nodiscard]] QString at(QStringView script, qsizetype from, qsizetype to);

/// `text` with each of its line ends, of whatever kind, spelled `lineBreak`: text brought in
/// from elsewhere (a paste, a drop, a replacement typed in the find bar) ends its lines as the
/// script does where it goes, so the file keeps one kind of line end. A word processor's soft
/// line break breaks the line as the page breaks it, so it starts a line of its own here too
/// rather than one drawn inside another; an old Mac line end ("\r" alone) breaks the line too.
[[nodiscard]] QString withLineEnds(QStringView text, const QString &lineBreak);
/// Whether `text` holds a line end that withLineEnds spells anew.
[[nodiscard]] bool holdsLineEnd(QStringView text);

/// The length of the line end `script` holds at `at`: 2 for "\r\n", 1 for "\n", else 0.
[[nodiscard]] qsizetype lengthAt(QStringView script, qsizetype at);

} // namespace tolvex::ScriptLineBreak
