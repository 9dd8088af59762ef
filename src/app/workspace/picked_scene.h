// A scene the writer picked from a list the window showed, as the script stands when the pick
// lands, and what they are told when the keys since deleted it.
#pragma once

#include "document/shown_scenes.h"
#include "production/scene_key.h"

#include <QString>

#include <optional>

namespace tolvex {

class WindowContext;

namespace PickedScene {

/// What the writer reads when the scene they picked is gone, under `refused` (what was not done).
[[nodiscard]] inline QString goneDetails()
{
    return QStringLiteral("That scene is no longer in the script.");
}

/// The key, in the script as it stands, of the scene `list` showed under `shown`
/// (Document::sceneAsItStands). Nothing when the keys since deleted that scene: the pick changes
/// nothing, and a notice titled `refused` tells the writer why.
[[nodiscard]] std::optional<SceneKey> asItStands(WindowContext &window, const SceneKey &shown,
                                                 const ShownScenes &list, const QString &refused);

} // namespace PickedScene
} // namespace tolvex
