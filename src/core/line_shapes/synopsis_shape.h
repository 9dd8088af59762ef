// When a line reads as a synopsis: "=", then the summary ("= She leaves him.", "=She leaves.").
#pragma once

#include <QStringView>

namespace tolvex::line_shapes {

/// The line opens with one "=" followed by white space or at once by the summary ("=She finds
/// the letter."). An indented "= x", "==" and the "===" of a page break are no synopsis, and
/// neither is the mark alone.
[[nodiscard]] bool readsAsSynopsis(QStringView line);

/// What a synopsis line, trimmed, says: all after the "=" and the one white space after it, if any.
[[nodiscard]] QStringView synopsisText(QStringView trimmed);

} // namespace tolvex::line_shapes
