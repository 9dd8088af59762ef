// The type of each line the editor's page shows: the page breaks lines at an old Mac line end
// ("\r" alone) as well as at "\n".
#pragma once

#include "core/fountain_line_classifier.h"

#include <QString>

#include <vector>

namespace tolvex::ShownLineTypes {

/// One type per line of `body` as the editor's page shows it, split at every "\n" and at every
/// "\r" no "\n" follows; each line takes the type of the line the script's reading opens it with
/// (as FountainLineClassifier::classifyBody, which splits at "\n" alone). No line is a title line.
[[nodiscard]] std::vector<LineType> ofBody(const QString &body);

} // namespace tolvex::ShownLineTypes
