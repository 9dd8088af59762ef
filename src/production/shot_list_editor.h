// The editing operations of one scene's shot list, as the shot editor applies them.
#pragma once

#include "production/scene_key.h"
#include "production/shot_list.h"

#include <QString>
#include <QUuid>

namespace tolvex::ShotListEditor {

// Every operation touches only the entry of `scene`; other scenes are carried over as they
// are. A result list that comes out empty removes the scene's entry. When nothing changes the
// input is returned as it was. Shot numbers are never renumbered.

/// Appends `shot` to the scene's list; unchanged when the list already holds its id.
[[nodiscard]] ShotList addShot(const ShotList &list, const SceneKey &scene, const Shot &shot);

/// Removes every shot of the scene with that id; unchanged when the scene holds none.
[[nodiscard]] ShotList deleteShot(const ShotList &list, const SceneKey &scene, const QUuid &shotId);

/// Replaces the first shot of the scene with `shot`'s id by `shot`; never adds a shot.
[[nodiscard]] ShotList updateShot(const ShotList &list, const SceneKey &scene, const Shot &shot);

/// Swaps the first shot with that id with the one before it; unchanged at the top.
[[nodiscard]] ShotList moveShotUp(const ShotList &list, const SceneKey &scene, const QUuid &shotId);

/// Swaps the first shot with that id with the one after it; unchanged at the bottom.
[[nodiscard]] ShotList moveShotDown(const ShotList &list, const SceneKey &scene, const QUuid &shotId);

/// One more than the largest number any shot of the scene starts with ("12A" counts as 12),
/// "1" when none starts with one. Leading digits must be "0" to "9"; a numeric prefix holding
/// other number characters (a fraction, another script's digits) counts for nothing. Gaps are
/// never filled. When the largest value is the largest 64-bit value it is returned as it is.
[[nodiscard]] QString nextShotNumber(const ShotList &list, const SceneKey &scene);

} // namespace tolvex::ShotListEditor
