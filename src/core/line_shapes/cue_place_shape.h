// Where a character cue may stand: where the speech above, if any, has ended. Fountain parts a
// speech from what comes before it by a blank line; a page break parts it too, and so do the
// writer's notes and boneyards on lines of their own, which print nothing and hide nothing of
// the blank line above them ("" / "[[punch this up]]" / "JOHN" / "Hello.").
#pragma once

#include <QList>
#include <QStringView>

namespace tolvex::line_shapes {

/// The trimmed line is hidden whole: one note ("[[check]]") or one boneyard that closes on it
/// ("/* cut */").
[[nodiscard]] bool hidesWholeLine(QStringView trimmed);

/// A cue may stand on line `i` of `lines`, whose lines from `from` on are a script's body (nothing
/// stands before line `from` but a blank line or the start of the body): at `from`, under a blank
/// line or a page break, or under lines hidden whole that stand so themselves: a note or a
/// boneyard on its line, or a boneyard or a note that opens at the start of a line and closes at
/// the end of a later one of the same paragraph ("/* cut this" / "and this */", "[[check this" /
/// "and this]]").
[[nodiscard]] bool cueMayStand(const QList<QStringView> &lines, qsizetype from, qsizetype i);

/// The first line of the paragraph that opens on line `first` (below a blank line, a page break
/// or line `from`) that the writer's hidden lines leave showing: the line a cue of the paragraph
/// stands on, below lines [first, result) hidden whole. `first` itself when nothing hides it, and
/// never `to` or past it.
[[nodiscard]] qsizetype firstShownLine(const QList<QStringView> &lines, qsizetype from, qsizetype first, qsizetype to);

} // namespace tolvex::line_shapes
