// The user's edits of a shooting schedule, and keeping its scene refs in step with the script.
#pragma once

#include "production/schedule.h"

#include <QList>
#include <QUuid>

#include <optional>
#include <vector>

namespace tolvex {

struct SceneBreakdown;

/// Each operation takes the schedule's days and returns the new days. A refused or pointless
/// gesture (unknown day or scene, a rule of the Unscheduled day, first or last position) returns
/// the days as they were; nothing reports an error. Days are found by the first matching id;
/// the Unscheduled day is any day labelled exactly "Unscheduled". New days get fresh ids.
namespace ScheduleEditor {

/// Takes the scene off the first day holding it (every equal ref there) and appends it to the
/// target. The first day is dropped when emptied; unchanged when the scene or target is
/// missing, or when the target was that emptied day.
[[nodiscard]] QList<ShootDay> moveScene(const QList<ShootDay> &days, const SceneKey &scene, const QUuid &targetDayId);

/// Takes the scene off the first day holding it (every equal ref there), as for a slot whose
/// scene has left the script. A day left without scenes goes, unless it holds a date, call
/// time, address or notes; unchanged when no day holds the scene.
[[nodiscard]] QList<ShootDay> removeScene(const QList<ShootDay> &days, const SceneKey &scene);

/// Gives the slot of a deleted scene (`deleted`, a key of a deleted scene) to `scene`, which the
/// deleted scene's kept records were reattached to, so that the schedule follows the records:
/// `scene`, when on no shooting day, takes the first place of `deleted` (leaving the Unscheduled
/// day); already on a shooting day, it stays there. Either way no ref of `deleted` is left, and a
/// day that loses its last scene goes as in removeScene. Unchanged when no day holds `deleted`,
/// or `scene` is itself a key of a deleted scene.
[[nodiscard]] QList<ShootDay> reattachScene(const QList<ShootDay> &days, const SceneKey &deleted, const SceneKey &scene);

/// Moves the scene from the first day holding it to the end of the first Unscheduled day,
/// appending such a day at the end of the list when there is none.
[[nodiscard]] QList<ShootDay> unscheduleScene(const QList<ShootDay> &days, const SceneKey &scene);

/// Puts the scene on a new unlabelled day right after the first day holding it. Refused for a
/// shooting day's only scene (the day's details would be lost); the Unscheduled day, when
/// emptied, is removed with the new day appended at the end.
[[nodiscard]] QList<ShootDay> moveSceneToNewDay(const QList<ShootDay> &days, const SceneKey &scene);

/// Sets the label trimmed of white space; blank or absent clears it. The Unscheduled day keeps
/// its label, and no shooting day takes the label "Unscheduled".
[[nodiscard]] QList<ShootDay> renameDay(const QList<ShootDay> &days, const QUuid &dayId,
                                        const std::optional<QString> &label);

/// Swaps the day with the one before it; never moves the Unscheduled day or the first day.
[[nodiscard]] QList<ShootDay> moveDayEarlier(const QList<ShootDay> &days, const QUuid &dayId);

/// Swaps the day with the one after it; never moves the Unscheduled day, the last day, or a
/// day past the Unscheduled day.
[[nodiscard]] QList<ShootDay> moveDayLater(const QList<ShootDay> &days, const QUuid &dayId);

/// Appends the source's scenes to the target and removes the source; the target keeps its
/// other fields. Refused for the same day and when either is the Unscheduled day.
[[nodiscard]] QList<ShootDay> mergeDay(const QList<ShootDay> &days, const QUuid &sourceDayId, const QUuid &targetDayId);

/// Moves the scene and every scene after it on the day to a new unlabelled day right after it.
/// Refused at the day's first scene, for a scene not on the day and for the Unscheduled day.
[[nodiscard]] QList<ShootDay> splitDay(const QList<ShootDay> &days, const QUuid &dayId, const SceneKey &scene);

/// Appends the script's scenes that are on no day, in script order, to the first Unscheduled
/// day, or to a new one at the end of the list.
[[nodiscard]] QList<ShootDay> addMissingScenes(const QList<ShootDay> &days,
                                               const std::vector<SceneBreakdown> &breakdowns);

/// True when a scene of the script is on no day (the Unscheduled day counts as a day).
[[nodiscard]] bool hasMissingScenes(const QList<ShootDay> &days, const std::vector<SceneBreakdown> &breakdowns);

/// Re-points refs that no longer name a scene of the script to the current scene with the same
/// scene number and occurrence (the last such scene). Other refs, day order and day count stay;
/// duplicates the rewrite may create are kept.
[[nodiscard]] QList<ShootDay> refreshSceneRefs(const QList<ShootDay> &days,
                                               const std::vector<SceneBreakdown> &breakdowns);

} // namespace ScheduleEditor

} // namespace tolvex
