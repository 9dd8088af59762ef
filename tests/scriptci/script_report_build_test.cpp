// Building the script report from pages: page and sheet counts, where each heading stands on its
// page, scene numbers and indexes, the runtime and the distinct locations.
#include "scriptci/script_report.h"

#include "core/fountain_parser.h"
#include "core/runtime_estimator.h"

#include "test_printers.h"

#include <QDir>
#include <QFile>
#include "corpus.h"

#include <gtest/gtest.h>

using namespace tolvex;
using Type = FountainElementType;

namespace {

FountainElement element(Type type, const QString &text)
{
    return FountainElement(type, text);
}

// The number is optional: left out, the element has no number at all, which differs from an empty
// one. The report turns it into an empty string.
FountainElement heading(const QString &text, std::optional<QString> number = std::nullopt)
{
    FountainElement e(Type::sceneHeading, text);
    e.sceneNumber = std::move(number);
    return e;
}

// Wraps the elements as the items of one page. With a first scene index, the headings are numbered
// on from it, and other items get none; without it, no item carries an index and the report has to
// count for itself.
PaginatedPage pageOf(std::vector<FountainElement> elements, std::optional<int> firstSceneIndex = std::nullopt)
{
    PaginatedPage page;
    int index = firstSceneIndex.value_or(0);
    for (FountainElement &e : elements) {
        PaginatedItem item;
        if (e.type == Type::sceneHeading && firstSceneIndex)
            item.sceneIndex = index++;
        // The element is moved out of the list here, so its type is tested before this line. The
        // list was taken by value and belongs to this function.
        item.element = std::move(e);
        page.items.push_back(std::move(item));
    }
    return page;
}

// A page that holds title information and no items. In the report it counts as a sheet but not as
// a page.
PaginatedPage titlePage()
{
    PaginatedPage page;
    TitlePageInfo info;
    info.title = QStringLiteral("Brick & Steel");
    page.titlePage = info;
    return page;
}

} // namespace

TEST(ScriptReportBuild, CountsBodyPagesAndSheets)
{
    const FountainElement opening = heading(QStringLiteral("INT. A - DAY"));
    // Sheets include the title page, pages do not: a title page with three body pages is 4 sheets
    // and 3 pages. The same heading on two pages counts as two scenes, since headings are not
    // merged by their text.
    const struct
    {
        const char *name;
        std::vector<PaginatedPage> pages;
        int pageCount;
        int sheetCount;
        size_t scenes;
    } cases[] = {
        {"no pages", {}, 0, 0, 0},
        {"only a title page", {titlePage()}, 0, 1, 0},
        {"a title page and three body pages",
         {titlePage(), pageOf({opening}), pageOf({element(Type::action, QStringLiteral("Two."))}),
          pageOf({element(Type::action, QStringLiteral("Three."))})},
         3, 4, 1},
        {"no title page", {pageOf({opening}), pageOf({opening})}, 2, 2, 2},
    };
    for (const auto &c : cases) {
        const ScriptReport report = ScriptReport::build(c.pages, {});
        EXPECT_EQ(report.pageCount, c.pageCount) << c.name;
        EXPECT_EQ(report.sheetCount, c.sheetCount) << c.name;
        EXPECT_EQ(report.sceneCount, int(c.scenes)) << c.name;
        // An ASSERT, because the checks after the loop read the first scene of the third case.
        ASSERT_EQ(report.scenes.size(), c.scenes) << c.name;
    }
    const ScriptReport report = ScriptReport::build(cases[2].pages, {});
    // Page numbers start at the first body page, so the heading is on page 1 although it stands on
    // the second sheet. The absolute position is the page plus the fraction down it, here 1 + 0.
    EXPECT_EQ(report.scenes[0].startPage, 1);
    EXPECT_EQ(report.scenes[0].yFraction, 0.0);
    EXPECT_EQ(report.scenes[0].absPosition, 1.0);
}

// The page is laid out by hand in lines of 12 points, with a blank line before a heading unless it
// comes first. The offset is then divided by 648 to give the fraction of the page: 48 points is
// about 0.074, and on page 2 the absolute position is about 2.074.
TEST(ScriptReportBuild, PlacesEachHeadingWhereThePageSetsIt)
{
    // The element has no text of its own; its speeches are in the two columns. Anna's column is
    // the taller one at three lines, Ben's has two. If the shorter were measured, the heading
    // would be expected at 60 points and not at 72.
    FountainElement dual(Type::dualDialogue, QString());
    dual.left = std::vector<FountainElement>{element(Type::character, QStringLiteral("ANNA")),
                                             element(Type::dialogue, QStringLiteral("I never said that, not once!!!"))};
    dual.right = std::vector<FountainElement>{element(Type::character, QStringLiteral("BEN")),
                                              element(Type::dialogue, QStringLiteral("No."))};
    const QString twoLines = QString(70, u'x');   // two lines of action
    const struct
    {
        const char *name;
        std::vector<FountainElement> above;
        // Distance in points from the top of the page to the heading under test. The cue case adds
        // up as action 12, blank 12, cue 12, parenthetical 12 and blank 12, so 60.
        int y;
    } cases[] = {
        {"first on the page", {}, 0},
        // 24 for the action, no gap and 12 for the dialogue, 12 before the heading.
        {"under an action and a dialogue",
         {element(Type::action, twoLines), element(Type::dialogue, QStringLiteral("Yes."))}, 48},
        {"under a cue and a parenthetical",
         {element(Type::action, QStringLiteral("A.")), element(Type::character, QStringLiteral("ANNA")),
          element(Type::parenthetical, QStringLiteral("(low)"))},
         12 + 12 + 12 + 12 + 12},
        // The block's taller column holds three lines at 209 points (cue, two of dialogue), and
        // pagination sets a blank line above it as above any speech.
        {"under a dual-dialogue block", {element(Type::action, QStringLiteral("A.")), dual}, 12 + 12 + 36 + 12},
        {"under another heading", {heading(QStringLiteral("INT. B"))}, 24},
    };
    for (const auto &c : cases) {
        std::vector<FountainElement> items = c.above;
        items.push_back(heading(QStringLiteral("INT. KITCHEN - DAY"), QStringLiteral("12A")));
        // A title page and one full body page come first, so the page under test must be reported
        // as 2, not as 3 or 1.
        const ScriptReport report = ScriptReport::build({titlePage(), pageOf({heading(QStringLiteral("INT. A"))}), pageOf(items)}, {});
        ASSERT_FALSE(report.scenes.empty()) << c.name;
        // The last scene is the one under test, as the items above it can include another heading.
        const ScriptReport::Scene &scene = report.scenes.back();
        EXPECT_EQ(scene.startPage, 2) << c.name;
        EXPECT_DOUBLE_EQ(scene.yFraction, c.y / 648.0) << c.name;
        EXPECT_DOUBLE_EQ(scene.absPosition, 2 + c.y / 648.0) << c.name;
        EXPECT_EQ(scene.number, QStringLiteral("12A")) << c.name;
    }
}

TEST(ScriptReportBuild, IndexesNumbersAndLocations)
{
    // Items without a scene index take their place in the list.
    const ScriptReport unindexed = ScriptReport::build(
        {pageOf({heading(QStringLiteral("INT. KITCHEN - DAY")), heading(QStringLiteral("int. kitchen - night"), QStringLiteral("4"))}),
         pageOf({heading(QStringLiteral("EXT. ROAD - NIGHT - LATER"))})},
        {});
    ASSERT_EQ(unindexed.scenes.size(), 3u);
    EXPECT_EQ(unindexed.scenes[0].index, 0);
    // Counting goes on across pages: the only heading of the second page is the third of the
    // script and gets index 2.
    EXPECT_EQ(unindexed.scenes[2].index, 2);
    EXPECT_EQ(unindexed.scenes[0].number, QString());
    EXPECT_EQ(unindexed.scenes[1].number, QStringLiteral("4"));
    // The heading keeps its spelling, while the location count ignores case, so the two kitchens
    // are one location.
    EXPECT_EQ(unindexed.scenes[1].heading, QStringLiteral("int. kitchen - night"));
    EXPECT_EQ(unindexed.locationCount, 2);   // KITCHEN and ROAD - NIGHT

    const ScriptReport indexed = ScriptReport::build({pageOf({heading(QStringLiteral("INT. A"))}, 7)}, {});
    // An index already on the item is taken as it is and not replaced by the place in the list,
    // which would be 0.
    EXPECT_EQ(indexed.scenes.at(0).index, 7);
}

TEST(ScriptReportBuild, TakesTheRuntimeFromTheElementsAndBodyPages)
{
    const std::vector<FountainElement> talk = {element(Type::dialogue, QStringLiteral("word ").repeated(7000).trimmed()),
                                               element(Type::action, QStringLiteral("word ").repeated(8750).trimmed())};
    // The pages hold a single heading, yet the runtime is well over an hour: when elements are
    // given, they decide and the page count does not. The band writes the low and high minutes as
    // hours, 78 as 1h 18m and 100 as 1h 40m.
    const ScriptReport report = ScriptReport::build({titlePage(), pageOf({heading(QStringLiteral("INT. A"))})}, talk);
    EXPECT_EQ(report.runtimeLow, 78);
    EXPECT_EQ(report.runtimeHigh, 100);
    EXPECT_EQ(report.runtimePoint, 100);
    EXPECT_EQ(report.runtimeBand, QStringLiteral("1h 18m\u20131h 40m"));

    // Without elements the estimate is a minute per body page; the title page does not count.
    const ScriptReport pagesOnly = ScriptReport::build({titlePage(), pageOf({heading(QStringLiteral("INT. A"))}),
                                                        pageOf({heading(QStringLiteral("INT. B"))})},
                                                       {});
    // There are three sheets but two body pages, so a counted title page would show up as 3. Low
    // and high fall together here, and the band is a single value, not a range.
    EXPECT_EQ(pagesOnly.runtimePoint, 2);
    EXPECT_EQ(pagesOnly.runtimeBand, QStringLiteral("2 min"));
}

TEST(ScriptReportBuild, FromTextAgreesWithThePagesOfTheSameText)
{
    const QString fountain = QStringLiteral(
        "Title: Brick & Steel\n\n"
        "INT. KITCHEN - DAY #1#\n\nAnna pours coffee.\n\nANNA\nMorning.\n\n"
        "EXT. YARD - DAY #2#\n\nThe dog barks.\n");
    const ScriptReport fromText = ScriptReport::build(fountain, false);
    const ParsedFountain parsed = FountainParser::parse(fountain);
    // Both ways of building must agree in the whole report, so the expected values below need
    // checking on one of them only.
    EXPECT_EQ(fromText, ScriptReport::build(parsed.elements, parsed.titlePage, false));
    EXPECT_EQ(fromText.sheetCount, 2);
    EXPECT_EQ(fromText.pageCount, 1);
    ASSERT_EQ(fromText.scenes.size(), 2u);
    EXPECT_EQ(fromText.scenes[0].number, QStringLiteral("1"));
    // The tag is split off by the parser: the number is stored apart and the heading is left
    // without it.
    EXPECT_EQ(fromText.scenes[0].heading, QStringLiteral("INT. KITCHEN - DAY"));
    EXPECT_EQ(fromText.scenes[1].index, 1);
    // Heading, action, cue and dialogue, each but the dialogue after a blank line.
    EXPECT_DOUBLE_EQ(fromText.scenes[1].yFraction, (12 + 24 + 24 + 12 + 12) / 648.0);
}

TEST(ScriptReportBuild, EveryHeadingOfTheBenchmarkScriptsLiesInsideItsPage)
{
    const QStringList paths = QStringList{testsupport::corpusPath(QStringLiteral("long-120.fountain"))}
                              + testsupport::corpusFiles(QStringLiteral("fountain"), {QStringLiteral("*.fountain")});
    int checked = 0;
    for (const QString &path : paths) {
        const QString text = testsupport::corpusText(path);
        // A script that cannot be read is skipped here but not forgiven: it is missing from the
        // count, and the check after the loop fails.
        if (text.isEmpty())
            continue;
        const ParsedFountain parsed = FountainParser::parse(text);
        const ScriptReport report = ScriptReport::build(parsed.elements, parsed.titlePage, false);
        int headings = 0;
        for (const FountainElement &e : parsed.elements)
            headings += e.type == Type::sceneHeading;
        EXPECT_EQ(report.sceneCount, headings) << qPrintable(path);
        // Positions start at page 1, so 0 lies before any heading and the first comparison holds.
        double previous = 0;
        for (size_t i = 0; i < report.scenes.size(); ++i) {
            const ScriptReport::Scene &scene = report.scenes[i];
            EXPECT_EQ(scene.index, int(i)) << qPrintable(path);
            EXPECT_GE(scene.yFraction, 0.0) << qPrintable(path);
            // A fraction of 1 would be the top of the next page, so the limit itself is excluded.
            EXPECT_LT(scene.yFraction, 1.0) << qPrintable(path) << " " << qPrintable(scene.heading);
            // Strictly greater: headings follow each other down the script, and no two may share a
            // place.
            EXPECT_GT(scene.absPosition, previous) << qPrintable(path) << " " << qPrintable(scene.heading);
            previous = scene.absPosition;
        }
        ++checked;
    }
    EXPECT_EQ(checked, paths.size()) << "not every script of the corpus at " << testsupport::corpusDir().toStdString()
                                     << " was read";
}
