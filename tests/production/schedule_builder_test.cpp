// The first schedule drawn from the breakdowns: grouping, labels, order and the bucket day.
#include "production/schedule_builder.h"

#include "core/fountain_parser.h"
#include "corpus.h"
#include "json_fixture.h"
#include "production/breakdown_engine.h"
#include "production/scene_breakdown.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tolvex;

namespace {

// The three heading parts that a scene is grouped by. An empty string stands for a part the
// heading lacks. No member may be null, because scenes() reads the first character of timeOfDay
// directly.
struct Place
{
    const char *intExt;
    const char *location;
    const char *timeOfDay;
};

/// Each scene's heading is its parts as a writer types them, blanks and all.
std::vector<SceneBreakdown> scenes(const std::vector<Place> &places)
{
    std::vector<SceneBreakdown> result;
    for (const Place &place : places) {
        SceneBreakdown scene;
        // Without an INT/EXT part the heading is the bare location, so a forced heading comes out
        // as "OPENING TITLES" with no leading blank. Blanks inside the parts survive: "int." and "
        // Kitchen\n" give "int.  Kitchen\n" with two blanks, which is the text a label is later
        // compared with.
        scene.heading = QString::fromUtf8(place.intExt).isEmpty() ? QString::fromUtf8(place.location)
                                                                  : QString::fromUtf8(place.intExt) + u' ' + QString::fromUtf8(place.location);
        // The dash belongs to the time of day, so a place without one reads "INT. HALL" and not
        // "INT. HALL - ".
        if (*place.timeOfDay)
            scene.heading += QStringLiteral(" - ") + QString::fromUtf8(place.timeOfDay);
        scene.intExt = QString::fromUtf8(place.intExt);
        scene.location = QString::fromUtf8(place.location);
        scene.timeOfDay = QString::fromUtf8(place.timeOfDay);
        result.push_back(scene);
    }
    return result;
}

/// "label: 1 3 | label: 2", the scenes by their 1-based script position.
QString shape(const QList<ShootDay> &days, const std::vector<SceneBreakdown> &input)
{
    // The keys stand in the order of the scenes, which is what turns a ref back into a script
    // position. A ref that belongs to no scene prints as 0, since indexOf() gives -1, and so
    // cannot pass for a real scene.
    const QList<SceneKey> keys = SceneKey::keysForScenes(input);
    QStringList parts;
    for (const ShootDay &day : days) {
        QStringList refs;
        for (const SceneKey &ref : day.sceneRefs)
            refs.append(QString::number(keys.indexOf(ref) + 1));
        parts.append(day.label.value_or(QStringLiteral("<none>")) + QStringLiteral(": ") + refs.join(u' '));
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

TEST(ScheduleBuilder, GroupsScenesByPlaceAndTime)
{
    struct Case
    {
        const char *name;
        std::vector<Place> places;
        // Written in the notation of shape(), with days in schedule order and scenes in the order
        // the day lists them.
        const char *expected;
    };
    // Days come in the order their first scene appears, and that scene's own heading is the label,
    // with only its outer blanks removed. The comparison works on trimmed, upper-cased parts:
    // "Straße" becomes "STRASSE", so scenes 1 and 2 share a day. The parts must be compared one by
    // one or joined unambiguously: "INT." with "A|B" and "INT.|A" with "B" would both read
    // "INT.|A|B" if simply joined with bars.
    const Case cases[] = {
        {"no scenes give no days", {}, ""},
        {"a place seen again joins its first day",
         {{"INT.", "KITCHEN", "DAY"}, {"EXT.", "GARDEN", "NIGHT"}, {"INT.", "KITCHEN", "DAY"}},
         "INT. KITCHEN - DAY: 1 3 | EXT. GARDEN - NIGHT: 2"},
        {"letter case and surrounding blanks do not split a day; the first scene names it",
         {{"int.", " Kitchen\n", "day "}, {"INT.", "KITCHEN", "DAY"}, {"INT.\t", "kitchen", " Day"}},
         "int.  Kitchen\n - day: 1 2 3"},
        {"full upper-casing compares an expanded letter",
         {{"EXT.", "Straße", "DAY"}, {"EXT.", "STRASSE", "DAY"}},
         "EXT. Straße - DAY: 1 2"},
        {"a different time of day is a different day",
         {{"INT.", "KITCHEN", "DAY"}, {"INT.", "KITCHEN", "NIGHT"}},
         "INT. KITCHEN - DAY: 1 | INT. KITCHEN - NIGHT: 2"},
        {"a scene missing a part goes to the bucket even when the rest matches",
         {{"INT.", "KITCHEN", "DAY"}, {"INT.", "KITCHEN", "  "}, {"", "KITCHEN", "DAY"}, {"INT.", "\n", "DAY"}},
         "INT. KITCHEN - DAY: 1 | Unscheduled: 2 3 4"},
        {"a forced heading waits in the bucket, with or without a time",
         {{"", "SNIPER SCOPE POV", ""}, {"INT.", "KITCHEN", "DAY"}, {"", "OPENING TITLES", ""}, {"", "FLASHBACK", "NIGHT"}},
         "INT. KITCHEN - DAY: 2 | Unscheduled: 1 3 4"},
        {"the bucket is last even when its scene comes first",
         {{"INT.", "HALL", ""}, {"EXT.", "PIER", "DAWN"}, {"INT.", "HALL", "DAY"}},
         "EXT. PIER - DAWN: 2 | INT. HALL - DAY: 3 | Unscheduled: 1"},
        {"only incomplete scenes give only the bucket",
         {{"", "", "DAY"}, {"INT.", "", "DAY"}},
         "Unscheduled: 1 2"},
        {"a bar inside a part does not merge two places",
         {{"INT.", "A|B", "DAY"}, {"INT.|A", "B", "DAY"}},
         "INT. A|B - DAY: 1 | INT.|A B - DAY: 2"},
    };
    for (const Case &c : cases) {
        const std::vector<SceneBreakdown> input = scenes(c.places);
        // The input goes in twice because the refs hold keys, and only the scenes they were drawn
        // from give the numbers back.
        EXPECT_EQ(shape(ScheduleBuilder::build(input), input), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(ScheduleBuilder, ScenesWithTheSameHeadingKeepTheirOwnKeys)
{
    std::vector<SceneBreakdown> input = scenes({{"INT.", "KITCHEN", "DAY"}, {"EXT.", "YARD", "DAY"}, {"INT.", "KITCHEN", "DAY"}});
    // Fixes the text that the expected keys below spell out, so this test does not depend on how
    // scenes() puts a heading together.
    input[0].heading = input[2].heading = QStringLiteral("INT. KITCHEN - DAY");
    const QList<ShootDay> days = ScheduleBuilder::build(input);
    ASSERT_EQ(days.size(), 2);
    // The last field counts earlier scenes with the same heading: the first kitchen scene is 0 and
    // the third scene of the script is 1, as the yard between them has another heading. Were both
    // 0, the day would list one scene twice and lose the other.
    const QList<SceneKey> expected{{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 0},
                                   {QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 1}};
    EXPECT_EQ(days[0].sceneRefs, expected);
}

TEST(ScheduleBuilder, DaysAreNewAndBare)
{
    // Scene C has no time of day, so each run gives two places and a bucket, three days in all.
    const std::vector<SceneBreakdown> input = scenes({{"INT.", "A", "DAY"}, {"INT.", "B", "DAY"}, {"INT.", "C", ""}});
    const QList<ShootDay> first = ScheduleBuilder::build(input);
    const QList<ShootDay> second = ScheduleBuilder::build(input);
    // Both sizes must hold before the loop, which indexes the two lists side by side.
    ASSERT_EQ(first.size(), 3);
    ASSERT_EQ(second.size(), 3);
    // A set drops repeats, so six entries at the end, two runs of three days, mean that no id was
    // shared within a run or between them.
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].label, second[i].label);
        EXPECT_EQ(first[i].sceneRefs, second[i].sceneRefs);
        ids.insert(first[i].id);
        ids.insert(second[i].id);
        EXPECT_FALSE(first[i].id.isNull());
        EXPECT_FALSE(first[i].date || first[i].callTime || first[i].address || first[i].notes);
    }
    EXPECT_EQ(ids.size(), 6) << "every run and every day draws its own id";
    EXPECT_TRUE(first.last().isUnscheduledBucket());
    EXPECT_EQ(ScheduleBuilder::unscheduledLabel(), QStringLiteral("Unscheduled"));
}

TEST(ScheduleBuilder, GroupsTheHeadingsOfAParsedScript)
{
    // In Fountain a leading dot forces a heading, so scene 4 has no INT/EXT, and scene 7 has no
    // time of day: both wait. Scenes 5 and 6 differ only in the dash style, which is not part of
    // location or time, so they share a day under the label as scene 5 wrote it.
    const QString text = QStringLiteral("INT. KITCHEN - DAY\n\nTea.\n\n"
                                        "EXT. GARDEN - NIGHT\n\nOwls.\n\n"
                                        "INT. Kitchen - DAY\n\nMore tea.\n\n"
                                        ".THE ATTIC\n\nDust.\n\n"
                                        "EXT. YARD -- DAY\n\nRain.\n\n"
                                        "EXT. YARD - DAY\n\nMore rain.\n\n"
                                        "INT. CELLAR\n\nDark.\n");
    const std::vector<SceneBreakdown> breakdowns = BreakdownEngine::build(FountainParser::parse(text));
    ASSERT_EQ(breakdowns.size(), 7u);
    EXPECT_EQ(shape(ScheduleBuilder::build(breakdowns), breakdowns),
              QStringLiteral("INT. KITCHEN - DAY: 1 3 | EXT. GARDEN - NIGHT: 2 | EXT. YARD -- DAY: 5 6 "
                             "| Unscheduled: 4 7"));
}

// Regression: on long-120 the first schedule gave days to "SNIPER SCOPE POV", "OPENING TITLES"
// and "FORCED HEADER", each a call sheet whose Locations line is the heading. Every day of a
// generated schedule is a place with its INT/EXT and its time of day; the rest waits.
TEST(ScheduleBuilder, ALongScriptsForcedHeadingsWaitAmongTheUnscheduled)
{
    const std::vector<SceneBreakdown> breakdowns =
        BreakdownEngine::build(FountainParser::parse(testsupport::corpusText(QStringLiteral("long-120.fountain"))));
    // A script that failed to load or parse would leave the checks below with nothing to look at.
    ASSERT_GT(breakdowns.size(), 100u);
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    const QList<ShootDay> days = ScheduleBuilder::build(breakdowns);
    ASSERT_GT(days.size(), 1);
    ASSERT_TRUE(days.last().isUnscheduledBucket());
    // Headings without INT/EXT, trimmed because they are looked up by day label, and labels carry
    // no outer blanks.
    QSet<QString> forced;
    for (const SceneBreakdown &scene : breakdowns) {
        if (scene.intExt.isEmpty())
            forced.insert(scene.heading.trimmed());
    }
    // Keeps the test from passing emptily: if the script had no such heading, no label could ever
    // match one.
    EXPECT_TRUE(forced.contains(QStringLiteral("SNIPER SCOPE POV"))) << "the corpus script changed";
    // Leaves out the last day, which was just asserted to be the bucket and may hold incomplete
    // scenes.
    for (const ShootDay &day : days.first(days.size() - 1)) {
        EXPECT_FALSE(forced.contains(day.label.value_or(QString()))) << day.label.value_or(QString()).toStdString();
        for (const SceneKey &ref : day.sceneRefs) {
            // The keys run parallel to the breakdowns, so a ref's position among the keys is also
            // its scene's index.
            const SceneBreakdown &scene = breakdowns[size_t(keys.indexOf(ref))];
            EXPECT_FALSE(scene.intExt.isEmpty() || scene.location.isEmpty() || scene.timeOfDay.isEmpty())
                << scene.heading.toStdString() << " on " << day.label.value_or(QString()).toStdString();
        }
    }
}
