// The characters a line break typed into the script takes: a script of Windows or old Mac line
// ends keeps them, so that the line broken ends as every other line does.
#pragma once

#include <QString>
#include <QStringView>

namespace tolvex::ScriptLineBreak {

/// The line end of a break typed in place of `script`'s [from, to): the one the line the break
/// goes in ends in ("\r\n", "\r" or "\n"), or, on a last line without a line end, the one the
/// line above ends in; "\n" in a script of one line, and for a line ending in a page's own
/// break (U+2028, U+2029).
[[nodiscard]] QString at(QStringView script, qsizetype from, qsizetype to);

/// `text` with each of its line ends, of whatever kind, spelled `lineBreak`: text brought in
/// from elsewhere (a paste, a drop, a replacement typed in the find bar) ends its lines as the
/// script does where it goes, so the file keeps one kind of line end. A word processor's soft
/// line break breaks the line as the page breaks it, so it starts a line of its own here too
/// rather than one drawn inside another; an old Mac line end ("\r" alone) breaks the line too.
[[nodiscard]] QString withLineEnds(QStringView text, const QString &lineBreak);
/// `text` with its line ends spelled as those of `replaced`, the text it goes in place of, one
/// for one in their order, and those beyond spelled `otherwise`: a replacement over several
/// lines of a script whose lines end in several ways leaves each line ending as it did.
[[nodiscard]] QString withLineEndsOf(QStringView text, QStringView replaced, const QString &otherwise);
/// Whether `text` holds a line end that withLineEnds spells anew.
[[nodiscard]] bool holdsLineEnd(QStringView text);

/// The length of the line end `script` holds at `at`: 2 for "\r\n", 1 for "\n" or a "\r" alone,
/// else 0.
[[nodiscard]] qsizetype lengthAt(QStringView script, qsizetype at);

} // namespace tolvex::ScriptLineBreak
