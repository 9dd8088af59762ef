// Which words of one script line a spelling check underlines.
#pragma once

#include "core/fountain_line_classifier.h"
#include "spelling/spelling_words.h"

#include <QStringView>

#include <functional>
#include <vector>

namespace tolvex::LineSpelling {

/// Whether lines of `type` are read at all. Scene headings and cues are names and places;
/// title-page lines, boneyard (text set aside) and page breaks are not the script's prose.
[[nodiscard]] bool isRead(LineType type);

/// The words of `line` that `isAccepted` refuses; none for a line of a type that is not read.
[[nodiscard]] std::vector<WordSpan> misspelt(QStringView line, LineType type,
                                             const std::function<bool(QStringView word)> &isAccepted);

} // namespace tolvex::LineSpelling
