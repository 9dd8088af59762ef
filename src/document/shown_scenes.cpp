/*
 * Follows a scene picked from an older list to its key in the current script: the span in which
 * the two scripts differ yields the moves, and the moves decide whether the key changed, vanished
 * or stayed.
 */
#include "document/shown_scenes.h"

#include <algorithm>

namespace tolvex {

ShownScenes ShownScenes::of(const ParsedFountain &parsed, const QString &script)
{
    return ShownScenes{script, SceneRekey::scenesOf(parsed, script.size())};
}

SceneRekey::Moves ShownScenes::movesTo(const std::vector<SceneRekey::SceneIdentity> &now,
                                       const QString &nowScript) const
{
    // Equal scripts need no search for a span; empty moves mean that no key changed.
    if (script == nowScript)
        return {};
    return SceneRekey::acrossEdit(scenes, script, now, nowScript, SceneRekey::spanBetween(script, nowScript));
}

std::optional<SceneKey> ShownScenes::sceneNow(const SceneKey &shown, const std::vector<SceneRekey::SceneIdentity> &now,
                                              const QString &nowScript) const
{
    if (script == nowScript)
        return shown;
    const bool listed = std::any_of(scenes.cbegin(), scenes.cend(),
                                    [&](const SceneRekey::SceneIdentity &scene) { return scene.key == shown; });
    if (!listed)
        return shown;
    const SceneRekey::Moves moves = movesTo(now, nowScript);
    const auto moved = moves.keys.constFind(shown);
    if (moved != moves.keys.cend())
        return *moved;
    const bool deleted = std::any_of(moves.deleted.cbegin(), moves.deleted.cend(),
                                     [&](const SceneRekey::SceneText &scene) { return scene.key == shown; });
    if (deleted)
        return std::nullopt;
    // Neither moved nor deleted: the scene kept its key through the edits.
    return shown;
}

} // namespace tolvex
