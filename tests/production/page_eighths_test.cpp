// Scene lengths in eighths of a page: measurement, rounding, display and lookup by scene key.
#include "production/page_eighths.h"

#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/scene_breakdown.h"

#include <QFile>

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

TEST(PageEighths, RoundsMeasuredPointsToEighthsWithAFloorOfOne)
{
    struct Case
    {
        int actionLines;   // plus one line of heading
        int expected;
    };
    const Case cases[] = {
        {1, 1},     // 24 points: 0.30 rounds to 0, reported as 1
        {5, 1},     // 72 points: 0.89 rounds to 1
        {9, 1},     // 120 points: 1.48
        {10, 2},    // 132 points: 1.63
        {23, 4},    // 288 points: 3.56
        {53, 8},    // 648 points: one page
        {59, 9},    // 720 points: 8.89
        {0, 1},     // a heading alone
    };
    for (const Case &c : cases) {
        std::vector<FountainElement> elements{heading(QStringLiteral("INT. HALL - DAY"))};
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

TEST(PageEighths, SceneRunsToNextHeadingAndCountsUnprintedElements)
{
    const ParsedFountain parsed = script({
        actionLines(200),   // before the first heading: no scene
        heading(QStringLiteral("INT. ONE - DAY")),
        actionLines(20, Type::note),
        actionLines(20, Type::synopsis),
        actionLines(18, Type::boneyard),
        heading(QStringLiteral("EXT. TWO - DAY")),
        actionLines(1),
    });
    // 12 + 58 lines * 12 = 708 points = 8.74 eighths.
    EXPECT_EQ(PageEighthsCalculator::eighths(1, parsed), 9);
    EXPECT_EQ(PageEighthsCalculator::eighths(5, parsed), 1);
    const PageEighthsCalculator calculator(parsed);
    EXPECT_EQ(calculator.eighthsAt(1), 9);
    EXPECT_EQ(calculator.eighthsAt(5), 1);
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
        heading(QStringLiteral("EXT. YARD - DAY")), actionLines(30),      // 5
        heading(kitchen), actionLines(59),                                // 9
        heading(kitchen, QStringLiteral("4")), actionLines(23),           // 4: a different scene number
        heading(kitchen), actionLines(10),                                // 2
    });
    const PageEighthsCalculator calculator(parsed);
    const std::vector<SceneBreakdown> breakdowns = BreakdownEngine::build(parsed);
    const std::vector<std::optional<int>> expected{1, 5, 9, 4, 2};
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

TEST(PageEighths, IndexAgreesWithSceneByMeasurementOnARealScript)
{
    QFile file(QStringLiteral(TOLVEX_CORPUS_DIR "/long-120.fountain"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ParsedFountain parsed = FountainParser::parse(QString::fromUtf8(file.readAll()));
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
    // Blank lines between blocks are not measured, so a 120-page script sums to fewer eighths
    // than 120 pages, but not to a small fraction of them.
    EXPECT_GT(total, 60 * 8);
    EXPECT_LT(total, 120 * 8);
}
