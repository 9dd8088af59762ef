// A parsed script cut into per-scene prose for the on-device model: each scene's action,
// character, dialogue and parenthetical lines under its heading.
#pragma once

#include "core/fountain_element.h"
#include "grounding/small_model_results.h"

#include <optional>
#include <vector>

namespace tolvex {

struct SceneText
{
    SceneProse prose;
    std::optional<SourceRange> headingRange;   ///< the heading element's range, as parsed

    friend bool operator==(const SceneText &, const SceneText &) = default;
};

/// Scenes in script order with ids 0, 1, 2 …; text before the first heading and scenes with an
/// empty body are left out (and take no id). Dual-dialogue columns are not read.
[[nodiscard]] std::vector<SceneText> sceneTexts(const ParsedFountain &parsed);

} // namespace tolvex
