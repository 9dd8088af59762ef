// The master schedule: day numbering, the Unscheduled day, scene records, locations, cast,
// setups, and its Markdown and CSV, checked on small cases and against golden files.
#include "production/master_schedule.h"
#include "production/master_schedule_exporter.h"

#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/page_eighths.h"

#include "german_locale.h"
#include "markdown_reading.h"
#include "paperwork_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;

namespace {

// INT/EXT is fixed, and no scene number is set, so the breakdown matches a key made by key() with
// the same heading.
SceneBreakdown breakdown(const QString &heading, const QString &location, const QStringList &cast = {},
                         const QString &timeOfDay = {})
{
    SceneBreakdown b;
    b.heading = heading;
    b.intExt = QStringLiteral("INT.");
    b.location = location;
    b.timeOfDay = timeOfDay;
    b.cast = cast;
    return b;
}

// An unnumbered key; occurrence counts from 0 and tells apart scenes that share heading and
// number.
SceneKey key(const QString &heading, qint64 occurrence = 0)
{
    return SceneKey{heading, std::nullopt, occurrence};
}

// The label is optional because a day without one behaves differently from a day labelled
// "Unscheduled", which the numbering test relies on.
ShootDay day(std::optional<QString> label, QList<SceneKey> refs = {})
{
    ShootDay d;
    d.label = std::move(label);
    d.sceneRefs = std::move(refs);
    return d;
}

// A row whose aliasOf names another performer makes the builder list that performer instead; an
// empty aliasOf means the row stands for itself.
CastBreakdownRow castRow(const QString &name, const QString &aliasOf = {})
{
    CastBreakdownRow row;
    row.name = name;
    row.aliasOf = aliasOf;
    return row;
}

// Passes an empty script, so tests that go through here check numbering, names and counts. Those
// that compare real scene lengths use the paperwork fixture and call the builder directly.
MasterSchedule build(const QList<ShootDay> &days, const std::vector<SceneBreakdown> &breakdowns = {},
                     const std::vector<CastBreakdownRow> &rows = {}, const ShotList &shots = {})
{
    return MasterScheduleBuilder::build(days, breakdowns, rows, shots, ParsedFountain());
}

// A ready scene record for the exporter tests, which skip the builder. Location, cast, number and
// key stay at their defaults until a test sets them.
MasterScheduleScene scene(qint64 eighths, const QString &timeOfDay = {}, qint64 shots = 0)
{
    MasterScheduleScene s;
    s.heading = QStringLiteral("INT. ROOM - DAY");
    s.eighths = eighths;
    s.timeOfDay = timeOfDay;
    s.shotCount = shots;
    return s;
}

// Sets neither locations, cast nor setups. The builder normally derives these from the scenes, so
// an exporter test that needs them has to fill them in itself.
MasterScheduleDay masterDay(qint64 number, const QString &label, std::vector<MasterScheduleScene> scenes)
{
    MasterScheduleDay d;
    d.dayNumber = number;
    d.label = label;
    d.scenes = std::move(scenes);
    return d;
}

// Empty parts are kept, so blank lines can be checked by position, and a text ending in a newline
// yields one empty string at the end.
QStringList lines(const QString &text)
{
    return text.split(u'\n');
}

// A plain function with a context argument, so that the same comparison can be run directly and be
// handed to the locale helper. The context appears in the failure messages and tells the two runs
// apart.
void expectGoldenOutputs(const char *context)
{
    const paperwork::Fixture f = paperwork::fixture();
    // A failed ASSERT leaves just this function, not the calling test; that is enough here, as the
    // callers do nothing afterwards.
    ASSERT_EQ(f.keys.size(), 5) << context;
    const MasterSchedule schedule = MasterScheduleBuilder::build(f.days, f.breakdowns, f.castRows, f.shots, f.parsed);
    const struct
    {
        const char *file;
        QString text;
    } outputs[] = {
        {"master_schedule.md", MasterScheduleExporter::markdown(schedule.days, schedule.unscheduled, f.parsed.titlePage)},
        {"master_schedule.csv", MasterScheduleExporter::csv(schedule.days, schedule.unscheduled)},
    };
    for (const auto &output : outputs) {
        tolvex::testing::expectMatchesGolden(QString::fromLatin1(output.file), output.text.toUtf8(), context);
    }
}

} // namespace

TEST(MasterScheduleExports, MatchGoldenFiles)
{
    expectGoldenOutputs("C locale");
}

// Pages per day are decimals: a user's locale must not turn the point into a comma.
TEST(MasterScheduleExports, MatchGoldenFilesUnderAGermanLocale)
{
    // The expected bytes are the same files as in the run above, so any number formatted through
    // the locale shows up as a difference.
    tolvex::testing::underGermanLocale(expectGoldenOutputs);
}

TEST(MasterScheduleBuilder, NumbersScheduledDaysAndCollectsTheUnscheduledDay)
{
    // The days go through the builder without breakdowns: numbering and the Unscheduled section
    // depend on labels and scene keys alone, and a key unknown to the script still takes its slot.
    struct Case
    {
        const char *name;
        QList<ShootDay> days;
        QStringList labels;         // of the numbered days, in order
        qint64 unscheduledScenes;   // -1: no section
    };
    const SceneKey a = key(QStringLiteral("A")), b = key(QStringLiteral("B")), c = key(QStringLiteral("C"));
    // Only the exact label "Unscheduled" marks a bucket. Buckets are skipped in the numbering,
    // their scenes are collected in one section, and a section without scenes is left out.
    // "Unscheduled " with a trailing space is an ordinary day, though its label is trimmed for
    // display and then reads the same. A missing or blank label becomes "Day" with the day's own
    // number, so in the case of two buckets the unlabelled day between them is "Day 1".
    const Case cases[] = {
        {"no days", {}, {}, -1},
        {"bucket in the middle takes no number",
         {day(QStringLiteral("Alpha"), {a}), day(QStringLiteral("Unscheduled"), {b}), day(QStringLiteral("Beta"), {c})},
         {"Alpha", "Beta"}, 1},
        {"only the bucket", {day(QStringLiteral("Unscheduled"), {a, b})}, {}, 2},
        {"empty bucket gives no section", {day(QStringLiteral("Unscheduled"))}, {}, -1},
        {"two buckets feed one section",
         {day(QStringLiteral("Unscheduled"), {a}), day(std::nullopt, {b}), day(QStringLiteral("Unscheduled"), {c})},
         {"Day 1"}, 2},
        {"missing, blank and padded labels",
         {day(std::nullopt), day(QStringLiteral(" \t\n")), day(QStringLiteral("  Pickups \n"))},
         {"Day 1", "Day 2", "Pickups"}, -1},
        {"near misses are ordinary days",
         {day(QStringLiteral("unscheduled"), {a}), day(QStringLiteral("Unscheduled "), {b})},
         {"unscheduled", "Unscheduled"}, -1},
    };
    for (const Case &c : cases) {
        const MasterSchedule schedule = build(c.days);
        QStringList labels;
        for (size_t i = 0; i < schedule.days.size(); ++i) {
            labels << schedule.days[i].label;
            // Numbers run from 1 without gaps, whatever buckets stood between the days.
            EXPECT_EQ(schedule.days[i].dayNumber, qint64(i) + 1) << c.name;
        }
        EXPECT_EQ(labels, c.labels) << c.name;
        // -1 keeps a missing section apart from one that exists with no scenes, which would give
        // 0.
        EXPECT_EQ(schedule.unscheduled ? qint64(schedule.unscheduled->scenes.size()) : -1, c.unscheduledScenes) << c.name;
        // A schedule holding nothing but unscheduled scenes is not empty.
        EXPECT_EQ(schedule.isEmpty(), c.labels.isEmpty() && c.unscheduledScenes < 0) << c.name;
    }
}

TEST(MasterScheduleBuilder, SetupsCountShotsOnlyWhenEverySceneHasSome)
{
    struct Case
    {
        const char *name;
        // One number per scene of a single day; the scenes themselves are generated in the loop.
        QList<qsizetype> shotsPerScene;
        DaySetups expected;
    };
    // Shots of 3 and 2 add up to 5 setups. With 3 and 0 the sum of 3 would understate the day, so
    // it is left open as TBD, and so is a day with no scenes.
    const Case cases[] = {
        {"every scene planned", {3, 2}, DaySetups::counted(5)},
        {"one scene without shots", {3, 0}, DaySetups::tbd()},
        {"no scenes", {}, DaySetups::tbd()},
    };
    for (const Case &c : cases) {
        QList<SceneKey> refs;
        std::vector<SceneBreakdown> breakdowns;
        ShotList shots;
        for (qsizetype i = 0; i < c.shotsPerScene.size(); ++i) {
            // The heading carries the index, so that each scene has its own key; with equal
            // headings the keys would coincide and the later shots would replace the earlier ones.
            const SceneKey k = key(QStringLiteral("SCENE %1").arg(i));
            refs << k;
            breakdowns.push_back(breakdown(k.heading, QStringLiteral("ROOM")));
            QList<Shot> planned;
            for (qsizetype s = 0; s < c.shotsPerScene[i]; ++s)
                planned << Shot();
            // setShots returns the changed list, so the result has to be assigned back.
            shots = shots.setShots(k, planned);
        }
        const MasterSchedule schedule = build({day(QStringLiteral("D"), refs)}, breakdowns, {}, shots);
        ASSERT_EQ(schedule.days.size(), 1u);
        EXPECT_EQ(schedule.days[0].setups, c.expected) << c.name;
    }
    EXPECT_EQ(DaySetups::counted(5).displayText(), "5");
    EXPECT_EQ(DaySetups::tbd().displayText(), "TBD");
    // A count of zero is a known figure and must not compare equal to an undecided one.
    EXPECT_NE(DaySetups::counted(0), DaySetups::tbd());
}

TEST(MasterScheduleBuilder, LocationsAndCastAreDistinctAndSorted)
{
    // "kitchen" and "KITCHEN " are one location, a padded name is trimmed for the day's list, and
    // a blank one adds nothing. S2 names a performer both by the alias ROBERT and by the canonical
    // BOB.
    const std::vector<SceneBreakdown> breakdowns{
        breakdown(QStringLiteral("S1"), QStringLiteral("kitchen"), {QStringLiteral("ROBERT"), QStringLiteral("zoe")}),
        breakdown(QStringLiteral("S2"), QStringLiteral("KITCHEN "), {QStringLiteral("BOB"), QStringLiteral("ROBERT")}),
        breakdown(QStringLiteral("S3"), QStringLiteral("  Attic"), {QStringLiteral("ANNA")}),
        breakdown(QStringLiteral("S4"), QStringLiteral(" \t"), {}),
    };
    // ROBERT is an alias of BOB, so wherever a scene's cast says ROBERT the schedule shows BOB.
    const std::vector<CastBreakdownRow> rows{castRow(QStringLiteral("ROBERT"), QStringLiteral("BOB")),
                                             castRow(QStringLiteral("BOB"))};
    const MasterSchedule schedule = build(
        {day(QStringLiteral("D"), {key("S1"), key("S2"), key("S3"), key("S4")})}, breakdowns, rows);

    ASSERT_EQ(schedule.days.size(), 1u);
    const MasterScheduleDay &d = schedule.days[0];
    // The first spelling met names the location, hence "kitchen" in lower case. Sorting then moves
    // the attic to the front, although its scene is third.
    EXPECT_EQ(d.locations, (QStringList{"Attic", "kitchen"}));
    EXPECT_EQ(d.cast, (QStringList{"ANNA", "BOB", "zoe"}));
    ASSERT_EQ(d.scenes.size(), 4u);
    // Aliases are resolved in each scene's own cast too, not just in the day's list.
    EXPECT_EQ(d.scenes[0].cast, (QStringList{"BOB", "zoe"}));
    EXPECT_EQ(d.scenes[1].cast, (QStringList{"BOB"})) << "alias and canonical name listed once";
    EXPECT_EQ(d.scenes[1].location, "KITCHEN ") << "scene fields stay untrimmed";
    // Of four location texts, one is blank and two are spellings of the same place, which leaves
    // 2. The four cast names come down to 3 through the alias.
    EXPECT_EQ(schedule.locationCount(), 2);
    EXPECT_EQ(schedule.castCount(), 3);
}

TEST(MasterScheduleBuilder, AStaleKeyKeepsItsHeadingAndShotsButIsNotInTheScript)
{
    // Neither heading nor number occurs in the breakdowns passed below, so the key has nothing to
    // match.
    const SceneKey stale{QStringLiteral("INT. GONE - DAY"), QStringLiteral("9"), 0};
    // Shots are stored by scene key and can therefore still be looked up when the scene has left
    // the script.
    const ShotList shots = ShotList().setShots(stale, {Shot(), Shot()});
    const MasterSchedule schedule = build({day(QStringLiteral("D"), {stale})},
                                          {breakdown(QStringLiteral("INT. HERE - DAY"), QStringLiteral("HERE"))}, {}, shots);
    ASSERT_EQ(schedule.days.size(), 1u);
    ASSERT_EQ(schedule.days[0].scenes.size(), 1u);
    const MasterScheduleScene &s = schedule.days[0].scenes[0];
    EXPECT_EQ(s.sceneRef, stale);
    // Heading and number can only come from the key here; the fields that a breakdown would supply
    // stay empty.
    EXPECT_EQ(s.heading, stale.heading);
    EXPECT_EQ(s.sceneNumber, stale.sceneNumber);
    EXPECT_FALSE(s.inScript);
    EXPECT_TRUE(s.intExt.isEmpty() && s.timeOfDay.isEmpty() && s.location.isEmpty() && s.cast.isEmpty());
    // A scheduled slot without a scene counts 0 eighths, unlike the location list, where a scene
    // that cannot be measured counts 1.
    EXPECT_EQ(s.eighths, 0);
    EXPECT_EQ(s.shotCount, 2);
    // The record stays in scenes, so sceneCount() differs from the size of that list: it leaves
    // out scenes not in the script.
    EXPECT_EQ(schedule.days[0].sceneCount(), 0);
    EXPECT_EQ(schedule.days[0].setups, DaySetups::tbd()) << "shots of a cut scene are no setups of the day";
}

// The second "INT. DINER - NIGHT #1#" is cut from the script after it was scheduled beside the
// first. Its slot must not borrow the first one's length, nor count as a scene to shoot in any
// of the master schedule's figures or lines.
TEST(MasterScheduleBuilder, ASceneCutFromTheScriptIsNoSceneToShoot)
{
    // Days, shots and cast rows come from the uncut fixture, while script and breakdowns are
    // rebuilt from the shortened text. That leaves the schedule with a key whose scene is gone.
    paperwork::Fixture f = paperwork::fixture();
    ASSERT_EQ(f.keys.size(), 5);
    QString text = QString::fromUtf8(paperwork::readData(QStringLiteral("schedule_fixture.fountain")));
    // The same heading occurs twice. Searching from the parking scene onwards skips the first
    // diner scene and finds the second.
    const qsizetype cutFrom = text.indexOf(QStringLiteral("INT. DINER - NIGHT #1#"), text.indexOf(QStringLiteral("EXT. PARKING")));
    const qsizetype cutTo = text.indexOf(QStringLiteral("INT. DINER KITCHEN"));
    // A failed search gives -1, which would make the removal below cut the wrong text.
    ASSERT_TRUE(cutFrom > 0 && cutTo > cutFrom);
    text.remove(cutFrom, cutTo - cutFrom);
    const ParsedFountain cut = FountainParser::parse(text);
    const std::vector<SceneBreakdown> breakdowns = BreakdownEngine::build(cut);
    // The fixture's five scenes are now four, which shows that the cut took out exactly one
    // heading.
    ASSERT_EQ(breakdowns.size(), 4u);

    const MasterSchedule schedule = MasterScheduleBuilder::build(f.days, breakdowns, f.castRows, f.shots, cut);
    ASSERT_FALSE(schedule.days.empty());
    const MasterScheduleDay &nights = schedule.days[0];
    ASSERT_EQ(nights.scenes.size(), 2u) << "the slot stays on its day";
    const MasterScheduleScene &gone = nights.scenes[1];
    // The slot still carries the key with the second occurrence; it has not been turned into the
    // remaining first scene.
    EXPECT_EQ(gone.sceneRef, f.keys[2]);
    EXPECT_FALSE(gone.inScript);
    EXPECT_TRUE(nights.scenes[0].inScript);
    // The first diner scene is still in the script, so the optional holds a value and may be
    // dereferenced.
    const qint64 firstLength = *PageEighthsCalculator(cut).eighthsFor(f.keys[0]);
    EXPECT_EQ(nights.sceneCount(), 1);
    EXPECT_EQ(nights.totalEighths(), firstLength);
    // The two setups are the shots of the scene that is left. The cut scene neither adds its shots
    // nor turns the day into TBD.
    EXPECT_EQ(nights.setups, DaySetups::counted(2));
    EXPECT_EQ(schedule.totalScenes(), 3);

    const QStringList markdown = lines(MasterScheduleExporter::markdown(schedule.days, schedule.unscheduled, cut.titlePage));
    // A cut scene is struck through and marked, without a length, so nobody reading the day takes
    // it for work to do.
    EXPECT_TRUE(markdown.contains(QStringLiteral("- ~~**1** INT. DINER - NIGHT~~ \u2014 *Not in script*")))
        << MasterScheduleExporter::markdown(schedule.days, schedule.unscheduled, cut.titlePage).toStdString();
    // The counts are looked up right below this day's heading, since lines of the same form can
    // also stand under other days.
    const qsizetype dayAt = markdown.indexOf(QStringLiteral("## Day 1 \u2014 Diner nights"));
    ASSERT_GE(dayAt, 0);
    EXPECT_EQ(markdown.value(dayAt + 1), QStringLiteral("- **Scenes**: 1"));
    EXPECT_EQ(markdown.value(dayAt + 2), QStringLiteral("- **Pages**: ") + PageEighthsCalculator::displayString(int(firstLength)));
    EXPECT_TRUE(markdown.contains(QStringLiteral("- **Scenes scheduled**: 3")));

    const QStringList csv = lines(MasterScheduleExporter::csv(schedule.days, schedule.unscheduled));
    // The note takes the place of the page figure, and the columns for location, INT/EXT, time,
    // eighths, cast and setups stay empty, so sums over the CSV are not affected. The row keeps
    // its eleven fields.
    EXPECT_TRUE(csv.contains(QStringLiteral("1,Diner nights,1,INT. DINER - NIGHT,,,,Not in script,,,")))
        << MasterScheduleExporter::csv(schedule.days, schedule.unscheduled).toStdString();
}

// Two scenes that share a heading and number are two scenes of different lengths; each must be
// measured from its own heading, not both from the first.
TEST(MasterScheduleBuilder, RepeatedHeadingsKeepTheirOwnLengths)
{
    const paperwork::Fixture f = paperwork::fixture();
    ASSERT_EQ(f.keys.size(), 5);
    // Makes sure the fixture really has a repeated heading: keys[2] is the second scene under its
    // heading and number.
    ASSERT_EQ(f.keys[2].occurrence, 1);
    const MasterSchedule schedule = MasterScheduleBuilder::build(f.days, f.breakdowns, f.castRows, f.shots, f.parsed);
    ASSERT_FALSE(schedule.days.empty());
    ASSERT_EQ(schedule.days[0].scenes.size(), 2u);
    const PageEighthsCalculator lengths(f.parsed);
    // The calculator is asked by the full key, including the occurrence, which is how the two
    // scenes get different answers.
    EXPECT_EQ(schedule.days[0].scenes[0].eighths, *lengths.eighthsFor(f.keys[0]));
    EXPECT_EQ(schedule.days[0].scenes[1].eighths, *lengths.eighthsFor(f.keys[2]));
    // If both scenes were measured from the first heading their lengths would be equal and this
    // would fail.
    EXPECT_GT(schedule.days[0].scenes[1].eighths, schedule.days[0].scenes[0].eighths);
}

TEST(MasterScheduleExporter, EmptyScheduleSaysThereIsNothing)
{
    TitlePageInfo page;
    page.title = QStringLiteral("**Pilot**");
    page.author = QStringLiteral("Ann");
    // Emphasis marks in the title are removed, so "**Pilot**" prints as "Pilot", and the author's
    // byline gets the report's own italics.
    EXPECT_EQ(MasterScheduleExporter::markdown({}, std::nullopt, page),
              QStringLiteral("# Shooting Schedule\n### Pilot\n*by Ann*\n\n*No scheduled scenes to report.*"));
    // A section that exists but holds no scenes is treated like no section at all.
    EXPECT_EQ(MasterScheduleExporter::markdown({}, MasterScheduleUnscheduledSection{}, TitlePageInfo()),
              QStringLiteral("# Shooting Schedule\n\n*No scheduled scenes to report.*"));
    // The header row stands alone, with no newline after it.
    EXPECT_EQ(MasterScheduleExporter::csv({}, std::nullopt),
              QStringLiteral("Day,Day Label,Scene Number,Heading,Location,INT/EXT,Time,Pages,Eighths,Cast,Setups"));
}

TEST(MasterScheduleExporter, OnlyUnscheduledScenesHaveNoRateAndNoLegend)
{
    // The 3 + 6 = 9 eighths appear as 1 1/8 pages under Unscheduled and must not enter the
    // summary, whose scenes and pages count scheduled days alone. With no days there is nothing to
    // divide by, so the line for pages per day is missing, and with it the legend that explains
    // estimates.
    const QString text = MasterScheduleExporter::markdown({}, MasterScheduleUnscheduledSection{{scene(3), scene(6)}},
                                                          TitlePageInfo());
    // The empty string at the end stands for the newline that closes the report.
    const QStringList expected{
        "# Shooting Schedule",
        "",
        "## Summary",
        "- **Shoot days (grouped)**: 0 *(setup-grouped count, not a shoot-day estimate)*",
        "- **Scenes scheduled**: 0",
        "- **Total pages**: 0/8",
        "- **Locations**: 0",
        "- **Cast (performers)**: 0",
        "- **Unscheduled scenes**: 2",
        "",
        "*Setups per day: real counts shown where every scene on the day has at least one shot planned; days with "
        "un-planned coverage show \"TBD\".*",
        "",
        "## Unscheduled",
        "- **Scenes**: 2",
        "- **Pages**: 1 1/8",
        "- **Setups**: TBD",
        "",
        "*These scenes aren't yet assigned to a shoot day. Use the Schedule tab to assign them.*",
        "",
        "### Scenes",
        "- INT. ROOM - DAY (3/8)",
        "- INT. ROOM - DAY (6/8)",
        "",
    };
    EXPECT_EQ(lines(text), expected);
}

TEST(MasterScheduleExporter, PagesPerDayRoundLikePrintf)
{
    // Each number is one day holding a single scene of that length; 0 stands for a day without
    // scenes.
    struct Case
    {
        std::vector<qint64> eighthsPerDay;
        const char *rateLine;
    };
    // 12 + 10 = 22 eighths are 2.75 pages, shown as 2.8; over two days that is 1.375, shown as
    // 1.4. Eighths are exact in binary, so 0.25 and 0.75 are true ties and go to the even digit,
    // 0.2 and 0.8. Days without scenes still count as grouped days, as the three in the last case
    // show.
    const Case cases[] = {
        {{12, 10}, "- **Pages/day**: 1.4 *(est. \u2014 2.8 pp \u00F7 2 grouped days)*"},
        {{2}, "- **Pages/day**: 0.2 *(est. \u2014 0.2 pp \u00F7 1 grouped days)*"},   // 0.25: half to even
        {{6}, "- **Pages/day**: 0.8 *(est. \u2014 0.8 pp \u00F7 1 grouped days)*"},   // 0.75
        {{0, 0, 0}, "- **Pages/day**: 0.0 *(est. \u2014 0.0 pp \u00F7 3 grouped days)*"},
    };
    for (const Case &c : cases) {
        std::vector<MasterScheduleDay> days;
        for (qint64 eighths : c.eighthsPerDay) {
            std::vector<MasterScheduleScene> scenes;
            if (eighths > 0)
                scenes.push_back(scene(eighths));
            // The size before the insertion plus one gives day numbers from 1.
            days.push_back(masterDay(qint64(days.size()) + 1, QString(), std::move(scenes)));
        }
        const QStringList text = lines(MasterScheduleExporter::markdown(days, std::nullopt, TitlePageInfo()));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.rateLine))) << c.rateLine;
        // The legend for the estimate stands framed by blank lines right before the summary.
        const qsizetype summary = text.indexOf(QStringLiteral("## Summary"));
        // The checks below look up to three lines back from the summary, so a missing or too early
        // heading has to stop the test first.
        ASSERT_GE(summary, 3);
        EXPECT_TRUE(text[summary - 2].startsWith(QStringLiteral("*Derived values are flagged")));
        EXPECT_EQ(text[summary - 1], QString());
        EXPECT_EQ(text[summary - 3], QString());
    }
}

TEST(MasterScheduleExporter, DayHeadingIsShortOnlyForItsOwnNumber)
{
    struct Case
    {
        qint64 number;
        QString label;
        const char *heading;
    };
    // The label is left out only where it repeats the day's own number. "Day 2" on the third day
    // is kept, since the number alone would hide that the user's label disagrees.
    const Case cases[] = {
        {2, QStringLiteral("Day 2"), "## Day 2"},
        {3, QStringLiteral("Day 2"), "## Day 3 \u2014 Day 2"},
        {1, QStringLiteral("Studio"), "## Day 1 \u2014 Studio"},
    };
    for (const Case &c : cases) {
        const QStringList text =
            lines(MasterScheduleExporter::markdown({masterDay(c.number, c.label, {})}, std::nullopt, TitlePageInfo()));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.heading))) << c.heading;
    }
}

// A day labelled "Night *exteriors*" on the schedule printed on the master schedule as "Night
// exteriors" in italics.
TEST(MasterScheduleExporter, ADayLabelPrintsAsTyped)
{
    // The labels cover the marks for italics, bold and strikethrough as well as double brackets. A
    // label is plain text, so each mark has to reach the reader as a character.
    for (const QString &label : {u"Night *exteriors*"_qs, u"Lot _B_ and ~~C~~"_qs, u"**Pickups** [[if needed]]"_qs}) {
        // The report is read back as Markdown blocks, so the test checks what a reader sees and
        // does not depend on how the exporter escapes a mark.
        const QList<tolvex::testing::MarkdownBlock> blocks = tolvex::testing::markdownBlocks(
            MasterScheduleExporter::markdown({masterDay(1, label, {})}, std::nullopt, TitlePageInfo()));
        const auto heading = std::find_if(blocks.begin(), blocks.end(), [](const tolvex::testing::MarkdownBlock &block) {
            return block.kind == u"heading"_qs && block.text.startsWith(u"Day 1"_qs);
        });
        // Guards the dereference below; a label that broke the heading apart could leave no such
        // block.
        ASSERT_NE(heading, blocks.end()) << label.toStdString();
        EXPECT_EQ(heading->text, u"Day 1 \u2014 "_qs + label);
        // The text could be complete while part of it is still shown in italics or bold, so
        // styling is checked as well.
        EXPECT_FALSE(heading->styled) << label.toStdString();
    }
}

// A part the writer added in the Breakdown as "GUARD *2*" was listed on the master schedule as
// "GUARD 2" in italics, and "_EXTRA_" lost its underscores.
TEST(MasterScheduleExporter, CastNamesPrintAsTyped)
{
    // The plus signs in "C++" are covered too, as characters that may have a meaning in Markdown.
    const QStringList names{u"GUARD *2*"_qs, u"_EXTRA_"_qs, u"C++ COACH"_qs, u"**DOUBLE**"_qs};
    MasterScheduleDay day = masterDay(1, u"Day 1"_qs, {});
    // Set directly on the day, because the exporter prints the day's cast list and the record has
    // no scenes to take names from.
    day.cast = names;
    const QList<tolvex::testing::MarkdownBlock> blocks =
        tolvex::testing::markdownBlocks(MasterScheduleExporter::markdown({day}, std::nullopt, TitlePageInfo()));
    const QString expected = u"Cast: "_qs + names.join(u", "_qs);
    // Only the text of the block is compared here, not its styling.
    EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](const tolvex::testing::MarkdownBlock &block) {
        return block.text == expected;
    })) << expected.toStdString();
}

// A title page titled "Big \\*Fish\\*", whose title prints "Big *Fish*", headed the master
// schedule "Big Fish" with the last word in italics.
TEST(MasterScheduleExporter, TheTitleAndAuthorPrintTheWordsOfTheTitlePage)
{
    TitlePageInfo titlePage;
    // In the title the escaped asterisks are characters to print, while the bare underscores
    // around "and" are emphasis and disappear. The expected words are therefore "Big *Fish* and
    // C++", with no styling left.
    titlePage.title = u"Big \\*Fish\\* _and_ C++"_qs;
    titlePage.author = u"Jo \\_Smith\\_"_qs;
    const QList<tolvex::testing::MarkdownBlock> blocks = tolvex::testing::markdownBlocks(
        MasterScheduleExporter::markdown({masterDay(1, u"Day 1"_qs, {})}, std::nullopt, titlePage));
    // Text and styling must match on the same block; looking for them separately could accept two
    // different blocks.
    const auto shown = [&](const QString &text, bool styled) {
        return std::any_of(blocks.begin(), blocks.end(), [&](const tolvex::testing::MarkdownBlock &block) {
            return block.text == text && block.styled == styled;
        });
    };
    EXPECT_TRUE(shown(u"Big *Fish* and C++"_qs, false));
    EXPECT_TRUE(shown(u"by Jo _Smith_"_qs, true)) << "the byline is in italics as a whole";
}

TEST(MasterScheduleExporter, TimeOfDayListIsTrimmedUpperCasedDistinctAndSorted)
{
    // Five scenes give three times: "night" and "NIGHT " fall together once trimmed and put in
    // upper case, and the blank one is dropped.
    EXPECT_EQ(MasterScheduleExporter::timeOfDayList({scene(1, "night"), scene(1, "NIGHT "), scene(1, "Day"),
                                                     scene(1, " \n"), scene(1, "\tdusk\n")}),
              (QStringList{"DAY", "DUSK", "NIGHT"}));
    EXPECT_TRUE(MasterScheduleExporter::timeOfDayList({}).isEmpty());
}

TEST(MasterScheduleExporter, CsvRowQuotesAndShowsEachScenesOwnSetups)
{
    struct Case
    {
        const char *name;
        MasterScheduleScene scene;
        const char *row;
    };
    // 11 eighths are 1.375 pages. This scene has two shots, so its last column shows 2, where a
    // scene without shots shows TBD.
    MasterScheduleScene numbered = scene(11, QStringLiteral("NIGHT"), 2);
    numbered.sceneNumber = QStringLiteral("12A");
    numbered.location = QStringLiteral("ROOF, EAST");
    numbered.intExt = QStringLiteral("EXT.");
    // The names are joined with a comma and a space inside one field, so two performers need
    // quotes where a single one does not.
    numbered.cast = {QStringLiteral("ANNA"), QStringLiteral("BOB")};
    MasterScheduleScene quoted = scene(1);
    // Quotes inside a field are doubled and the whole field is quoted, as CSV readers expect.
    quoted.heading = QStringLiteral("INT. \"JOE'S\" BAR");
    quoted.cast = {QStringLiteral("ANNA")};
    // Rows of scenes that repeat a heading and number used to read the same.
    MasterScheduleScene repeated = scene(1);
    // Occurrence counts from 0 and the label from 1, so occurrence 1 among 3 equal headings is
    // printed as "(2 of 3)".
    repeated.sceneRef = SceneKey{repeated.heading, std::nullopt, 1};
    repeated.sameHeadingCount = 3;
    const Case cases[] = {
        {"repeated heading told apart", repeated, "3,Night 1,,INT. ROOM - DAY (2 of 3),,,,0.125,1,,TBD"},
        {"commas quoted", numbered, "3,Night 1,12A,INT. ROOM - DAY,\"ROOF, EAST\",EXT.,NIGHT,1.375,11,\"ANNA, BOB\",2"},
        {"double quotes doubled, no shots", quoted, "3,Night 1,,\"INT. \"\"JOE'S\"\" BAR\",,,,0.125,1,ANNA,TBD"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MasterScheduleExporter::csvRow(c.scene, QStringLiteral("3"), QStringLiteral("Night 1")),
                  QString::fromUtf8(c.row))
            << c.name;
}
