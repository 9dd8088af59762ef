// Building and writing the day-out-of-days grid.
#include "production/dod_grid.h"

#include "production/csv_text.h"

#include <QStringList>

#include <algorithm>

namespace tolvex {

QString code(DODStatus status)
{
    switch (status) {
    case DODStatus::blank: return QString();
    case DODStatus::startWork: return QStringLiteral("SW");
    case DODStatus::work: return QStringLiteral("W");
    case DODStatus::hold: return QStringLiteral("H");
    case DODStatus::workFinish: return QStringLiteral("WF");
    case DODStatus::startWorkFinish: return QStringLiteral("SWF");
    }
    return {};
}

bool isWorking(DODStatus status)
{
    return status == DODStatus::startWork || status == DODStatus::work || status == DODStatus::workFinish
        || status == DODStatus::startWorkFinish;
}

// The set is ordered, so its first element is the earliest day; none when no day is worked.
std::optional<qint64> DODRow::firstDay() const
{
    if (workedDays.empty())
        return std::nullopt;
    return *workedDays.begin();
}

std::optional<qint64> DODRow::lastDay() const
{
    if (workedDays.empty())
        return std::nullopt;
    return *workedDays.rbegin();
}

// With worked days 1, 3 and 4, day 0 is blank, day 1 starts, day 2 is a hold, day 3 is work and
// day 4 finishes.
DODStatus DODRow::status(qint64 dayIndex) const
{
    const auto first = firstDay();
    const auto last = lastDay();
    // Both ends come from the same set, so `last` has a value whenever `first` has one.
    if (!first || dayIndex < *first || dayIndex > *last)
        return DODStatus::blank;
    // Must come before the start and finish tests: a single worked day matches both, and would
    // otherwise read as a start only.
    if (*first == *last)
        return DODStatus::startWorkFinish;
    if (dayIndex == *first)
        return DODStatus::startWork;
    if (dayIndex == *last)
        return DODStatus::workFinish;
    return workedDays.contains(dayIndex) ? DODStatus::work : DODStatus::hold;
}

bool DODGrid::hasUnscheduledColumn() const
{
    return std::any_of(rows.begin(), rows.end(), [](const DODRow &row) { return row.hasUnscheduledScenes; });
}

SceneKey DODGridBuilder::sceneKey(const CastBreakdownRow::Scene &scene)
{
    return SceneKey{scene.heading, scene.sceneNumber, scene.occurrence};
}

// Gathers the days of the canonical row and its aliases into one set, so two scenes shot on the
// same day count as one worked day.
DODRow DODGridBuilder::row(const CastGrouping::Group &group, const DODSceneDays &sceneDays)
{
    DODRow result;
    result.performerName = group.canonical.name;
    result.actorName = group.canonical.performer;
    const auto addScenes = [&](const CastBreakdownRow &castRow) {
        for (const CastBreakdownRow::Scene &scene : castRow.scenes) {
            const auto days = sceneDays.constFind(sceneKey(scene));
            // `build` makes an entry only for a scene on a shooting day, so a missing key means
            // the scene is unscheduled.
            if (days == sceneDays.constEnd())
                result.hasUnscheduledScenes = true;
            else
                result.workedDays.insert(days->begin(), days->end());
        }
    };
    addScenes(group.canonical);
    for (const CastBreakdownRow &alias : group.aliases)
        addScenes(alias);
    return result;
}

// First maps each scene to its shooting days, then makes one row per cast group from that map.
DODGrid DODGridBuilder::build(const std::vector<CastBreakdownRow> &castRows, const QList<ShootDay> &days)
{
    DODSceneDays sceneDays;
    qint64 dayIndex = 0;
    for (const ShootDay &day : days) {
        // Skipped without advancing the index: a shooting day, the Unscheduled day and another
        // shooting day get 0, none and 1.
        if (day.isUnscheduledBucket())
            continue;
        for (const SceneKey &ref : day.sceneRefs)
            sceneDays[ref].insert(dayIndex);
        ++dayIndex;
    }

    DODGrid grid;
    grid.dayCount = dayIndex;
    for (const CastGrouping::Group &group : CastGrouping(castRows).groups)
        grid.rows.push_back(row(group, sceneDays));
    return grid;
}

// Goes through `status`, so a performer on hold that day is not counted.
qint64 DODExporter::workingCount(qint64 dayIndex, const std::vector<DODRow> &rows)
{
    return std::count_if(rows.begin(), rows.end(), [dayIndex](const DODRow &row) { return isWorking(row.status(dayIndex)); });
}

QString DODExporter::csv(const DODGrid &grid)
{
    // Decided once for the whole grid, so header, rows and footer all have the same number of
    // cells.
    const bool unscheduledColumn = grid.hasUnscheduledColumn();
    const auto dayName = [](qint64 index) { return QStringLiteral("Day ") + QString::number(index + 1); };

    QStringList header{QStringLiteral("Performer"), QStringLiteral("Actor"), QStringLiteral("Start"),
                       QStringLiteral("Work"),      QStringLiteral("Hold"),  QStringLiteral("Finish")};
    for (qint64 day = 0; day < grid.dayCount; ++day)
        header << dayName(day);
    if (unscheduledColumn)
        header << QStringLiteral("Unscheduled");

    QList<QStringList> lines{header};
    for (const DODRow &row : grid.rows) {
        const auto first = row.firstDay();
        const auto last = row.lastDay();
        const qint64 worked = qint64(row.workedDays.size());
        // Days from first to last inclusive, less those worked: worked days 1, 3 and 4 span 4
        // days, so 1 is held. Without worked days there is no span to count.
        const qint64 held = first ? (*last - *first + 1) - worked : 0;
        QStringList fields{row.performerName,
                           row.actorName,
                           first ? dayName(*first) : QString(),
                           QString::number(worked),
                           QString::number(held),
                           last ? dayName(*last) : QString()};
        for (qint64 day = 0; day < grid.dayCount; ++day)
            fields << code(row.status(day));
        if (unscheduledColumn)
            fields << (row.hasUnscheduledScenes ? QStringLiteral("X") : QString());
        lines << fields;
    }

    // The five empty cells fill the columns from Actor to Finish, so the counts line up under
    // their days.
    QStringList footer{QStringLiteral("Working"), QString(), QString(), QString(), QString(), QString()};
    for (qint64 day = 0; day < grid.dayCount; ++day)
        footer << QString::number(workingCount(day, grid.rows));
    if (unscheduledColumn)
        footer << QString();
    lines << footer;
    return CsvText::table(lines);
}

} // namespace tolvex
