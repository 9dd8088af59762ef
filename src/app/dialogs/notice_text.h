// The words of a notice still on screen when a later one about the same document comes: what
// the later one says of a file takes the place of what was said of it before.
#pragma once

#include <QString>

namespace tolvex::NoticeText {

/// The lines of `earlier` and `later` as one notice: a line of `earlier` that speaks of a file a
/// line of `later` speaks of too is replaced there by that later line, so that no size or state
/// told stays on screen once it is no longer true; the lines of `later` about other files
/// follow, in their order. A line speaks of the file it names first between “ and ” (by its name,
/// whatever folder is given); a line naming none speaks of nothing but itself.
[[nodiscard]] QString merged(const QString &earlier, const QString &later);

} // namespace tolvex::NoticeText
