// The line that tells one script from another where only a line fits (a list of documents that
// all have the same name): its first scene heading, or else its first line that holds anything.
#pragma once

#include <QString>

namespace tolvex::ScriptOpening {

/// The longest opening given, in characters, the ellipsis that ends a longer one included.
inline constexpr qsizetype maximumLength = 80;

/// The first scene heading of the script file `text` (its title page passed over), as the page
/// prints it; a script without one gives its first line that is not blank, trimmed; an empty
/// script gives an empty text. Cut short with "…" past maximumLength.
[[nodiscard]] QString of(const QString &text);

} // namespace tolvex::ScriptOpening
