// When a line reads as a synopsis: "=" and white space, then the summary ("= She leaves him.").
#pragma once

#include <QStringView>

namespace tolvex::line_shapes {

/// The line opens with "=" followed by white space. "=Summary" with nothing between, an indented
/// "= x" and the "===" of a page break are no synopsis.
[[nodiscard]] bool readsAsSynopsis(QStringView line);

/// What a synopsis line, trimmed, says: all after the "=" and the one white space after it.
[[nodiscard]] QStringView synopsisText(QStringView trimmed);

} // namespace tolvex::line_shapes
