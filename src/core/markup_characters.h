// The characters inline markup is written with, looked for many code units at a time: the long
// text of a speech is asked about whole and again in parts each time it is cut over a page.
#pragma once

#include <QStringView>

namespace tolvex {

/// Whether `text` holds a character inline markup is written with: "[", which opens a note, or
/// an emphasis marker "*", "_", "~" or "+". Text without one prints as it is written.
[[nodiscard]] bool holdsMarkupCharacter(QStringView text);

/// Where the first emphasis marker character ("*", "_", "~" or "+") at or after `from` stands, or
/// the text's size.
[[nodiscard]] qsizetype nextMarkerCharacter(QStringView text, qsizetype from);

/// Whether `text` (a text without notes) holds an emphasis marker, a backslash that may escape
/// one, or a placeholder where a note was taken out. Text without one prints as it is written.
[[nodiscard]] bool holdsMarkerOrEscape(QStringView text);

} // namespace tolvex
