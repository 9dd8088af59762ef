// Every report opens with the script's title and author as the title page prints them: what the
// writer hid there in a note or a boneyard stays out of the report.
#include "core/title_page_info.h"
#include "production/background_breakdown_exporter.h"
#include "production/master_schedule_exporter.h"
#include "production/music_cue_exporter.h"
#include "production/production_flag_exporter.h"
#include "production/scene_breakdown_exporter.h"

#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Runs a set of report writers on empty report data with the same title pages and compares the
// lines below each report's main heading. page() builds a title page, the table of reports hides
// the differing exporter signatures behind one callable type, and opening() cuts the output down
// to its title block. Each writer is crossed with each case, so covering another exporter takes
// one more row in that table.
TitlePageInfo page(const QString &title, const QString &author)
{
    TitlePageInfo info;
    info.title = title;
    info.author = author;
    return info;
}

/// The lines of `report` up to its first empty line, its own heading left out.
QStringList opening(const QString &report)
{
    // split() keeps empty parts and gives at least one element even for empty text, so
    // removeFirst() has a line to drop.
    QStringList lines = report.split(u'\n');
    lines.removeFirst();
    // A null QString equals an empty one, so this finds the first blank line. If there is none,
    // the whole rest is returned and the comparison shows the surplus.
    const qsizetype blank = lines.indexOf(QString());
    return blank < 0 ? lines : lines.first(blank);
}

} // namespace

TEST(ReportTitleLines, EveryReportLeavesOutWhatTheTitlePageHides)
{
    using Report = std::function<QString(const TitlePageInfo &)>;
    const std::pair<const char *, Report> reports[] = {
        {"scene breakdown sheet",
         [](const TitlePageInfo &p) { return SceneBreakdownExporter::breakdownSheetMarkdown({}, p); }},
        {"department pull lists",
         [](const TitlePageInfo &p) { return SceneBreakdownExporter::departmentPullListsMarkdown({}, p); }},
        {"background / extras report",
         [](const TitlePageInfo &p) { return SceneBreakdownExporter::backgroundReportMarkdown({}, p); }},
        {"background breakdown", [](const TitlePageInfo &p) { return BackgroundBreakdownExporter::markdown({}, p, false); }},
        {"music cues", [](const TitlePageInfo &p) { return MusicCueExporter::markdown({}, p); }},
        {"stunt and VFX breakdown", [](const TitlePageInfo &p) { return ProductionFlagExporter::stuntVFXMarkdown({}, p); }},
        {"risk register", [](const TitlePageInfo &p) { return ProductionFlagExporter::riskRegisterMarkdown({}, p); }},
        {"shooting schedule", [](const TitlePageInfo &p) { return MasterScheduleExporter::markdown({}, std::nullopt, p); }},
    };
    struct Case
    {
        const char *what;
        TitlePageInfo page;
        QStringList lines;
    };
    const Case cases[] = {
        {"a boneyard in each", page("Night /* Day */ Shift", "Ana /* and Ben */ Ruiz"),
         {"### Night Shift", "*by Ana Ruiz*"}},
        {"a boneyard over the author's lines", page("Night Shift", "Ana Ruiz\n/* and\nBen Ortiz */"),
         {"### Night Shift", "*by Ana Ruiz*"}},
        {"a note and markup", page("**Night** Shift [[working title]]", "_Ana_ [[and Ben?]] Ruiz"),
         {"### Night Shift", "*by Ana Ruiz*"}},
        {"nothing hidden", page("Night Shift", "Ana Ruiz"), {"### Night Shift", "*by Ana Ruiz*"}},
    };
    // Both names go into the message, since one expectation serves all combinations.
    for (const auto &[report, write] : reports) {
        for (const Case &c : cases)
            EXPECT_EQ(opening(write(c.page)), c.lines) << report << ": " << c.what;
    }
}
