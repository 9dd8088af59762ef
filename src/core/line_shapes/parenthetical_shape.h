// What a speech line that opens with a bracket holds: a direction ("(softly)"), a direction and
// then words ("(softly) Hello."), or words that open with a bracket ("(555) 123-4567. Call me.",
// "(a) the house, (b) the car.").
#pragma once

#include <QList>
#include <QStringView>

namespace tolvex::line_shapes {

/// The text inside a pair of brackets is a direction: it holds a letter, and is not the mark of
/// a list item (one Latin letter, or a small Roman numeral).
[[nodiscard]] bool holdsDirection(QStringView inside);

/// The trimmed speech line opens with a bracket that is no direction and has words after it on
/// the line ("(555) 123-4567.", "(a) the house"): the whole line is spoken.
[[nodiscard]] bool opensWithSpokenBracket(QStringView trimmed);

/// The trimmed line opens with a bracket and ends with one that closes: a direction whatever
/// its depth ("(whispering)", "((beat)" typed with one bracket too many).
[[nodiscard]] bool readsAsWholeDirection(QStringView trimmed);

/// The trimmed line opens with a bracket typed twice that one bracket closes on the line:
/// "((whispering)", "((whispering).", "((whispering) Come here.".
[[nodiscard]] bool opensWithDoubledBracket(QStringView trimmed);

/// The direction the trimmed line opens with closes on the line, whatever its depth: a whole
/// direction, or one opened with a bracket typed twice.
[[nodiscard]] bool closesOnItsLine(QStringView trimmed);

/// Whether the brackets line `from` opens stay open through the lines under it, up to the first
/// blank line or `to`: a direction never closed ("(impatient - at the desk Come on, quickly!")
/// is no direction, and the line is spoken, as the other Fountain readers read it. A line whose
/// direction closes on it (closesOnItsLine) never stays open.
[[nodiscard]] bool staysOpen(const QList<QStringView> &lines, qsizetype from, qsizetype to);

/// Where the words spoken after the directions start on `closing`, the trimmed line that closes
/// them, `depth` brackets being still open from the lines above (0 when the directions open on
/// this line); -1 when nothing but directions and punctuation follows ("(laughs).",
/// "(whispering) (to himself)") or a bracket never closes. A bracket that holds no direction
/// after a direction starts the words ("(softly) (555) 123-4567.").
[[nodiscard]] qsizetype spokenWordsStart(QStringView closing, qsizetype depth);

} // namespace tolvex::line_shapes
