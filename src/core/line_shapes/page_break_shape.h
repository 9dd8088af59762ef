// When a line reads as a forced page break: "===" or more and nothing else.
#pragma once

#include <QStringView>

namespace tolvex::line_shapes {

/// The trimmed line is three or more "=" and nothing else: "===", "=====". Two alone, a line with
/// words after the marks ("=== END") and a synopsis ("= x") are no page break.
[[nodiscard]] bool readsAsPageBreak(QStringView trimmed);

} // namespace tolvex::line_shapes
