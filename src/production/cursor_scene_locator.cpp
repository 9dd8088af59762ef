/*
 * Scans the ascending scene starts from the end for the first one at or before the offset; with
 * starts 0, 40 and 90, offset 40 gives 1.
 */
#include "production/cursor_scene_locator.h"

namespace tolvex::CursorSceneLocator {

std::optional<int> sceneIndex(qsizetype offset, const std::vector<qsizetype> &sceneStarts)
{
    if (sceneStarts.empty() || offset < sceneStarts.front())
        return std::nullopt;
    for (qsizetype i = qsizetype(sceneStarts.size()) - 1; i >= 0; --i) {
        if (sceneStarts[size_t(i)] <= offset)
            return int(i);
    }
    return std::nullopt;
}

} // namespace tolvex::CursorSceneLocator
