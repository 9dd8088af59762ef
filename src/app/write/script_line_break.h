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

/// The length of the line end `script` holds at `at`: 2 for "\r\n", 1 for "\n", else 0.
[[nodiscard]] qsizetype lengthAt(QStringView script, qsizetype at);

} // namespace tolvex::ScriptLineBreak
