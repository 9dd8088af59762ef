// What the production records still hold for scenes that were deleted from the script: the
// breakdown tab says so instead of letting the work vanish without a word, shows it, and lets
// the writer give it to a scene of the script or let it go.
#pragma once

#include "production/breakdown_override_data.h"
#include "production/schedule.h"
#include "production/shot_list.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvex::DeletedSceneRecords {

/// What is kept for one deleted scene.
struct Kept
{
    SceneKey key;                                     ///< the deleted scene's key (`isOfDeletedScene`)
    std::optional<BreakdownOverrideData> correction;  ///< its breakdown correction, if any
    QList<Shot> shots;                                ///< its planned shots, in order
    /// The songs, background groups and flags linked to it, one line each ("Song: Kettle"):
    /// the registers live with the document, which fills these in.
    QStringList registerLinks;

    /// The heading, after the scene number when it had one: "12 INT. KITCHEN - DAY".
    [[nodiscard]] QString title() const;
    /// "breakdown correction, 2 shots, 1 register link".
    [[nodiscard]] QString holds() const;
    /// "12 INT. KITCHEN - DAY (deleted): breakdown correction, 2 shots".
    [[nodiscard]] QString summaryLine() const;
    /// One line per thing kept, to look at before deciding: "Cast: ANNA, DOG", "Props: knife",
    /// "Shot 2A: wide, Anna at the door", then its register links. An empty list of the
    /// correction reads "(none)".
    [[nodiscard]] QStringList details() const;

    friend bool operator==(const Kept &, const Kept &) = default;
};

/// The records kept under keys of deleted scenes, in heading order; a scene with an empty shot
/// entry and no correction holds nothing and is left out.
[[nodiscard]] std::vector<Kept> kept(const BreakdownOverrides &overrides, const ShotList &shots);

/// The records a reattach or a discard changes together.
struct Records
{
    BreakdownOverrides overrides;
    ShotList shots;
    Schedule schedule;

    friend bool operator==(const Records &, const Records &) = default;
};

/// The records with what `deleted` keeps given to the scene `scene`, whose breakdown as shown
/// (its own correction applied) is `shown`: the kept items the scene's lists lack are added to
/// them, so a scene keeps the cast that speaks in it. A list the writer fixed takes them in; any
/// other takes them as added (`addedCast`, `addedElements`) and goes on following the script,
/// so a speaker written into the scene later is in its cast too. The kept shots follow the scene's shots, and the deleted scene's
/// slot in the schedule goes to the scene when the scene is on no shooting day
/// (ScheduleEditor::reattachScene). Nothing is left under `deleted`. Unchanged when `deleted` is
/// not a key of a deleted scene or `scene` is one.
[[nodiscard]] Records reattach(const Records &records, const SceneKey &deleted, const SceneKey &scene,
                               const SceneBreakdown &shown);

/// The records without the correction and shots kept under `deleted` (its slot in the schedule
/// stays, marked, for the schedule to decide); unchanged when it is not a key of a deleted scene.
[[nodiscard]] Records discard(const Records &records, const SceneKey &deleted);

} // namespace tolvex::DeletedSceneRecords
