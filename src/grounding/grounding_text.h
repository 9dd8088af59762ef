// Small text rules the language-model prompts and renderings share.
#pragma once

#include <QString>

namespace tolvex::grounding_text {

/// The first `count` user-perceived characters of `s` (all of it when it is shorter).
[[nodiscard]] QString leftGraphemes(const QString &s, qsizetype count);

/// Trimmed of white space and line breaks at both ends (Unicode white space).
[[nodiscard]] inline QString trimmedAll(const QString &s) { return s.trimmed(); }

} // namespace tolvex::grounding_text
