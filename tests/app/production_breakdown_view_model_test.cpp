// The breakdown list state: which scenes pass the filter, by what, and when observers hear of it.
#include "app/production/breakdown_view_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Everything but the heading defaults to empty, so a case fills in only the fields whose matching
// it checks.
SceneBreakdown scene(const QString &heading, const QStringList &cast = {}, const BreakdownElements &elements = {},
                     const QString &location = {}, const QString &timeOfDay = {})
{
    SceneBreakdown breakdown;
    breakdown.heading = heading;
    breakdown.cast = cast;
    breakdown.elements = elements;
    breakdown.location = location;
    breakdown.timeOfDay = timeOfDay;
    return breakdown;
}

// Keeps the order of the result, so comparing with an expected list checks the order of the kept
// scenes as well as which ones were kept.
std::vector<int> positions(const std::vector<FilteredScene> &scenes)
{
    std::vector<int> result;
    for (const FilteredScene &entry : scenes)
        result.push_back(entry.index);
    return result;
}

// Each word searched for sits in one known place. GARDEN SHED and DUSK appear only in the yard's
// location and time of day, so a hit on them could come from nowhere else. The yard's empty props
// list gives the category id with no item under it. The list is built on the first call and shared
// afterwards.
const std::vector<SceneBreakdown> &sampleScenes()
{
    static const std::vector<SceneBreakdown> scenes{
        scene(u"INT. KITCHEN - DAY"_qs, {u"Mara"_qs}, {{u"props"_qs, {u"Kettle"_qs}}}),
        scene(u"EXT. YARD - NIGHT"_qs, {u"Old Tom"_qs}, {{u"props"_qs, {}}, {u"vehicles"_qs, {u"Tractor"_qs}}},
              u"GARDEN SHED"_qs, u"DUSK"_qs),
        scene(u"INT. ATTIC - DAY"_qs, {}, {{u"set_dressing"_qs, {u"Props trunk"_qs}}}),
    };
    return scenes;
}

struct FilterCase
{
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters and digits, as GoogleTest requires.
    const char *name;
    QString filter;
    // Positions in the full sample list, not in the filtered one: "attic" leaves one scene, and
    // its position is still 2, not 0. An empty list means that no scene matches.
    std::vector<int> expected;
};

class BreakdownFilterTest : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(BreakdownFilterTest, KeepsMatchingScenesWithTheirFullListPositions)
{
    BreakdownViewModel model;
    model.setFilter(GetParam().filter);
    EXPECT_EQ(positions(model.filteredScenes(sampleScenes())), GetParam().expected);
}

// A filter of nothing but white space keeps all three scenes. " kitchen" finds "INT. KITCHEN -
// DAY" whether or not the filter is trimmed, since the heading has a space there; only the case
// with two spaces tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakdownFilterTest,
    ::testing::Values(
        FilterCase{"Empty", u""_qs, {0, 1, 2}},
        FilterCase{"OnlySpacesAndTabs", u"  \t "_qs, {0, 1, 2}},
        FilterCase{"NoBreakSpaceIsBlankToo", u"\u00a0\u2003"_qs, {0, 1, 2}},
        FilterCase{"HeadingWord", u"kitchen"_qs, {0}},
        FilterCase{"WordAfterOneSpace", u" kitchen"_qs, {0}},
        // The typed spaces stay in the needle, and the heading has only one before the word.
        FilterCase{"TwoLeadingSpacesKeptInNeedle", u"  kitchen"_qs, {}},
        FilterCase{"CapitalsMatchMixedCaseCast", u"OLD TOM"_qs, {1}},
        FilterCase{"ElementItem", u"tract"_qs, {1}},
        // A category id is no item: only the attic's "Props trunk" holds the word.
        FilterCase{"CategoryIdIsNotSearched", u"props"_qs, {2}},
        FilterCase{"LocationAloneDoesNotMatch", u"garden"_qs, {}},
        FilterCase{"TimeOfDayAloneDoesNotMatch", u"dusk"_qs, {}},
        FilterCase{"OnlyTheLastScene", u"attic"_qs, {2}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BreakdownViewModelTest, EmptyListGivesNothingWhateverTheFilter)
{
    BreakdownViewModel model;
    // A blank filter takes every scene and "x" has to search, so the empty list is tried both
    // ways.
    EXPECT_TRUE(model.filteredScenes({}).empty());
    model.setFilter(u"x"_qs);
    EXPECT_TRUE(model.filteredScenes({}).empty());
}

TEST(BreakdownViewModelTest, KeptPairCarriesTheSceneItself)
{
    BreakdownViewModel model;
    model.setFilter(u"attic"_qs);
    const auto kept = model.filteredScenes(sampleScenes());
    // Stops the test here on a wrong count, because the lines below read the first element.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].breakdown, sampleScenes()[2]);
    EXPECT_EQ(kept[0].index, 2);
}

// A new window's breakdown lists every scene and has the first one open.
TEST(BreakdownViewModelTest, ANewListShowsEverySceneWithTheFirstOpen)
{
    BreakdownViewModel model;
    EXPECT_EQ(positions(model.filteredScenes(sampleScenes())), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(model.expandedScenes(), std::set<int>{0});
    // The first scene stays the open one only until it is closed: it is a row like the others.
    model.toggleExpanded(0);
    EXPECT_TRUE(model.expandedScenes().empty());
}

TEST(BreakdownViewModelTest, ToggleAddsThenRemovesAndAlwaysNotifies)
{
    BreakdownViewModel model;
    QSignalSpy spy(&model, &BreakdownViewModel::expandedScenesChanged);
    model.toggleExpanded(3);
    // Position 0 is open from the start, so toggling 3 gives two entries. The model has been given
    // no scenes at this point, and it takes the position all the same.
    EXPECT_EQ(model.expandedScenes(), (std::set<int>{0, 3}));
    model.toggleExpanded(3);
    EXPECT_EQ(model.expandedScenes(), std::set<int>{0});
    // One signal for each toggle, even though the set ends as it began.
    EXPECT_EQ(spy.count(), 2);
}

TEST(BreakdownViewModelTest, SettersNotifyOnlyOnARealChange)
{
    BreakdownViewModel model;
    QSignalSpy expandedSpy(&model, &BreakdownViewModel::expandedScenesChanged);
    QSignalSpy filterSpy(&model, &BreakdownViewModel::filterChanged);

    // A new model already holds {0} and an empty filter, and a null QString compares equal to an
    // empty one, so neither call changes anything.
    model.setExpandedScenes({0});
    model.setFilter(QString());
    EXPECT_EQ(expandedSpy.count(), 0);
    EXPECT_EQ(filterSpy.count(), 0);

    // Going from {0} to the empty set is a real change. Of the two "kettle" calls only the first
    // is, so each spy ends at one.
    model.setExpandedScenes({});
    model.setFilter(u"kettle"_qs);
    model.setFilter(u"kettle"_qs);
    EXPECT_EQ(expandedSpy.count(), 1);
    EXPECT_EQ(filterSpy.count(), 1);
    EXPECT_TRUE(model.expandedScenes().empty());
}

} // namespace
} // namespace tolvex
