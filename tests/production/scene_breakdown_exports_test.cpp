// The scene breakdown exports: exact Markdown and CSV text, checked line by line on small cases
// and byte for byte against golden files for one small script.
#include "production/scene_breakdown_exporter.h"

#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/scene_breakdown_report.h"

#include "german_locale.h"
#include "golden_files.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

using tolvex::testing::readData;

/// The fixture script's breakdowns with the corrections a user would make: background, and
/// items holding a comma, a double quote and a line break.
struct Fixture
{
    // Kept beside the report because the Markdown writers also need its title page.
    ParsedFountain parsed;
    SceneBreakdownReport report;
};

// The corrections are made before the report is built, so the department lists and background
// types are gathered from the corrected items.
Fixture fixture()
{
    Fixture f;
    f.parsed = FountainParser::parse(QString::fromUtf8(readData(QStringLiteral("breakdown_fixture.fountain"))));
    std::vector<SceneBreakdown> breakdowns = BreakdownEngine::build(f.parsed);
    // The indexes below need four scenes. With another count the edits are skipped instead of
    // reading out of range, and expectGoldenOutputs() asserts the same number on the finished
    // report.
    if (breakdowns.size() == 4) {
        // append() keeps the props already found for the scene, while the assignments below
        // replace the whole list.
        breakdowns[0].elements[QStringLiteral("props")].append(QStringLiteral("Mug \"WORLD'S BEST\""));
        breakdowns[1].elements[QStringLiteral("extras")] = {QStringLiteral("Neighbours, two"),
                                                            QStringLiteral("Dog walker")};
        // The same words as the item of the scene before, apart from letter case and a leading
        // space, to show how the lists treat such near twins.
        breakdowns[2].elements[QStringLiteral("extras")] = {QStringLiteral(" neighbours, TWO")};
        breakdowns[2].elements[QStringLiteral("set_dressing")] = {QStringLiteral("Table\nand chairs")};
        breakdowns[3].cast = {QStringLiteral("PILOT")};
    }
    f.report = SceneBreakdownReportBuilder::build(breakdowns, f.parsed);
    return f;
}

// Ties a golden file's name to the writer that must reproduce it. A plain function pointer is
// enough because the lambdas capture nothing.
struct Output
{
    const char *file;
    QString (*write)(const Fixture &);
};

// The Markdown writers take the title page as well; the CSV writers get the report alone, since
// their text starts with the column row.
const Output kOutputs[] = {
    {"breakdown_sheet.md",
     [](const Fixture &f) { return SceneBreakdownExporter::breakdownSheetMarkdown(f.report, f.parsed.titlePage); }},
    {"department_pull_lists.md",
     [](const Fixture &f) {
         return SceneBreakdownExporter::departmentPullListsMarkdown(f.report, f.parsed.titlePage);
     }},
    {"background_report.md",
     [](const Fixture &f) { return SceneBreakdownExporter::backgroundReportMarkdown(f.report, f.parsed.titlePage); }},
    {"department_pull_lists.csv", [](const Fixture &f) { return SceneBreakdownExporter::departmentPullListsCSV(f.report); }},
    {"scene_breakdown.csv", [](const Fixture &f) { return SceneBreakdownExporter::sceneBreakdownCSV(f.report); }},
};

// Returns void because ASSERT_EQ can only be used in such a function. A failed assertion leaves
// this function, not the calling test. The context tells the runs apart in failure messages.
void expectGoldenOutputs(const char *context)
{
    // Built anew on each call, so when the caller has switched the locale, parsing and report
    // building run under it too, not just the writing.
    const Fixture f = fixture();
    ASSERT_EQ(f.report.scenes.size(), 4u) << context;
    for (const Output &output : kOutputs) {
        tolvex::testing::expectMatchesGolden(QString::fromLatin1(output.file), output.write(f).toUtf8(), context);
    }
}

// Sets only the heading parts. Cast, categories and length stay unset, and tests add them where
// they matter.
SceneBreakdownEntry entry(const QString &ref, const QString &heading, const QString &intExt, const QString &time,
                          const QString &location)
{
    SceneBreakdownEntry e;
    e.ref = ref;
    e.heading = heading;
    e.intExt = intExt;
    e.timeOfDay = time;
    e.location = location;
    return e;
}

TitlePageInfo titled(const QString &title, const QString &author)
{
    TitlePageInfo page;
    page.title = title;
    page.author = author;
    return page;
}

} // namespace

TEST(SceneBreakdownExports, MatchGoldenFiles)
{
    expectGoldenOutputs("C locale");
}

// The files are read by other programs: counts and lengths must not follow the user's locale.
TEST(SceneBreakdownExports, MatchGoldenFilesUnderAGermanLocale)
{
    tolvex::testing::underGermanLocale(expectGoldenOutputs);
}

// Each expected list ends in an empty string, the blank line that separates the header from what
// follows. An empty page still yields that one line.
TEST(SceneBreakdownExports, TitleHeaderDropsMarkupAndNotes)
{
    struct Case
    {
        const char *what;
        TitlePageInfo page;
        QStringList lines;
    };
    const Case cases[] = {
        {"empty page", TitlePageInfo(), {QString()}},
        {"title and author", titled(QStringLiteral("**Pilot** [[draft]]"), QStringLiteral("_Ann Lee_")),
         {QStringLiteral("### Pilot"), QStringLiteral("*by Ann Lee*"), QString()}},
        {"author only", titled(QString(), QStringLiteral("Ann")), {QStringLiteral("*by Ann*"), QString()}},
        {"blank title is not empty", titled(QStringLiteral(" "), QString()), {QStringLiteral("###  "), QString()}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SceneBreakdownExporter::titleHeader(c.page), c.lines) << c.what;
}

// The line is the scene reference, then prefix and location, then a dash and the time. Parts are
// trimmed, and a missing part takes its separator with it: no time gives "7 · EXT. YARD", no
// location gives "7 · EXT. - DAY".
TEST(SceneBreakdownExports, SceneLineJoinsTheKnownParts)
{
    struct Case
    {
        const char *what;
        QString intExt;
        std::optional<QString> location;
        QString time;
        QString line;
    };
    // The leading spaces are there to show that the fallback heading is printed untrimmed. It is
    // used when prefix and location are both blank, and the time is then left off, since the raw
    // heading may already hold it.
    const QString heading = QStringLiteral("  the raw heading - DAY");
    // Notes go before a part is judged missing: a location that is only "[[where?]]" counts as
    // none and gives "7 · EXT. - NIGHT".
    const Case cases[] = {
        {"all parts", QStringLiteral("INT."), QStringLiteral("KITCHEN"), QStringLiteral("DAY"),
         QStringLiteral("7 · INT. KITCHEN - DAY")},
        {"parts trimmed", QStringLiteral(" INT.\t"), QStringLiteral("  KITCHEN "), QStringLiteral(" DAY "),
         QStringLiteral("7 · INT. KITCHEN - DAY")},
        {"no time", QStringLiteral("EXT."), QStringLiteral("YARD"), QString(), QStringLiteral("7 · EXT. YARD")},
        {"no location", QStringLiteral("EXT."), std::nullopt, QStringLiteral("DAY"), QStringLiteral("7 · EXT. - DAY")},
        {"no prefix", QString(), QStringLiteral("THE ROOF"), QStringLiteral("NIGHT"),
         QStringLiteral("7 · THE ROOF - NIGHT")},
        {"neither prefix nor location: raw heading, no time", QStringLiteral(" "), QStringLiteral("\t"),
         QStringLiteral("DAY"), QStringLiteral("7 ·   the raw heading - DAY")},
        // What the writer noted in a heading prints no more here than on the page.
        {"a note in the location", QStringLiteral("INT."), QStringLiteral("HOUSE [[which one?]]"), QStringLiteral("DAY"),
         QStringLiteral("7 · INT. HOUSE - DAY")},
        {"a note after the time of day", QStringLiteral("INT."), QStringLiteral("HOUSE - DAY [[fix]]"), QString(),
         QStringLiteral("7 · INT. HOUSE - DAY")},
        {"a location that is only a note", QStringLiteral("EXT."), QStringLiteral("[[where?]]"), QStringLiteral("NIGHT"),
         QStringLiteral("7 · EXT. - NIGHT")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SceneBreakdownExporter::sceneLine(QStringLiteral("7"), c.intExt, c.location, c.time, heading), c.line)
            << c.what;
    }
    // The fallback heading loses its notes too, with the space in front of them, although its
    // leading spaces were kept above.
    EXPECT_EQ(SceneBreakdownExporter::sceneLine(QStringLiteral("7"), QString(), std::nullopt, QString(),
                                                QStringLiteral("THE BEACH [[check the permit]]")),
              QStringLiteral("7 · THE BEACH"))
        << "a raw heading with a note";
}

TEST(SceneBreakdownExports, EmptyReportsSayThereIsNothing)
{
    const SceneBreakdownReport empty;
    const TitlePageInfo page = titled(QStringLiteral("Pilot"), QString());
    // The title header sits between the main heading and the sentence. With an empty title page
    // only its blank line remains, so one blank line comes before the sentence either way.
    EXPECT_EQ(SceneBreakdownExporter::breakdownSheetMarkdown(empty, page),
              QStringLiteral("# Scene Breakdown Sheet\n### Pilot\n\n*No scenes to report.*"));
    EXPECT_EQ(SceneBreakdownExporter::departmentPullListsMarkdown(empty, TitlePageInfo()),
              QStringLiteral("# Department Pull Lists\n\n*No department elements to report.*"));
    EXPECT_EQ(SceneBreakdownExporter::backgroundReportMarkdown(empty, TitlePageInfo()),
              QStringLiteral("# Background / Extras Report\n\n*No background / extras called for in this script.*"));
    // An empty CSV still has its column row, with no line break after it.
    EXPECT_EQ(SceneBreakdownExporter::departmentPullListsCSV(empty), QStringLiteral("Department,Item,Scene Count,Scenes"));
    EXPECT_EQ(SceneBreakdownExporter::sceneBreakdownCSV(empty), QStringLiteral("Scene,Heading,INT/EXT,Time,Category,Item"));
}

TEST(SceneBreakdownExports, OneSceneSheetWithoutLengthOrItems)
{
    SceneBreakdownReport report;
    // The length is not set, so the sheet leaves out the Pages line altogether.
    report.scenes.push_back(entry(QStringLiteral("3"), QStringLiteral("EXT. YARD - DAY"), QStringLiteral("EXT."),
                                  QStringLiteral("DAY"), QStringLiteral("YARD")));
    EXPECT_EQ(SceneBreakdownExporter::breakdownSheetMarkdown(report, TitlePageInfo()),
              QStringLiteral("# Scene Breakdown Sheet\n\n*1 scene.*\n\n## 3 · EXT. YARD - DAY\n"));
    // A scene with neither cast nor items has no row in the scene table.
    EXPECT_EQ(SceneBreakdownExporter::sceneBreakdownCSV(report), QStringLiteral("Scene,Heading,INT/EXT,Time,Category,Item"));

    // Zero is a known length and prints as 0/8, unlike a length that is not set.
    report.scenes[0].eighths = 0;
    report.scenes.push_back(report.scenes[0]);
    // Thirteen eighths are one whole page of eight and five left over, printed as 1 5/8.
    report.scenes[1].eighths = 13;
    // The two equal headings carry no "(1 of 2)" here. These entries are filled in by hand, and
    // the marks seen in the last test come with reports made by
    // SceneBreakdownReportBuilder::build().
    EXPECT_EQ(SceneBreakdownExporter::breakdownSheetMarkdown(report, TitlePageInfo()),
              QStringLiteral("# Scene Breakdown Sheet\n\n*2 scenes.*\n\n"
                             "## 3 · EXT. YARD - DAY\n- **Pages**: 0/8\n\n"
                             "## 3 · EXT. YARD - DAY\n- **Pages**: 1 5/8\n"));
}

TEST(SceneBreakdownExports, CsvQuotesItemsHeadingsAndRefLists)
{
    SceneBreakdownReport report;
    SceneBreakdownEntry scene = entry(QStringLiteral("1"), QStringLiteral("INT. BAR, BACK ROOM - NIGHT"),
                                      QStringLiteral("INT."), QStringLiteral("NIGHT"), QStringLiteral("BAR, BACK ROOM"));
    scene.cast = {QStringLiteral("ANNA")};
    // Each item holds a different character that forces quoting: a comma, a double quote and a
    // bare carriage return.
    scene.categories.push_back({QStringLiteral("props"), QStringLiteral("Props"),
                                {QStringLiteral("glass, empty"), QStringLiteral("the \"good\" cup"),
                                 QStringLiteral("note\rcard")}});
    report.scenes.push_back(scene);
    // Filled in apart from the scenes: references 3 and 4 have no entry in this report. The
    // writers count and print the references they are given and do not look the scenes up.
    report.departments.push_back({QStringLiteral("props"), QStringLiteral("Props"),
                                  {{QStringLiteral("glass, empty"), {QStringLiteral("1"), QStringLiteral("3"),
                                                                     QStringLiteral("4")}},
                                   {QStringLiteral("line\nbreak"), {QStringLiteral("1")}}}});
    // One row per cast member or item, cast first, with the scene's columns repeated. A field is
    // quoted only when its content needs it, so INT. and ANNA stay bare, and a double quote inside
    // is doubled. No line break follows the last row.
    EXPECT_EQ(SceneBreakdownExporter::sceneBreakdownCSV(report),
              QStringLiteral("Scene,Heading,INT/EXT,Time,Category,Item\n"
                             "1,\"INT. BAR, BACK ROOM - NIGHT\",INT.,NIGHT,Cast,ANNA\n"
                             "1,\"INT. BAR, BACK ROOM - NIGHT\",INT.,NIGHT,Props,\"glass, empty\"\n"
                             "1,\"INT. BAR, BACK ROOM - NIGHT\",INT.,NIGHT,Props,\"the \"\"good\"\" cup\"\n"
                             "1,\"INT. BAR, BACK ROOM - NIGHT\",INT.,NIGHT,Props,\"note\rcard\""));
    // References are joined with a comma and a space, so a list of three has to be quoted while a
    // single 1 does not.
    EXPECT_EQ(SceneBreakdownExporter::departmentPullListsCSV(report),
              QStringLiteral("Department,Item,Scene Count,Scenes\n"
                             "Props,\"glass, empty\",3,\"1, 3, 4\"\n"
                             "Props,\"line\nbreak\",1,1"));
    // Markdown does no such quoting: the line break inside the item goes out as it is and splits
    // the bullet over two lines. The counts also switch between singular and plural, as in "3
    // scenes" and "1 scene".
    EXPECT_EQ(SceneBreakdownExporter::departmentPullListsMarkdown(report, TitlePageInfo()),
              QStringLiteral("# Department Pull Lists\n\n"
                             "*1 department with elements. Items de-duplicated case-insensitively; near-duplicates "
                             "are intentionally left for editing.*\n\n"
                             "## Props\n*2 items.*\n\n"
                             "- **glass, empty** — 3 scenes (1, 3, 4)\n"
                             "- **line\nbreak** — 1 scene (1)\n"));
}

TEST(SceneBreakdownExports, BackgroundSceneLineNeverShowsTheLocation)
{
    SceneBreakdownReport report;
    // The heading names the market, but the expected line is "3 · EXT. - DAY", made from prefix
    // and time only. The items are printed as given, so the spaces around "Shoppers" stay in the
    // list.
    report.background.scenes.push_back({QStringLiteral("3"), QStringLiteral("EXT. MARKET - DAY"),
                                        QStringLiteral("EXT."), QStringLiteral("DAY"),
                                        {QStringLiteral(" Shoppers "), QStringLiteral("Vendor")}});
    // The whole-script list is its own data: Vendor names scene 5, which is not among the scenes
    // above, and is still counted as 2 scenes.
    report.background.types = {{QStringLiteral("Shoppers"), {QStringLiteral("3")}},
                               {QStringLiteral("Vendor"), {QStringLiteral("3"), QStringLiteral("5")}}};
    EXPECT_EQ(SceneBreakdownExporter::backgroundReportMarkdown(report, TitlePageInfo()),
              QStringLiteral("# Background / Extras Report\n\n## By Scene\n\n"
                             "### 3 · EXT. - DAY\n-  Shoppers \n- Vendor\n\n"
                             "## Background Types (whole script)\n\n"
                             "- **Shoppers** — 1 scene (3)\n"
                             "- **Vendor** — 2 scenes (3, 5)"));
}

// Two scenes that repeat a heading and number printed the same sheet line and CSV rows, and an
// item needed in both was counted as needed in one scene.
TEST(SceneBreakdownExports, ScenesRepeatingAHeadingAndNumberAreToldApartAndCountedApart)
{
    SceneBreakdown kitchen;
    kitchen.heading = QStringLiteral("INT. KITCHEN - DAY");
    kitchen.sceneNumber = QStringLiteral("1");
    kitchen.intExt = QStringLiteral("INT.");
    kitchen.timeOfDay = QStringLiteral("DAY");
    kitchen.location = QStringLiteral("KITCHEN");
    kitchen.elements.insert(QStringLiteral("props"), {QStringLiteral("mug")});
    kitchen.elements.insert(QStringLiteral("extras"), {QStringLiteral("neighbours")});
    // The copy keeps the time of day, the mug and the neighbours, so both items are needed in all
    // three scenes.
    SceneBreakdown yard = kitchen;
    yard.heading = QStringLiteral("EXT. YARD - DAY");
    yard.sceneNumber = QStringLiteral("2");
    yard.intExt = QStringLiteral("EXT.");
    yard.location = QStringLiteral("YARD");
    // The yard stands between the two kitchens to show that repeats need not be adjacent and that
    // other scenes do not count towards "of 2".
    const SceneBreakdownReport report =
        SceneBreakdownReportBuilder::build({kitchen, yard, kitchen}, ParsedFountain());

    // Split into lines, so contains() compares whole lines: the mark must come last, and the
    // yard's line must have none.
    const QStringList sheet = SceneBreakdownExporter::breakdownSheetMarkdown(report, TitlePageInfo()).split(u'\n');
    EXPECT_TRUE(sheet.contains(QStringLiteral("## 1 · INT. KITCHEN - DAY (1 of 2)")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("## 2 · EXT. YARD - DAY")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("## 1 · INT. KITCHEN - DAY (2 of 2)")));
    const QString csv = SceneBreakdownExporter::sceneBreakdownCSV(report);
    // Searched for as part of the text. The comma right after the heading pins the mark's place,
    // and for the yard it rules a mark out.
    EXPECT_TRUE(csv.contains(QStringLiteral("1,INT. KITCHEN - DAY (1 of 2),INT.,DAY,Props,mug")));
    EXPECT_TRUE(csv.contains(QStringLiteral("1,INT. KITCHEN - DAY (2 of 2),INT.,DAY,Props,mug")));
    EXPECT_TRUE(csv.contains(QStringLiteral("2,EXT. YARD - DAY,EXT.,DAY,Props,mug")));

    const QStringList extras = SceneBreakdownExporter::backgroundReportMarkdown(report, TitlePageInfo()).split(u'\n');
    // The mark is added to the shortened line too, where the location cannot help to tell the
    // scenes apart.
    EXPECT_TRUE(extras.contains(QStringLiteral("### 1 · INT. - DAY (1 of 2)")));
    EXPECT_TRUE(extras.contains(QStringLiteral("### 1 · INT. - DAY (2 of 2)")));

    // In reference lists the mark follows the scene number, because "1" alone would stand for both
    // kitchens. The yard stays a plain "2", and the order is that of the script.
    const QStringList both{QStringLiteral("1 (1 of 2)"), QStringLiteral("2"), QStringLiteral("1 (2 of 2)")};
    // Props and extras both went in, yet one department comes out: the extras are gathered under
    // background instead. The size checks must hold before the first elements are read.
    ASSERT_EQ(report.departments.size(), 1u);
    ASSERT_EQ(report.departments[0].items.size(), 1u);
    EXPECT_EQ(report.departments[0].items[0].sceneRefs, both);
    ASSERT_EQ(report.background.types.size(), 1u);
    // Background types use the same marked references, so the neighbours also count as needed in
    // three scenes, not two.
    EXPECT_EQ(report.background.types[0].sceneRefs, both);
}
