// The line that tells one script from another where only a line fits (a list of documents that
// all have the same name): its first scene heading, or else the first words it prints.
#pragma once

#include <QString>

namespace tolvex::ScriptOpening {

/// The longest opening given, in characters, the ellipsis that ends a longer one included.
inline constexpr qsizetype maximumLength = 80;

/// The first scene heading of the script file `text` (its title page passed over), as the page
/// prints it; a script without one gives the first line that prints words (the writer's notes,
/// boneyards, sections and synopses passed over, as are notes and markup within a line); a
/// script whose body prints nothing gives the first line its title page prints (its title, else
/// its credit, author, source, draft date or contact); a script that prints nothing gives an
/// empty text. Cut short with "…" past maximumLength.
[[nodiscard]] QString of(const QString &text);

} // namespace tolvex::ScriptOpening
