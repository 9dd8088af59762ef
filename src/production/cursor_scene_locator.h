// Which scene the editing caret is in.
#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace tolvex::CursorSceneLocator {

/// The index of the last scene start at or before `offset`; none before the first scene.
/// `sceneStarts` are the heading offsets in ascending order, in the caret's units.
[[nodiscard]] std::optional<int> sceneIndex(qsizetype offset, const std::vector<qsizetype> &sceneStarts);

} // namespace tolvex::CursorSceneLocator
