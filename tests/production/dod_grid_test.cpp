// Day out of days: worked days per performer across scheduled days, statuses, alias folding,
// the Unscheduled column and the CSV with its footer.
#include "production/dod_grid.h"

#include "paperwork_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// The occurrence is fixed at 0, so a key made here names the first scene with that heading and
// number. Tests about later occurrences spell out a SceneKey themselves.
SceneKey key(const QString &heading, std::optional<QString> number = std::nullopt)
{
    return SceneKey{heading, std::move(number), 0};
}

// The label stays optional because an absent label and the label "Unscheduled" are treated
// differently by the grid, and both cases are tested below.
ShootDay day(std::optional<QString> label, QList<SceneKey> refs)
{
    ShootDay d;
    d.label = std::move(label);
    d.sceneRefs = std::move(refs);
    return d;
}

/// `days` scheduled days, the scene "S<n>" shot on day n (1-based).
QList<ShootDay> numberedDays(int days)
{
    QList<ShootDay> result;
    // Labels and headings count from 1, but the grid counts days from 0: "S3" is shot on "Day 3",
    // which is status(2) and the value 2 in workedDays.
    for (int n = 1; n <= days; ++n)
        result << day(QStringLiteral("Day %1").arg(n), {key(QStringLiteral("S%1").arg(n))});
    return result;
}

// Headings are copied one by one without removing duplicates, so {"S2", "S2"} gives two scenes and
// a sceneCount of 2. The scenes carry no number and leave their last member at its default, which
// is what lets them match the keys made by key().
CastBreakdownRow castRow(const QString &name, const QStringList &sceneHeadings, const QString &aliasOf = {})
{
    CastBreakdownRow row;
    row.name = name;
    row.aliasOf = aliasOf;
    for (const QString &heading : sceneHeadings)
        row.scenes.push_back({heading, std::nullopt, 1});
    row.sceneCount = qint64(row.scenes.size());
    return row;
}

// Flattens a row into one code per day so that a whole row compares in a single expectation. A day
// outside the performer's first-to-last span gives an empty string, not a missing entry, so the
// list has dayCount entries.
QStringList codes(const DODRow &row, qint64 dayCount)
{
    QStringList result;
    for (qint64 day = 0; day < dayCount; ++day)
        result << code(row.status(day));
    return result;
}

} // namespace

TEST(DODExports, MatchGoldenFile)
{
    const paperwork::Fixture f = paperwork::fixture();
    // The golden file describes one particular fixture, so a fixture of another size stops the
    // test here rather than showing up as a confusing text difference.
    ASSERT_EQ(f.keys.size(), 5);
    const QByteArray actual = DODExporter::csv(DODGridBuilder::build(f.castRows, f.days)).toUtf8();
    tolvex::testing::expectMatchesGolden(QStringLiteral("day_out_of_days.csv"), actual);
}

TEST(DODGridBuilder, StatusesRunFromFirstToLastWorkDay)
{
    struct Case
    {
        const char *name;
        QStringList scenes;
        QStringList codes;
        QString startToFinish;   // Start,Work,Hold,Finish as the CSV writes them
    };
    // Hold is the span from first to last work day minus the days worked. For scenes on days 1, 2
    // and 5 the span is 5 and 3 days are worked, which leaves 2 held days, coded H on days 3 and
    // 4. Scene order does not matter: {"S4", "S2"} still starts on day 2. With no work day, Start
    // and Finish are empty while Work and Hold print 0.
    const Case cases[] = {
        {"days 1, 2 and 5", {"S1", "S2", "S5"}, {"SW", "W", "H", "H", "WF"}, "Day 1,3,2,Day 5"},
        {"day 3 only", {"S3"}, {"", "", "SWF", "", ""}, "Day 3,1,0,Day 3"},
        {"two scenes on one day count once", {"S2", "S2"}, {"", "SWF", "", "", ""}, "Day 2,1,0,Day 2"},
        {"first and last only", {"S4", "S2"}, {"", "SW", "H", "WF", ""}, "Day 2,2,1,Day 4"},
        {"no work day", {}, {"", "", "", "", ""}, ",0,0,"},
    };
    for (const Case &c : cases) {
        const DODGrid grid = DODGridBuilder::build({castRow(QStringLiteral("ANNA"), c.scenes)}, numberedDays(5));
        // An assertion rather than an expectation, because rows[0] is read right after it.
        ASSERT_EQ(grid.rows.size(), 1u) << c.name;
        EXPECT_EQ(grid.dayCount, 5) << c.name;
        EXPECT_EQ(codes(grid.rows[0], 5), c.codes) << c.name;
        const QStringList csv = DODExporter::csv(grid).split(u'\n');
        // Three pieces are the header, ANNA's row and the Working footer. A line break after the
        // footer would add a fourth, empty piece.
        ASSERT_EQ(csv.size(), 3) << c.name;
        // The empty field after the name is the actor, which castRow leaves unset. The closing
        // comma ends the Finish field, so "Day 5" cannot pass by being the start of a longer
        // value.
        EXPECT_TRUE(csv[1].startsWith(QStringLiteral("ANNA,,") + c.startToFinish + u',')) << c.name << " " << csv[1].toStdString();
    }
}

TEST(DODGridBuilder, TheUnscheduledDayTakesNoColumn)
{
    // Only the exact label "Unscheduled" is left out. The day without a label and the lower-case
    // "unscheduled" remain ordinary days, and they become Day 2 and Day 3 because numbering skips
    // the dropped day.
    const QList<ShootDay> days{day(QStringLiteral("Studio"), {key("A")}),
                               day(QStringLiteral("Unscheduled"), {key("B")}),
                               day(std::nullopt, {key("C")}),
                               day(QStringLiteral("unscheduled"), {key("D")})};
    const DODGrid grid = DODGridBuilder::build({castRow("ANNA", {"A", "C"}), castRow("BOB", {"B"}),
                                                castRow("CARL", {"D", "E"})},
                                               days);
    EXPECT_EQ(grid.dayCount, 3);
    EXPECT_TRUE(grid.hasUnscheduledColumn());
    // Column titles come from position, so "Studio" prints as Day 1. CARL has D on Day 3 and E on
    // no day at all, so his row shows both a worked day and an X. The footer leaves its
    // Unscheduled cell empty.
    EXPECT_EQ(DODExporter::csv(grid).split(u'\n'),
              (QStringList{"Performer,Actor,Start,Work,Hold,Finish,Day 1,Day 2,Day 3,Unscheduled",
                           "ANNA,,Day 1,2,0,Day 2,SW,WF,,", "BOB,,,0,0,,,,,X", "CARL,,Day 3,1,0,Day 3,,,SWF,X",
                           "Working,,,,,,1,1,1,"}));
}

TEST(DODGridBuilder, ASceneOnTwoDaysIsWorkedOnBoth)
{
    // Day "Two" has no scenes but still takes its place, so the second shooting of A is at index
    // 2, not 1.
    const DODGrid grid = DODGridBuilder::build({castRow("ANNA", {"A"})},
                                               {day("One", {key("A")}), day("Two", {}), day("Three", {key("A")})});
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.rows[0].workedDays, (std::set<qint64>{0, 2})) << "both days' call sheets call her";
}

TEST(DODGridBuilder, ScenesMatchByTheirWholeKey)
{
    CastBreakdownRow numbered;
    numbered.name = QStringLiteral("ANNA");
    numbered.scenes = {{QStringLiteral("INT. HALL"), QStringLiteral("4"), 1}};
    struct Case
    {
        const char *name;
        SceneKey scheduled;
        bool worked;
    };
    // Only the first case agrees with ANNA's scene in heading, number and occurrence. Each other
    // case changes a single part, and that is enough to break the match.
    const Case cases[] = {
        {"same heading and number", key("INT. HALL", QStringLiteral("4")), true},
        {"a later occurrence is another scene", SceneKey{"INT. HALL", QStringLiteral("4"), 3}, false},
        {"absent number", key("INT. HALL"), false},
        {"empty number", key("INT. HALL", QString()), false},
        {"case counts", key("int. hall", QStringLiteral("4")), false},
    };
    for (const Case &c : cases) {
        const DODGrid grid = DODGridBuilder::build({numbered}, {day("One", {c.scheduled})});
        ASSERT_EQ(grid.rows.size(), 1u);
        EXPECT_EQ(!grid.rows[0].workedDays.empty(), c.worked) << c.name;
        // A scene found on no day must show up as unscheduled, so with a single scene this flag is
        // the exact opposite of having worked.
        EXPECT_EQ(grid.rows[0].hasUnscheduledScenes, !c.worked) << c.name;
    }
}

TEST(DODGridBuilder, RepeatedHeadingsKeepTheirOwnDays)
{
    // Three unnumbered kitchen scenes: ANNA is in the first, BEN in the third; the first is shot
    // on day 1, the second on day 2, the third on day 3.
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY");
    CastBreakdownRow anna = castRow("ANNA", {});
    // The last value is the occurrence that has to equal the one in the SceneKey: 0 for ANNA here
    // and 2 for BEN below.
    anna.scenes = {{kitchen, std::nullopt, 2, 0}};
    CastBreakdownRow ben = castRow("BEN", {});
    ben.scenes = {{kitchen, std::nullopt, 3, 2}};
    const QList<ShootDay> days{day("One", {SceneKey{kitchen, std::nullopt, 0}}),
                               day("Two", {SceneKey{kitchen, std::nullopt, 1}}),
                               day("Three", {SceneKey{kitchen, std::nullopt, 2}})};
    const DODGrid grid = DODGridBuilder::build({anna, ben}, days);
    ASSERT_EQ(grid.rows.size(), 2u);
    // Matching by heading alone would put both performers on all three days. With the occurrence
    // included, each works a single day, coded SWF.
    EXPECT_EQ(codes(grid.rows[0], 3), (QStringList{"SWF", "", ""}));
    EXPECT_EQ(codes(grid.rows[1], 3), (QStringList{"", "", "SWF"}));
}

TEST(DODGridBuilder, AliasScenesJoinTheCanonicalPerformer)
{
    CastBreakdownRow bob = castRow("BOB", {"S1"});
    bob.performer = QStringLiteral("Sam Lee");
    // The alias row comes before the row it refers to, so folding must work whatever the order of
    // the input. ROBERT's S3 joins BOB's S1, giving days 0 and 2 with a hold between them.
    const DODGrid grid = DODGridBuilder::build({castRow("ROBERT", {"S3"}, "BOB"), bob}, numberedDays(3));
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.rows[0].performerName, "BOB");
    EXPECT_EQ(grid.rows[0].actorName, "Sam Lee");
    EXPECT_EQ(grid.rows[0].workedDays, (std::set<qint64>{0, 2}));
    EXPECT_EQ(codes(grid.rows[0], 3), (QStringList{"SW", "H", "WF"}));
}

TEST(DODExporter, EdgeGrids)
{
    struct Case
    {
        const char *name;
        std::vector<CastBreakdownRow> rows;
        QList<ShootDay> days;
        QStringList csv;
    };
    CastBreakdownRow quoted = castRow("SMITH, \"DOC\"", {"S1"});
    quoted.performer = QStringLiteral("Ann\nLee");
    // The Unscheduled column appears only when some row has a scene without a day, as the second
    // and third cases show. In the quoted case, the line break inside the actor's name also splits
    // the text, so one CSV record fills two entries of the expected list.
    const Case cases[] = {
        {"no cast rows", {}, numberedDays(2), {"Performer,Actor,Start,Work,Hold,Finish,Day 1,Day 2", "Working,,,,,,0,0"}},
        {"no days: every scene is unscheduled", {castRow("ANNA", {"S1"}), castRow("BOB", {})}, {},
         {"Performer,Actor,Start,Work,Hold,Finish,Unscheduled", "ANNA,,,0,0,,X", "BOB,,,0,0,,", "Working,,,,,,"}},
        {"no days and no scenes", {castRow("BOB", {})}, {},
         {"Performer,Actor,Start,Work,Hold,Finish", "BOB,,,0,0,", "Working,,,,,"}},
        {"names quoted", {quoted}, numberedDays(1),
         {"Performer,Actor,Start,Work,Hold,Finish,Day 1", "\"SMITH, \"\"DOC\"\"\",\"Ann", "Lee\",Day 1,1,0,Day 1,SWF",
          "Working,,,,,,1"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DODExporter::csv(DODGridBuilder::build(c.rows, c.days)).split(u'\n'), c.csv) << c.name;
}

TEST(DODExporter, WorkingCountLeavesHeldRowsOut)
{
    // A works days 0 and 2 and is held on day 1, B works day 1, and C never works, so each of the
    // three days counts one performer.
    const DODGrid grid = DODGridBuilder::build({castRow("A", {"S1", "S3"}), castRow("B", {"S2"}), castRow("C", {})},
                                               numberedDays(3));
    EXPECT_EQ(DODExporter::workingCount(0, grid.rows), 1);
    EXPECT_EQ(DODExporter::workingCount(1, grid.rows), 1);   // A is held
    EXPECT_EQ(DODExporter::workingCount(2, grid.rows), 1);
    // A day index past the end of the grid counts nobody instead of failing.
    EXPECT_EQ(DODExporter::workingCount(5, grid.rows), 0);
    EXPECT_TRUE(isWorking(DODStatus::startWorkFinish));
    EXPECT_FALSE(isWorking(DODStatus::hold));
}
