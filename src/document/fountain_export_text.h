// The bytes of a plain Fountain file made from a document: its title block, a blank line and
// the script, with or without the notes to self.
#pragma once

#include "document/tolvex_document.h"

#include <QByteArray>

#include <optional>

namespace tolvex {

/// UTF-8 of the title block + "\n\n" + the text, or of whichever of the two is not empty. Without
/// `includeNotes` every "[[…]]" note is removed from the text, across line breaks, and nothing
/// else: the line breaks around a note stay. Nothing when both are empty.
///
/// The file reads back as the same script: a first line that a reader would take for the title
/// page ("SUPER: LOS ANGELES, 1992", or "FADE IN:" with such a line below it) or whose
/// indentation it would drop is written with the marker that forces the element it is ("!"
/// for action, "." for a heading, ">" for a transition).
[[nodiscard]] std::optional<QByteArray> fountainExportData(const TolvexDocument &document, bool includeNotes);

} // namespace tolvex
