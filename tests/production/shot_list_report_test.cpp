// The shot list report and its exports: scenes in script order with their shots, summary
// counts, exact Markdown and CSV text, and golden files for one small script.
#include "production/shot_list_exporter.h"

#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/page_eighths.h"
#include "production/shot_list_report.h"

#include "json_fixture.h"

#include "golden_files.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

using tolvex::testing::readData;

// With the defaults a shot prints as its number and "WS" alone, so the export tests name just the
// parts they want to see.
Shot shot(const char *number, ShotSize size = ShotSize::wide, const char *description = "",
          CameraMove move = CameraMove::unspecified, bool mustHave = false)
{
    Shot s;
    s.number = QString::fromUtf8(number);
    s.size = size;
    s.description = QString::fromUtf8(description);
    s.cameraMove = move;
    s.isMustHave = mustHave;
    return s;
}

// Page length and cast are left at their defaults. The setting-line test below expects "1/8" pages
// for a scene built this way.
ShotListReportScene reportScene(std::optional<QString> number, const char *heading, const char *intExt,
                                const char *time, const char *location, QList<Shot> shots = {})
{
    ShotListReportScene s;
    // Occurrence is fixed at 0, so two report scenes with the same heading and number would get
    // equal keys.
    s.sceneRef = {QString::fromUtf8(heading), number, 0};
    // The key above has already copied the number, so it can be moved from here. With the two
    // lines swapped, the key would be built from a moved-from value.
    s.sceneNumber = std::move(number);
    s.heading = QString::fromUtf8(heading);
    s.intExt = QString::fromUtf8(intExt);
    s.timeOfDay = QString::fromUtf8(time);
    s.location = QString::fromUtf8(location);
    s.shots = std::move(shots);
    return s;
}

// Three stages of one script. The keys are made from the breakdowns in order, so index i means the
// same scene in both.
struct Fixture
{
    ParsedFountain parsed;
    std::vector<SceneBreakdown> breakdowns;
    QList<SceneKey> keys;
};

// Reads and parses the script anew on every call, which lets a test change its own copy without
// touching the others. The steps can't be reordered: breakdowns need the parse, keys need the
// breakdowns.
Fixture fixture()
{
    Fixture f;
    f.parsed = FountainParser::parse(QString::fromUtf8(readData(QStringLiteral("locations_fixture.fountain"))));
    f.breakdowns = BreakdownEngine::build(f.parsed);
    f.keys = SceneKey::keysForScenes(f.breakdowns);
    return f;
}

} // namespace

TEST(ShotListReport, FollowsTheScriptAndLeavesOutOrphanedShots)
{
    const Fixture f = fixture();
    // Stops the test here if the script has another number of scenes, because the code below
    // indexes the keys by position.
    ASSERT_EQ(f.keys.size(), 6);
    // Five shots are stored, but two belong to a heading the script lacks. The report should
    // therefore count 2 + 1 = 3.
    ShotList shots = ShotList::empty()
                         .setShots(f.keys[0], {shot("1"), shot("2")})
                         .setShots(f.keys[4], {shot("1")})
                         .setShots({QStringLiteral("INT. GONE - DAY"), std::nullopt, 0}, {shot("9"), shot("10")});
    // An entry read from a file may be empty; it counts as a scene without shots.
    shots.entriesByScene.insert(f.keys[1], {});

    const ShotListReport report = ShotListBuilder::build(f.breakdowns, shots, f.parsed);
    ASSERT_EQ(report.scenes.size(), 6u);
    for (size_t i = 0; i < report.scenes.size(); ++i) {
        const ShotListReportScene &scene = report.scenes[i];
        // Report scenes come in script order, so the same index fits the report, the keys and the
        // breakdowns. The cast is there because QList is indexed with a signed type.
        EXPECT_EQ(scene.sceneRef, f.keys[qsizetype(i)]) << i;
        EXPECT_EQ(scene.heading, f.breakdowns[i].heading) << i;
        EXPECT_EQ(scene.location, f.breakdowns[i].location) << i;
        EXPECT_EQ(scene.cast, f.breakdowns[i].cast) << i;
    }
    EXPECT_EQ(report.scenes[0].shotCount(), 2);
    EXPECT_EQ(report.scenes[4].shotCount(), 1);
    EXPECT_EQ(report.totalShotCount(), 3);
    EXPECT_EQ(report.scenesWithShotsCount(), 2);
    // Six scenes less the two with shots. The scene with the stored but empty entry falls in this
    // group.
    EXPECT_EQ(report.scenesWithoutShotsCount(), 4);
    // Passing a ready calculator must give the same report as passing the parsed script.
    EXPECT_EQ(ShotListBuilder::build(f.breakdowns, shots, PageEighthsCalculator(f.parsed)), report);
    // The breakdowns drive the report: without them it is empty, although shots are stored.
    EXPECT_EQ(ShotListBuilder::build({}, shots, f.parsed), ShotListReport::empty());
}

// Scenes 1 and 5 share heading and number; each must show the length of its own text.
TEST(ShotListReport, RepeatedHeadingsAreMeasuredFromTheirOwnText)
{
    const Fixture f = fixture();
    ASSERT_EQ(f.keys.size(), 6);
    // The test proves something only while these two scenes share a heading, so that is checked
    // before anything is measured.
    ASSERT_EQ(f.keys[0].heading, f.keys[4].heading);
    const ShotListReport report = ShotListBuilder::build(f.breakdowns, ShotList::empty(), f.parsed);
    const PageEighthsCalculator lengths(f.parsed);
    int total = 0;
    for (size_t i = 0; i < report.scenes.size(); ++i) {
        // The key carries the occurrence, so the calculator can tell the two like-named scenes
        // apart.
        EXPECT_EQ(report.scenes[i].eighths, lengths.eighthsFor(f.keys[qsizetype(i)])) << i;
        total += report.scenes[i].eighths;
    }
    // Were both scenes measured from the first matching heading, they would be equal and this
    // strict comparison would fail.
    EXPECT_GT(report.scenes[4].eighths, report.scenes[0].eighths);
    EXPECT_EQ(report.totalEighths(), total);

    std::vector<SceneBreakdown> edited = f.breakdowns;
    // Makes breakdown and parsed script disagree, as when a heading has no counterpart in the
    // parse. Such a scene counts as one eighth, not zero.
    edited[2].heading = QStringLiteral("INT. NOT YET PARSED");
    EXPECT_EQ(ShotListBuilder::build(edited, ShotList::empty(), f.parsed).scenes[2].eighths, 1);
    // With nothing parsed, all six scenes fall back to one eighth, which makes 6.
    EXPECT_EQ(ShotListBuilder::build(f.breakdowns, ShotList::empty(), ParsedFountain()).totalEighths(), 6);
}

TEST(ShotListExports, MatchGoldenFiles)
{
    Fixture f = fixture();
    ASSERT_EQ(f.keys.size(), 6);
    // Lets the golden files cover a scene without a location.
    f.breakdowns[5].location.clear();
    // The comma, the double quotes and the line break in the descriptions are characters that CSV
    // must quote. The shot "7" belongs to a scene outside the script, so the report drops it and
    // neither output shows it.
    const ShotList shots =
        ShotList::empty()
            .setShots(f.keys[0], {shot("1", ShotSize::wide), shot("1A", ShotSize::closeUp, "Steam, rising", CameraMove::dolly),
                                  shot("2", ShotSize::overShoulder, "Bob's \"paper\"", CameraMove::unspecified, true)})
            .setShots(f.keys[3], {shot("1", ShotSize::master, "", CameraMove::handheld, true)})
            .setShots(f.keys[4], {shot("3", ShotSize::insert, "The cold pot\nin the sink", CameraMove::staticShot)})
            .setShots({QStringLiteral("INT. CUT SCENE"), std::nullopt, 0}, {shot("7")});
    const ShotListReport report = ShotListBuilder::build(f.breakdowns, shots, f.parsed);

    // Both texts come from one report; only the Markdown also takes the title page.
    const std::pair<const char *, QString> outputs[] = {
        {"shot_list.md", ShotListExporter::markdown(report, f.parsed.titlePage)},
        {"shot_list.csv", ShotListExporter::csv(report)},
    };
    // Passed on as UTF-8, since the Markdown holds characters such as the long dash that Latin-1
    // lacks.
    for (const auto &[file, text] : outputs)
        tolvex::testing::expectMatchesGolden(QString::fromLatin1(file), text.toUtf8());
}

// A line is the bold number and the size label, followed by the description, the move and the
// must-have star where present. An unspecified move prints nothing, while a static one is shown.
TEST(ShotListExports, ShotLineShowsOnlyWhatIsSet)
{
    struct Case
    {
        Shot shot;
        const char *line;
    };
    // Set means not empty, and nothing is trimmed: a description of one blank gives "POV:"
    // followed by three spaces, one from the separator, one from the text and one before the move.
    // An empty number leaves four asterisks in a row.
    const Case cases[] = {
        {shot("1"), "- **1** — WS"},
        {shot("2A", ShotSize::twoShot, "Anna, Bob"), "- **2A** — Two-Shot: Anna, Bob"},
        {shot("3", ShotSize::pov, " ", CameraMove::pan), "- **3** — POV:   *(Pan)*"},
        {shot("", ShotSize::extremeCloseUp, "", CameraMove::staticShot, true), "- **** — ECU *(Static)* ★"},
        {shot("12b", ShotSize::medium, "Eyes", CameraMove::unspecified, true), "- **12b** — MS: Eyes ★"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShotListExporter::shotLine(c.shot), QString::fromUtf8(c.line)) << c.line;
}

// The setting line joins INT/EXT, time and location, and a blank part vanishes together with its
// separator. If all three are blank the line itself is left out, so the page count follows the
// heading directly.
TEST(ShotListExports, SceneSectionHeadingAndSettingLines)
{
    struct Case
    {
        const char *what;
        ShotListReportScene scene;
        QStringList lines;
    };
    // An absent number gives "Scene:" but a present, empty one gives "Scene :" with a space.
    // Blanks and tabs around the setting parts are trimmed, so " INT.\t" prints as "INT.".
    const Case cases[] = {
        {"numbered, all parts", reportScene(QStringLiteral("4"), "EXT. BEACH - DAY", "EXT.", "DAY", "BEACH"),
         {"## Scene 4: EXT. BEACH - DAY", "- **Scene**: EXT. · DAY — BEACH"}},
        {"no time of day", reportScene(std::nullopt, "INT. KITCHEN", " INT.\t", "", " KITCHEN "),
         {"## Scene: INT. KITCHEN", "- **Scene**: INT. — KITCHEN"}},
        {"time only", reportScene(QString(), "NIGHT", "", "NIGHT", "\t"), {"## Scene : NIGHT", "- **Scene**: NIGHT"}},
        {"nothing known", reportScene(std::nullopt, ".THE ROOF", " ", "\t", ""), {"## Scene: .THE ROOF", "- **Pages**: 1/8"}},
    };
    for (const Case &c : cases) {
        ShotListReport report;
        report.scenes = {c.scene};
        const QStringList lines = ShotListExporter::markdown(report, TitlePageInfo()).split(u'\n');
        // The title and summary come before the scene, so its heading is searched for and only the
        // lines from there on are compared. A missing heading gives -1, which the assertion stops
        // before it is used as a position.
        const qsizetype heading = lines.indexOf(c.lines.first());
        ASSERT_GE(heading, 0) << c.what;
        EXPECT_EQ(lines.mid(heading, c.lines.size()), c.lines) << c.what;
    }
}

TEST(ShotListExports, SummaryCountsScenesAndShots)
{
    ShotListReport report;
    report.scenes = {reportScene(QStringLiteral("1"), "INT. A", "INT.", "DAY", "A", {shot("1"), shot("2")}),
                     reportScene(QStringLiteral("2"), "INT. B", "INT.", "DAY", "B", {shot("1")})};
    // 7 + 4 = 11 eighths, written as 1 3/8 in the summary. The 4/8 of the second scene is not
    // reduced to a half.
    report.scenes[0].eighths = 7;
    report.scenes[1].eighths = 4;
    // Only the second scene has a cast, so the expected text has a cast line there and none in the
    // first section.
    report.scenes[1].cast = {QStringLiteral("ANNA"), QStringLiteral("BOB")};
    // Compares the full text, blank lines included. With shots in both scenes, the summary has no
    // line about scenes without shots.
    EXPECT_EQ(ShotListExporter::markdown(report, TitlePageInfo()),
              QStringLiteral("# Shot List\n\n"
                             "*Scene numbers are the script's #N# slug markers; scenes without a marker appear unnumbered.*\n\n"
                             "## Summary\n"
                             "- **Total scenes**: 2\n"
                             "- **Total pages**: 1 3/8 *(measured — not an estimate)*\n"
                             "- **Scenes with shots planned**: 2\n"
                             "- **Total shots**: 3\n\n"
                             "## Scene 1: INT. A\n"
                             "- **Scene**: INT. · DAY — A\n"
                             "- **Pages**: 7/8\n"
                             "- **Shots**: 2\n\n"
                             "### Shots\n"
                             "- **1** — WS\n"
                             "- **2** — WS\n\n"
                             "## Scene 2: INT. B\n"
                             "- **Scene**: INT. · DAY — B\n"
                             "- **Pages**: 4/8\n"
                             "- **Cast**: ANNA, BOB\n"
                             "- **Shots**: 1\n\n"
                             "### Shots\n"
                             "- **1** — WS\n"));

    // Emptying both scenes turns the counts round: the line for scenes without shots now appears,
    // and zero counts are still written.
    report.scenes[0].shots.clear();
    report.scenes[1].shots.clear();
    const QStringList lines = ShotListExporter::markdown(report, TitlePageInfo()).split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("- **Scenes with shots planned**: 0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("- **Scenes without shots yet**: 2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("- **Total shots**: 0")));
    // The placeholder stands once in each scene's section, hence two.
    EXPECT_EQ(lines.count(QStringLiteral("*No shots planned yet.*")), 2);
}

TEST(ShotListExports, EmptyReportHasOnlyTheHeaders)
{
    TitlePageInfo page;
    // The marks for bold and italics are stripped from title and author, so the heading reads "The
    // Farm" and the line below it "by Ida Berg".
    page.title = QStringLiteral("**The Farm**");
    page.author = QStringLiteral("_Ida_ Berg");
    EXPECT_EQ(ShotListExporter::markdown(ShotListReport::empty(), page),
              QStringLiteral("# Shot List\n### The Farm\n*by Ida Berg*\n\n*No scenes in script.*"));
    // Without a title page the title and author lines go, but the blank line after the heading
    // stays.
    EXPECT_EQ(ShotListExporter::markdown(ShotListReport::empty(), TitlePageInfo()),
              QStringLiteral("# Shot List\n\n*No scenes in script.*"));
    // An empty report still gives the thirteen column names, with no line break after them.
    EXPECT_EQ(ShotListExporter::csv(ShotListReport::empty()),
              QStringLiteral("Scene # (#N# slug),Heading,INT/EXT,Time,Location,Cast,Pages,Eighths,Shot Number,Size,Description,"
                             "Camera Move,Must-Have"));
}
