// Day out of days: on which scheduled shooting days each performer starts, works, is held and finishes.
#pragma once

#include "core/cast_breakdown_row.h"
#include "core/cast_grouping.h"
#include "production/schedule.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace tolvex {

enum class DODStatus { blank, startWork, work, hold, workFinish, startWorkFinish };

/// "", "SW", "W", "H", "WF", "SWF".
[[nodiscard]] QString code(DODStatus status);
/// True for the four statuses of a day the performer works.
[[nodiscard]] bool isWorking(DODStatus status);

/// One performer: a cast group's canonical character with the days of all its rows' scenes.
struct DODRow
{
    QString performerName;                ///< the canonical row's name
    QString actorName;                    ///< the canonical row's performer; may be empty
    std::set<qint64> workedDays;          ///< 0-based indices of the scheduled days
    bool hasUnscheduledScenes = false;    ///< some scene is on no scheduled day

    [[nodiscard]] std::optional<qint64> firstDay() const;
    [[nodiscard]] std::optional<qint64> lastDay() const;
    /// Blank outside first..last; on a day in between, work when worked and hold when not.
    [[nodiscard]] DODStatus status(qint64 dayIndex) const;

    friend bool operator==(const DODRow &, const DODRow &) = default;
};

struct DODGrid
{
    std::vector<DODRow> rows;             ///< in cast-group order
    qint64 dayCount = 0;                  ///< scheduled days; the Unscheduled day is not one

    [[nodiscard]] bool hasUnscheduledColumn() const;

    friend bool operator==(const DODGrid &, const DODGrid &) = default;
};

/// Scene -> the 0-based indices of the scheduled days holding it.
using DODSceneDays = QHash<SceneKey, std::set<qint64>>;

namespace DODGridBuilder {

/// Days labelled exactly "Unscheduled" take no index; a scene on several scheduled days is
/// worked on each of them, as each of their call sheets calls its cast. Scenes match by their
/// whole key, occurrence included, so scenes that repeat a heading keep their own days. Alias
/// rows add their scenes to their canonical performer's row.
[[nodiscard]] DODGrid build(const std::vector<CastBreakdownRow> &castRows, const QList<ShootDay> &days);

[[nodiscard]] DODRow row(const CastGrouping::Group &group, const DODSceneDays &sceneDays);

/// The key a cast row's scene is scheduled under.
[[nodiscard]] SceneKey sceneKey(const CastBreakdownRow::Scene &scene);

} // namespace DODGridBuilder

namespace DODExporter {

/// Performer, actor, start, work, hold and finish, one column per scheduled day, "Unscheduled"
/// when some row has such scenes, and a footer of working counts. No final line feed.
[[nodiscard]] QString csv(const DODGrid &grid);

/// Rows whose status on the day is a working one.
[[nodiscard]] qint64 workingCount(qint64 dayIndex, const std::vector<DODRow> &rows);

} // namespace DODExporter

} // namespace tolvex
