// The order of name lists shown to the user: locale-aware and blind to letter case.
#pragma once

#include <QStringList>

namespace tolvex::NameOrder {

/// The names sorted ascending by the user's locale, ignoring letter case ("anna" before "Ben").
/// Names that differ only in letter case are both kept, upper case first ("BEN" before "Ben"),
/// so the same names always give the same list.
[[nodiscard]] QStringList sorted(QStringList names);

} // namespace tolvex::NameOrder
