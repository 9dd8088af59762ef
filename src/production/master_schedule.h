// The shooting schedule made ready for paperwork: numbered shoot days with their scenes,
// locations, cast and camera setups, and the scenes still waiting on the Unscheduled day.
#pragma once

#include "core/cast_breakdown_row.h"
#include "core/fountain_element.h"
#include "production/scene_breakdown.h"
#include "production/scene_key.h"
#include "production/schedule.h"
#include "production/shot_list.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace tolvex {

struct MasterScheduleScene
{
    SceneKey sceneRef;                    ///< the key as the shoot day holds it
    QString heading;
    std::optional<QString> sceneNumber;
    QString intExt;                       ///< from the scene's breakdown, untrimmed; empty without one
    QString timeOfDay;
    QString location;
    qint64 eighths = 0;
    QStringList cast;                     ///< canonical names, each once, sorted
    qint64 shotCount = 0;                 ///< shots planned for the key
    /// Scenes of the script with this heading and number (1 for a stale key): more than one, and
    /// the key's occurrence tells which of them this is.
    qint64 sameHeadingCount = 1;
    /// False for a slot whose scene left the script since it was scheduled: it is not a scene to
    /// shoot, counts no pages (`eighths` is 0) and no setups.
    bool inScript = true;

    /// What every schedule and paper says of a slot whose scene left the script.
    [[nodiscard]] static const QString &notInScriptText();

    /// The length as display text ("1 3/8").
    [[nodiscard]] QString pageText() const;
    /// The heading, followed by " (2 of 3)" when other scenes repeat its heading and number, so
    /// that no two lines of a schedule read the same.
    [[nodiscard]] QString distinctHeading() const;

    friend bool operator==(const MasterScheduleScene &, const MasterScheduleScene &) = default;
};

/// The camera setups of a day: the number of planned shots, or to be decided while some scene
/// of the day (or the day itself) has none planned.
struct DaySetups
{
    std::optional<qint64> count;          ///< absent: "TBD"

    [[nodiscard]] static DaySetups counted(qint64 shots) { return {shots}; }
    [[nodiscard]] static DaySetups tbd() { return {}; }
    [[nodiscard]] bool isTbd() const { return !count.has_value(); }
    /// The count in decimal, or "TBD".
    [[nodiscard]] QString displayText() const;

    friend bool operator==(const DaySetups &, const DaySetups &) = default;
};

struct MasterScheduleDay
{
    QUuid id;                             ///< the shoot day's id
    qint64 dayNumber = 0;                 ///< 1-based among the scheduled days
    QString label;                        ///< trimmed; "Day N" when absent or blank
    std::vector<MasterScheduleScene> scenes;
    QStringList locations;                ///< distinct ignoring case, first spelling kept, sorted
    QStringList cast;                     ///< distinct canonical names, sorted
    DaySetups setups;

    /// The scenes to shoot: slots whose scene left the script do not count.
    [[nodiscard]] qint64 sceneCount() const;
    [[nodiscard]] qint64 totalEighths() const;
    [[nodiscard]] QString pageText() const;

    friend bool operator==(const MasterScheduleDay &, const MasterScheduleDay &) = default;
};

struct MasterScheduleUnscheduledSection
{
    std::vector<MasterScheduleScene> scenes;

    /// As a day's: slots whose scene left the script do not count.
    [[nodiscard]] qint64 sceneCount() const;
    [[nodiscard]] qint64 totalEighths() const;
    [[nodiscard]] QString pageText() const;

    friend bool operator==(const MasterScheduleUnscheduledSection &, const MasterScheduleUnscheduledSection &) = default;
};

struct MasterSchedule
{
    std::vector<MasterScheduleDay> days;
    /// Absent when no scene is unscheduled; never present with an empty list.
    std::optional<MasterScheduleUnscheduledSection> unscheduled;

    [[nodiscard]] static MasterSchedule empty() { return {}; }

    /// Scenes over all days; unscheduled scenes do not count.
    [[nodiscard]] qint64 totalScenes() const;
    [[nodiscard]] qint64 totalEighths() const;
    /// Distinct locations over all days, compared in upper case.
    [[nodiscard]] qint64 locationCount() const;
    /// Distinct cast names over all days, compared exactly.
    [[nodiscard]] qint64 castCount() const;
    [[nodiscard]] qint64 unscheduledCount() const;
    [[nodiscard]] bool isEmpty() const { return days.empty() && !unscheduled; }

    friend bool operator==(const MasterSchedule &, const MasterSchedule &) = default;
};

class MasterScheduleBuilder
{
public:
    /// Days labelled exactly "Unscheduled" feed the unscheduled section and take no number; every
    /// other day, also an empty one, becomes a numbered day. A scene's heading parts and cast come
    /// from the breakdown with the same key; cast names fold onto their canonical character
    /// through the cast rows' alias groups. A scene's length is measured from its own heading. A
    /// key that names no scene of the script (one cut since it was scheduled) is kept as a slot
    /// not in the script: no heading parts, no cast, no length, whatever other scenes share its
    /// heading.
    [[nodiscard]] static MasterSchedule build(const QList<ShootDay> &days, const std::vector<SceneBreakdown> &breakdowns,
                                              const std::vector<CastBreakdownRow> &castRows, const ShotList &shotList,
                                              const ParsedFountain &script);

    /// Every cast row's name -> the name of its alias group's canonical row.
    [[nodiscard]] static QHash<QString, QString> canonicalNames(const std::vector<CastBreakdownRow> &castRows);

    /// A scene's cast as the schedule lists it: each name folded onto its canonical character
    /// (a name without an entry stands for itself), each once, sorted for display.
    [[nodiscard]] static QStringList sceneCast(const QStringList &names, const QHash<QString, QString> &canonicalNames);
};

} // namespace tolvex
