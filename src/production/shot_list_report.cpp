/*
 * Joins the scene breakdowns of a script with the stored shots and the measured lengths, and works
 * out the totals shown in exports. The builder makes one report scene per breakdown, looking up
 * shots and length by the scene's key. The totals are counted from the scenes on each call, so
 * nothing has to be kept in step when the scenes change.
 */
#include "production/shot_list_report.h"

#include "production/page_eighths.h"
#include "production/repeated_headings.h"

namespace tolvex {

QString ShotListReportScene::pagesDisplay() const
{
    return PageEighthsCalculator::displayString(eighths);
}

qsizetype ShotListReport::totalShotCount() const
{
    qsizetype total = 0;
    for (const ShotListReportScene &scene : scenes)
        total += scene.shotCount();
    return total;
}

qsizetype ShotListReport::scenesWithShotsCount() const
{
    qsizetype count = 0;
    for (const ShotListReportScene &scene : scenes)
        count += scene.hasShots() ? 1 : 0;
    return count;
}

qsizetype ShotListReport::scenesWithoutShotsCount() const
{
    // Taken as the difference, so the two counts add up to the number of scenes.
    return qsizetype(scenes.size()) - scenesWithShotsCount();
}

int ShotListReport::totalEighths() const
{
    int total = 0;
    for (const ShotListReportScene &scene : scenes)
        total += scene.eighths;
    return total;
}

QString ShotListReportScene::distinctHeading() const
{
    return RepeatedHeadings::distinct(heading, sceneRef.occurrence, sameHeadingCount);
}

QString ShotListReport::totalEighthsDisplay() const
{
    return PageEighthsCalculator::displayString(totalEighths());
}

ShotListReport ShotListBuilder::build(const std::vector<SceneBreakdown> &breakdowns, const ShotList &shotList,
                                      const PageEighthsCalculator &lengths)
{
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    const QList<qint64> sameHeading = RepeatedHeadings::sameHeadingCounts(keys);
    ShotListReport report;
    report.scenes.reserve(breakdowns.size());
    // Keys and heading counts are read at the breakdown's own index, so both lists must run
    // parallel to the breakdowns.
    for (size_t i = 0; i < breakdowns.size(); ++i) {
        const SceneBreakdown &breakdown = breakdowns[i];
        const SceneKey &key = keys[qsizetype(i)];
        // The values are matched to the struct's members by position; several neighbours are
        // strings, so a swapped pair would still compile.
        report.scenes.push_back({key, breakdown.sceneNumber, breakdown.heading, breakdown.intExt, breakdown.timeOfDay,
                                 breakdown.location, breakdown.cast, lengths.eighthsFor(key).value_or(1),
                                 shotList.shotsForScene(key), sameHeading[qsizetype(i)]});
    }
    return report;
}

ShotListReport ShotListBuilder::build(const std::vector<SceneBreakdown> &breakdowns, const ShotList &shotList,
                                      const ParsedFountain &parsed)
{
    // The temporary calculator lives until the inner build returns, which is as long as it is
    // needed.
    return build(breakdowns, shotList, PageEighthsCalculator(parsed));
}

} // namespace tolvex
