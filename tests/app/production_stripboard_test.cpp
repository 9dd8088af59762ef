// The stripboard: strip colours by class, numbering from the full list, the filter, the totals and
// the legend switch.
#include "app/production/stripboard_view.h"

#include "production/breakdown_engine.h"
#include "production/page_eighths.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Builds a stripboard from a short parsed script and reads it back through its strips, cell texts
// and labels. The fixture parses the text, has the breakdown engine turn it into scenes and gives
// the view both. Tests then type in the filter or click the legend button and compare the strips
// shown with the full measured list. The five scenes are chosen so that each gets a different
// strip class, and their order fixes the numbers 1 to 5 that the tests expect.
const QString script = u"INT. KITCHEN - DAY\n\nMARA\nTea?\n\nTOM\nPlease.\n\n"
                       "EXT. YARD - NIGHT\n\nDogs bark.\n\n"
                       "INT./EXT. CAR - DUSK\n\nANNA\nDrive.\n\n"
                       "EXT. FIELD - NIGHTFALL\n\nCrows.\n\n"
                       ".BASEMENT - NIGHT\n\nDark.\n"_qs;

// Each test gets a fresh view on the five scenes, already shown, because the legend's isVisible()
// is true only inside a visible parent.
class StripboardTest : public ::testing::Test
{
protected:
    StripboardTest()
    {
        const ParsedFountain parsed = FountainParser::parse(script);
        view = std::make_unique<StripboardView>(BreakdownEngine::build(parsed), parsed);
        view->resize(900, 600);
        view->show();
    }
    QString subtitle() const { return view->findChild<QLabel *>(u"subtitle"_qs)->text(); }
    // Takes the first cell of each strip, its number, so a filter result can be compared as a
    // short list in display order.
    QStringList numbersShown() const
    {
        QStringList numbers;
        for (const StripItem &strip : view->shownStrips())
            numbers << StripboardView::cellTexts(strip).first();
        return numbers;
    }

    std::unique_ptr<StripboardView> view;
};

TEST_F(StripboardTest, ClassesFollowInteriorFirstAndWholeNightWords)
{
    std::vector<StripColorType> types;
    for (const StripItem &strip : view->measured())
        types.push_back(strip.stripType);
    // Stops here if the count is off, as the lines below index the vector directly.
    ASSERT_EQ(types.size(), 5u);
    EXPECT_EQ(types[0], StripColorType::dayInt);
    EXPECT_EQ(types[1], StripColorType::nightExt);
    EXPECT_EQ(types[2], StripColorType::nightInt);   // INT./EXT. counts as interior, dusk as night
    EXPECT_EQ(types[3], StripColorType::dayExt);     // nightfall is not the word night
    EXPECT_EQ(types[4], StripColorType::other);      // neither interior nor exterior, even at night
}

TEST_F(StripboardTest, RowCellsShowNumberHeadingAndCounts)
{
    ASSERT_EQ(view->shownStrips().size(), 5u);
    const QStringList first = StripboardView::cellTexts(view->shownStrips()[0]);
    EXPECT_EQ(first[0], u"1"_qs);
    EXPECT_EQ(first[1], u"INT. KITCHEN - DAY"_qs);
    EXPECT_EQ(first[2], u"INT."_qs);
    EXPECT_EQ(first[3], u"DAY"_qs);
    // The kitchen scene has two speakers, MARA and TOM, with one line each. Cell 4 is not checked.
    EXPECT_EQ(first[5], u"2"_qs);
}

TEST_F(StripboardTest, FilterKeepsFullListNumbersAndRecountsTheTotal)
{
    // The expected total is summed from the view's own measurements, so the test does not depend
    // on how long each scene comes out.
    int all = 0;
    for (const StripItem &strip : view->measured())
        all += strip.eighths;
    EXPECT_EQ(subtitle(), u"5 scenes \u00B7 "_qs + PageEighthsCalculator::displayString(all) + u" pages"_qs);

    // Remembers where the measured strips are stored; a list built anew would normally sit at
    // another address.
    const StripItem *measured = view->measured().data();
    QTest::keyClicks(view->filterField(), u"anna"_qs);
    // ANNA speaks only in the car scene, which keeps its number 3 although it is now the sole
    // strip.
    EXPECT_EQ(numbersShown(), QStringList{u"3"_qs});
    // Index 2 is scene 3, the one strip left by the filter.
    const int eighths = view->measured()[2].eighths;
    // The nouns agree separately: one strip gives "1 scene", but "page" is singular only when the
    // length is exactly one full page.
    EXPECT_EQ(subtitle(), u"1 scene \u00B7 "_qs + PageEighthsCalculator::displayString(eighths)
                              + (eighths == PageEighthsCalculator::eighthsPerPage ? u" page"_qs : u" pages"_qs));

    // Typing in the filter only shows and hides strips; none is measured again.
    view->filterField()->clear();
    EXPECT_EQ(view->measured().data(), measured);
    EXPECT_EQ(view->shownStrips().size(), 5u);
}

// A filter text and the strip numbers that should remain, in order.
struct StripFilterCase
{
    const char *name;
    QString filter;
    QStringList numbers;
};

class StripFilterTest : public StripboardTest, public ::testing::WithParamInterface<StripFilterCase>
{
};

TEST_P(StripFilterTest, MatchesHeadingCastOrLocation)
{
    view->filterField()->setText(GetParam().filter);
    EXPECT_EQ(numbersShown(), GetParam().numbers);
}

// A filter of blanks alone shows everything, yet a blank before a word counts: " yard" is found in
// "EXT. YARD". Text is matched anywhere, so "night" also finds NIGHTFALL in scene 4, though that
// scene is classed as day; scene 3 is classed as night but says DUSK, so it stays out.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripFilterTest,
    ::testing::Values(StripFilterCase{"Blank", u"  \t"_qs, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs}},
                      StripFilterCase{"CastNameAnyCase", u"ToM"_qs, {u"1"_qs}},
                      StripFilterCase{"LeadingBlankStaysInTheQuery", u" yard"_qs, {u"2"_qs}},
                      StripFilterCase{"LeadingBlankMatchesNothingWithout", u" kitchen - day x"_qs, {}},
                      StripFilterCase{"Heading", u"night"_qs, {u"2"_qs, u"4"_qs, u"5"_qs}}),
    [](const auto &info) { return std::string(info.param.name); });

// Regression: three scenes under one heading read "INT. KITCHEN - DAY" on three strips, where the
// Schedule tab and the papers tell them apart; the filter still finds them by the heading alone.
TEST(StripboardRepeatedHeadingsTest, EachScenePastTheFirstOfItsHeadingIsToldApart)
{
    const ParsedFountain parsed = FountainParser::parse(u"INT. KITCHEN - DAY\n\nTea.\n\nINT. KITCHEN - DAY\n\nToast.\n\n"
                                                        "EXT. YARD - DAY\n\nRain.\n\nINT. KITCHEN - DAY\n\nDishes.\n"_qs);
    StripboardView view(BreakdownEngine::build(parsed), parsed);
    QStringList headings;
    for (const StripItem &strip : view.shownStrips())
        headings << StripboardView::cellTexts(strip).value(1);
    // The count runs over the whole script, so the yard scene in between does not restart it, and
    // a heading used once gets no suffix.
    EXPECT_EQ(headings, (QStringList{u"INT. KITCHEN - DAY (1 of 3)"_qs, u"INT. KITCHEN - DAY (2 of 3)"_qs,
                                     u"EXT. YARD - DAY"_qs, u"INT. KITCHEN - DAY (3 of 3)"_qs}));
    // All three kitchen strips match, so the added "(1 of 3)" does not get in the way of a search
    // by heading.
    view.filterField()->setText(u"kitchen - day"_qs);
    EXPECT_EQ(view.shownStrips().size(), 3u);
}

TEST(StripboardEmptyTest, NoScenesShowsZeroTotals)
{
    StripboardView view({}, ParsedFountain{});
    // With nothing to add up, the length still reads as a fraction, 0/8, and both nouns are
    // plural.
    EXPECT_EQ(view.findChild<QLabel *>(u"subtitle"_qs)->text(), u"0 scenes \u00B7 0/8 pages"_qs);
    EXPECT_TRUE(view.shownStrips().empty());
}

TEST(StripboardEmptyTest, MissingHeadingCountsOneEighth)
{
    // A breakdown whose heading does not occur in the parsed script, so there is no text to
    // measure it by.
    SceneBreakdown gone;
    gone.heading = u"INT. NOWHERE - DAY"_qs;
    StripboardView view({gone}, FountainParser::parse(u"INT. ELSEWHERE - DAY\n\nText.\n"_qs));
    ASSERT_EQ(view.measured().size(), 1u);
    // The strip is kept and given the least length, one eighth, instead of zero or being dropped.
    EXPECT_EQ(view.measured()[0].eighths, 1);
}

TEST_F(StripboardTest, LegendButtonHidesAndShowsTheLegend)
{
    EXPECT_TRUE(view->legend()->isVisible());
    QTest::mouseClick(view->legendButton(), Qt::LeftButton);
    EXPECT_FALSE(view->legend()->isVisible());
    // The button names what the next click will do, so it says Show while the legend is hidden.
    EXPECT_EQ(view->legendButton()->text(), u"Show Legend"_qs);
    QTest::mouseClick(view->legendButton(), Qt::LeftButton);
    EXPECT_TRUE(view->legend()->isVisible());
    EXPECT_EQ(view->legendButton()->text(), u"Hide Legend"_qs);
}

TEST(StripColorsTest, FixedColoursIgnoreTheTheme)
{
    // name() compares the colours as #rrggbb, so differences too small for eight bits per channel
    // do not matter.
    EXPECT_EQ(stripFillColor(StripColorType::dayExt).name(), QColor::fromRgbF(1.0f, 0.96f, 0.72f).name());
    EXPECT_EQ(stripFillColor(StripColorType::other).name(), QColor::fromRgbF(0.83f, 0.83f, 0.83f).name());
    StripboardView warm({}, ParsedFountain{}, AppTheme::warm);
    // The column header does follow the theme, unlike the strip fills, which are looked up by
    // class alone.
    EXPECT_EQ(warm.columnHeaderColor(), ThemeColors::warmCardFill());
}

} // namespace
} // namespace tolvex
