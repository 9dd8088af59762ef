// Scene lengths in eighths of a page: measurement, rounding, display and lookup by scene key.
#include "production/page_eighths.h"

#include "core/fountain_parser.h"
#include "corpus.h"
#include "production/breakdown_engine.h"
#include "production/scene_breakdown.h"

#include "core/page_geometry.h"
#include "core/pagination_engine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>


#include "generated_script.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

using Type = FountainElementType;

FountainElement heading(const QString &text, std::optional<QString> number = std::nullopt)
{
    FountainElement element(Type::sceneHeading, text);
    element.sceneNumber = std::move(number);
    return element;
}

/// An action of `lines` short lines: 12 points each.
FountainElement actionLines(int lines, Type type = Type::action)
{
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("Line %1.").arg(i);
    return FountainElement(type, text.join(u'\n'));
}

ParsedFountain script(std::vector<FountainElement> elements)
{
    ParsedFountain parsed;
    parsed.elements = std::move(elements);
    return parsed;
}

} // namespace

TEST(PageEighths, RoundsWhatTheSceneTakesOnThePageToEighthsWithAFloorOfOne)
{
    struct Case
    {
        int actionLines;   // under one line of heading and the blank line between them
        int expected;
    };
    const Case cases[] = {
        {1, 1},     // 36 points: 0.44 rounds to 0, reported as 1
        {4, 1},     // 72 points: 0.89 rounds to 1
        {8, 1},     // 120 points: 1.48
        {9, 2},     // 132 points: 1.63
        {22, 4},    // 288 points: 3.56
        {52, 8},    // 648 points: one page
        {58, 9},    // 720 points, running on to a second page: 8.89
        {0, 1},     // a heading alone
    };
    for (const Case &c : cases) {
        std::vector<FountainElement> elements;
        elements.reserve(2);
        elements.push_back(heading(QStringLiteral("INT. HALL - DAY")));
        if (c.actionLines > 0)
            elements.push_back(actionLines(c.actionLines));
        const ParsedFountain parsed = script(elements);
        EXPECT_EQ(PageEighthsCalculator::eighths(0, parsed), c.expected) << c.actionLines;
        EXPECT_EQ(PageEighthsCalculator(parsed).eighthsAt(0), c.expected) << c.actionLines;
    }
}

TEST(PageEighths, RoundsToTheNearerEighth)
{
    // One eighth is 81 points; 364 points are 4.49 eighths, 365 are 4.51.
    EXPECT_EQ(PageEighthsCalculator::eighthsFromPoints(81 * 4 + 40), 4);
    EXPECT_EQ(PageEighthsCalculator::eighthsFromPoints(81 * 4 + 41), 5);
    EXPECT_EQ(PageEighthsCalculator::eighthsFromPoints(0), 1);
}

// Measured without the blank lines between blocks, a scene of many short blocks came out at
// half the page it fills, and a whole script about a quarter short of its page count.
TEST(PageEighths, CountsTheBlankLinesBetweenBlocks)
{
    std::vector<FountainElement> elements{heading(QStringLiteral("INT. HALL - DAY"))};
    for (int i = 0; i < 20; ++i)
        elements.push_back(actionLines(1));
    // 12 points of heading, then 20 times a blank line and a line: 492 points, 6.07 eighths.
    EXPECT_EQ(PageEighthsCalculator(script(elements)).eighthsAt(0), 6);
}

// A heading that does not fit with what follows it goes to the next page; the room it leaves
// at the foot of the page is part of the scene before it, as on the printed page.
TEST(PageEighths, SceneKeepsTheRoomAPageBreakLeavesBelowIt)
{
    const ParsedFountain parsed = script({
        heading(QStringLiteral("INT. ONE - DAY")), actionLines(40),   // 504 points
        heading(QStringLiteral("EXT. TWO - DAY")), actionLines(20),   // 264 points more: next page
    });
    const PageEighthsCalculator calculator(parsed);
    EXPECT_EQ(calculator.eighthsAt(0), 8);
    EXPECT_EQ(calculator.eighthsAt(2), 3);   // 264 points: 3.26 from the top of page two

    // A forced page break leaves its room to the scene it falls in.
    const ParsedFountain broken = script({
        heading(QStringLiteral("INT. ONE - DAY")), actionLines(4), FountainElement(Type::pageBreak, QString()),
        actionLines(4), heading(QStringLiteral("EXT. TWO - DAY")), actionLines(4),
    });
    const PageEighthsCalculator brokenLengths(broken);
    EXPECT_EQ(brokenLengths.eighthsAt(0), 9);   // a page, then the 48 points above TWO
    EXPECT_EQ(brokenLengths.eighthsAt(4), 1);
}

// Notes, synopses, sections and boneyard never reach the page, so they add nothing to a scene.
TEST(PageEighths, ElementsThatDoNotPrintAddNothing)
{
    const std::vector<FountainElement> printed{
        actionLines(200),   // before the first heading: no scene
        heading(QStringLiteral("INT. ONE - DAY")),
        actionLines(10),
        heading(QStringLiteral("EXT. TWO - DAY")),
        actionLines(1),
    };
    std::vector<FountainElement> annotated = printed;
    annotated.insert(annotated.begin() + 3, {actionLines(20, Type::note), actionLines(20, Type::synopsis),
                                             actionLines(18, Type::boneyard), actionLines(30, Type::section)});
    const PageEighthsCalculator plain{script(printed)};
    const PageEighthsCalculator calculator{script(annotated)};
    // 200 lines fill three pages and 456 points of a fourth. ONE takes the rest of that page
    // (marks 6 to 8), since TWO and its line do not fit below it; TWO, 36 points at the top of
    // the fifth page, rounds to no eighth and counts 1.
    EXPECT_EQ(plain.eighthsAt(1), 2);
    EXPECT_EQ(plain.eighthsAt(3), 1);
    EXPECT_EQ(calculator.eighthsAt(1), 2);
    EXPECT_EQ(calculator.eighthsAt(7), 1);
    EXPECT_EQ(calculator.sceneCount(), 2);
}

TEST(PageEighths, IndexThatIsNotAHeadingMeasuresZero)
{
    const ParsedFountain parsed = script({heading(QStringLiteral("INT. ONE - DAY")), actionLines(3)});
    const PageEighthsCalculator calculator(parsed);
    for (qsizetype index : {qsizetype(-1), qsizetype(1), qsizetype(2), qsizetype(100)}) {
        EXPECT_EQ(PageEighthsCalculator::eighths(index, parsed), 0) << index;
        EXPECT_EQ(calculator.eighthsAt(index), 0) << index;
    }
    EXPECT_EQ(PageEighthsCalculator::totalEighths({0, 1, -4, 0}, parsed), 2);
}

TEST(PageEighths, DisplaysWholePagesAndEighths)
{
    struct Case
    {
        int eighths;
        const char *text;
    };
    const Case cases[] = {
        {0, "0/8"},  {1, "1/8"},   {4, "4/8"},   {7, "7/8"},     {8, "1"},
        {9, "1 1/8"}, {13, "1 5/8"}, {16, "2"}, {20, "2 4/8"}, {-3, "-3/8"},
        {-8, "-1"},  {-9, "-1 -1/8"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageEighthsCalculator::displayString(c.eighths), QString::fromLatin1(c.text)) << c.eighths;
}

// A script often returns to the same heading; each visit must be measured from its own heading,
// not all of them from the first.
TEST(PageEighths, RepeatedHeadingIsMeasuredFromItsOwnOccurrence)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY");
    const ParsedFountain parsed = script({
        heading(kitchen), actionLines(1),                                 // 1 eighth
        heading(QStringLiteral("EXT. YARD - DAY")), actionLines(30),      // 8: to the foot of page one
        heading(kitchen), actionLines(59),                                // 9
        heading(kitchen, QStringLiteral("4")), actionLines(23),           // 4: a different scene number
        heading(kitchen), actionLines(10),                                // 2
    });
    const PageEighthsCalculator calculator(parsed);
    const std::vector<SceneBreakdown> breakdowns = BreakdownEngine::build(parsed);
    const std::vector<std::optional<int>> expected{1, 8, 9, 4, 2};
    EXPECT_EQ(calculator.eighthsForScenes(breakdowns), expected);

    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    ASSERT_EQ(keys.size(), 5);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(PageEighthsCalculator::eighthsForScene(keys[i], parsed), expected[size_t(i)]) << i;
        EXPECT_EQ(calculator.headingIndex(keys[i]), i * 2) << i;
    }
    EXPECT_EQ(PageEighthsCalculator::eighthsForHeading(kitchen, std::nullopt, parsed), 1);
    EXPECT_EQ(PageEighthsCalculator::eighthsForHeading(kitchen, std::nullopt, parsed, 2), 2);
}

TEST(PageEighths, SceneWhoseHeadingIsGoneHasNoLength)
{
    const ParsedFountain parsed = script({heading(QStringLiteral("INT. KITCHEN - DAY")), actionLines(40)});
    const PageEighthsCalculator calculator(parsed);
    struct Case
    {
        const char *what;
        SceneKey key;
    };
    const Case cases[] = {
        {"edited heading", {QStringLiteral("INT. KITCHEN - NIGHT"), std::nullopt, 0}},
        {"case differs", {QStringLiteral("int. kitchen - day"), std::nullopt, 0}},
        {"number added", {QStringLiteral("INT. KITCHEN - DAY"), QStringLiteral("1"), 0}},
        {"empty number is not absent", {QStringLiteral("INT. KITCHEN - DAY"), QString(), 0}},
        {"second visit removed", {QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 1}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(calculator.eighthsFor(c.key), std::nullopt) << c.what;
        EXPECT_EQ(PageEighthsCalculator::eighthsForScene(c.key, parsed), 1) << c.what;
    }
    EXPECT_EQ(PageEighthsCalculator::eighthsForScene({QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 0}, {}), 1);
}

TEST(PageEighths, IndexAgreesWithSceneByMeasurementOverManyScenes)
{
    // Scenes of every length, some over a page, with recurring headings.
    const ParsedFountain parsed = FountainParser::parse(testsupport::generatedScript(60));
    const PageEighthsCalculator calculator(parsed);
    const std::vector<SceneBreakdown> breakdowns = BreakdownEngine::build(parsed);
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    ASSERT_GT(keys.size(), 20);
    EXPECT_EQ(calculator.sceneCount(), keys.size());

    int total = 0;
    std::vector<qsizetype> headings;
    for (const SceneKey &key : keys) {
        const auto index = calculator.headingIndex(key);
        ASSERT_TRUE(index.has_value()) << key.heading.toStdString();
        EXPECT_EQ(parsed.elements[size_t(*index)].text, key.heading);
        EXPECT_EQ(calculator.eighthsAt(*index), PageEighthsCalculator::eighths(*index, parsed));
        EXPECT_EQ(calculator.eighthsFor(key), PageEighthsCalculator::eighthsForScene(key, parsed));
        total += calculator.eighthsAt(*index);
        headings.push_back(*index);
    }
    EXPECT_EQ(PageEighthsCalculator::totalEighths(headings, parsed), total);
}

// The lengths of all scenes are the printed pages shared out: for every script of the corpus
// they add up to its body page count, short of what comes before the first heading and the
// blank foot of the last page, and over by at most the eighth each very short scene is granted.
TEST(PageEighths, ScenesAddUpToThePrintedPagesOfEveryCorpusScript)
{
    const QStringList paths = testsupport::corpusFiles(QString(), {QStringLiteral("*.fountain")});
    ASSERT_GE(paths.size(), 20);
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const ParsedFountain parsed = FountainParser::parse(QString::fromUtf8(file.readAll()));
        const std::vector<PaginatedPage> pages =
            PaginationEngine::paginate(parsed.elements, std::nullopt, PageGeometry::standard(), false);
        const PageEighthsCalculator calculator(parsed);
        int total = 0;
        int shortScenes = 0;   // scenes that count 1 for less than half an eighth
        std::optional<qsizetype> firstHeading;
        for (size_t i = 0; i < parsed.elements.size(); ++i) {
            if (parsed.elements[i].type != Type::sceneHeading)
                continue;
            if (!firstHeading)
                firstHeading = qsizetype(i);
            total += calculator.eighthsAt(qsizetype(i));
            if (calculator.eighthsAt(qsizetype(i)) == 1)
                ++shortScenes;
        }
        if (!firstHeading)
            continue;
        // The body pages from the page the first scene starts on.
        int scenePages = 0;
        bool started = false;
        for (const PaginatedPage &page : pages) {
            for (const PaginatedItem &item : page.items)
                started = started || item.sceneIndex.has_value();
            if (started)
                ++scenePages;
        }
        const int printed = scenePages * PageEighthsCalculator::eighthsPerPage;
        EXPECT_GT(total, printed - 2 * PageEighthsCalculator::eighthsPerPage) << path.toStdString();
        EXPECT_LE(total, printed + shortScenes) << path.toStdString();
    }
}

// The window measures its scenes on the pages its caches already hold, title page and all, rather
// than paginating the script again: every scene of every corpus script measures the same either way.
TEST(PageEighths, PagesAtHandWithATitlePageMeasureAsTheScriptAlone)
{
    const QStringList paths = testsupport::corpusFiles(QString(), {QStringLiteral("*.fountain")});
    ASSERT_GE(paths.size(), 20);
    TitlePageInfo titled;
    titled.title = QStringLiteral("Pilot");
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ParsedFountain parsed = FountainParser::parse(QString::fromUtf8(file.readAll()));
        if (parsed.titlePage.isEmpty())
            parsed.titlePage = titled;
        const std::vector<PaginatedPage> pages =
            PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(), false);
        ASSERT_TRUE(pages.front().titlePage) << path.toStdString();
        const PageEighthsCalculator alone(parsed);
        const PageEighthsCalculator onPages(parsed, pages);
        EXPECT_EQ(onPages.sceneCount(), alone.sceneCount()) << path.toStdString();
        for (qsizetype i = 0; i < qsizetype(parsed.elements.size()); ++i)
            ASSERT_EQ(onPages.eighthsAt(i), alone.eighthsAt(i)) << path.toStdString() << " element " << i;
    }
}
