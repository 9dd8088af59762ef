// The three-act map: act boundaries, beat pages and their scenes, short scripts, and the JSON form.
#include "core/structure_analyzer.h"

#include "core/decoding_error.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace tolvex;
using Anchor = StructureAnalyzer::SceneAnchor;

namespace {

// Gives StructureAnalyzer scenes with chosen start pages and a page count, then checks the
// StructureMap that comes back. anchorsOn makes the scenes, while targetPages and actSpans flatten
// the beats and acts so that one comparison covers their values, number and order. The last test
// takes a map through JSON and damages it. Scene numbers follow the order of the input, not of the
// pages, so anchorsOn({95, 1}) calls the scene on page 95 number 1.
std::vector<Anchor> anchorsOn(std::initializer_list<int> pages)
{
    std::vector<Anchor> anchors;
    int n = 1;
    for (int page : pages) {
        anchors.push_back({QString::number(n), QStringLiteral("INT. ROOM %1 - DAY").arg(n), page});
        ++n;
    }
    return anchors;
}

std::vector<int> targetPages(const StructureMap &map)
{
    std::vector<int> pages;
    for (const auto &beat : map.beats)
        pages.push_back(beat.targetPage);
    return pages;
}

// Both ends of a span belong to the act, so the next act normally starts one page after the last
// one ends.
std::vector<std::pair<int, int>> actSpans(const StructureMap &map)
{
    std::vector<std::pair<int, int>> spans;
    for (const auto &act : map.acts)
        spans.emplace_back(act.startPage, act.endPage);
    return spans;
}

} // namespace

TEST(StructureAnalyzer, HundredTwentyPages)
{
    const StructureMap map = StructureAnalyzer::analyze(anchorsOn({1, 14, 30, 61, 95}), 120);
    EXPECT_EQ(map.totalPages, 120);
    ASSERT_EQ(map.acts.size(), 3u);
    // The fields are name, first page, last page, scenes and share of the script. The scenes on
    // pages 1, 14 and 30 fall in Act I, 61 in Act II and 95 in Act III.
    const StructureMap::Act expected[] = {
        {QStringLiteral("Act I"), 1, 30, 3, 0.25},
        {QStringLiteral("Act II"), 31, 90, 1, 0.5},
        {QStringLiteral("Act III"), 91, 120, 1, 0.25},
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(map.acts[size_t(i)], expected[i]) << i;
    // Both ends count: 90 - 31 + 1.
    EXPECT_EQ(map.acts[1].pageCount(), 60);
    EXPECT_EQ(targetPages(map), (std::vector<int>{14, 30, 60, 90, 106}));
    std::vector<int> scenePages;
    for (const auto &beat : map.beats)
        scenePages.push_back(beat.sceneStartPage);
    // A beat takes the last scene that has started by its target page. For target 60 that is the
    // scene on page 30, since the next one starts on 61.
    EXPECT_EQ(scenePages, (std::vector<int>{14, 30, 30, 61, 95}));
    EXPECT_EQ(map.beats[0].name, QStringLiteral("Inciting Incident"));
    EXPECT_EQ(map.beats[0].sceneNumber, QStringLiteral("2"));
    EXPECT_EQ(map.beats[4].sceneHeading, QStringLiteral("INT. ROOM 5 - DAY"));
}

TEST(StructureAnalyzer, BoundariesRoundHalvesUpAndShortScriptsOverlap)
{
    struct Case
    {
        int pages;
        std::vector<int> targets;
        std::vector<std::pair<int, int>> acts;
        std::vector<double> fractions;
    };
    const Case cases[] = {
        {110, {13, 28, 55, 83, 97}, {{1, 28}, {29, 83}, {84, 110}}, {28 / 110.0, 55 / 110.0, 27 / 110.0}},
        {10, {1, 3, 5, 8, 9}, {{1, 3}, {4, 8}, {9, 10}}, {0.3, 0.5, 0.2}},
        {2, {1, 1, 1, 2, 2}, {{1, 1}, {2, 2}, {2, 2}}, {0.5, 0.5, 0.5}},
        {1, {1, 1, 1, 1, 1}, {{1, 1}, {1, 1}, {1, 1}}, {1.0, 1.0, 1.0}},
    };
    for (const Case &c : cases) {
        const StructureMap map = StructureAnalyzer::analyze(anchorsOn({1}), c.pages);
        EXPECT_EQ(targetPages(map), c.targets) << c.pages;
        EXPECT_EQ(actSpans(map), c.acts) << c.pages;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(map.acts[i].fractionOfWhole, c.fractions[i]) << c.pages;
    }
    // With one page every act holds every scene that starts on it.
    for (const auto &act : StructureAnalyzer::analyze(anchorsOn({1, 1}), 1).acts)
        EXPECT_EQ(act.sceneCount, 2);
}

TEST(StructureAnalyzer, ChoosesTheSceneRunningOnEachTargetPage)
{
    // Nothing has started by page 12 of 100: the earliest scene stands in.
    EXPECT_EQ(StructureAnalyzer::analyze(anchorsOn({20, 40}), 100).beats[0].sceneStartPage, 20);

    // Two scenes start on page 30: the later one in the input names the beat; both count.
    std::vector<Anchor> tied = {{QStringLiteral("7"), QStringLiteral("FIRST"), 30},
                                {QStringLiteral("8"), QStringLiteral("SECOND"), 30},
                                {QStringLiteral("1"), QStringLiteral("OPEN"), 1}};
    const StructureMap map = StructureAnalyzer::analyze(tied, 120);
    // This holds only while scenes on the same page keep their input order, so any sort by page
    // has to be stable.
    EXPECT_EQ(map.beats[1].sceneHeading, QStringLiteral("SECOND"));
    EXPECT_EQ(map.acts[0].sceneCount, 3);

    // Out of order input gives the map of the sorted input.
    EXPECT_EQ(StructureAnalyzer::analyze(anchorsOn({95, 1, 61, 14, 30}), 120).acts,
              StructureAnalyzer::analyze(anchorsOn({1, 14, 30, 61, 95}), 120).acts);

    // A scene before page 1 may be chosen by a beat but counts in no act.
    const StructureMap early = StructureAnalyzer::analyze(anchorsOn({0, 50}), 100);
    // The first target is page 12, and the scene on page 0 is the last one started by then.
    EXPECT_EQ(early.beats[0].sceneStartPage, 0);
    EXPECT_EQ(early.acts[0].sceneCount + early.acts[1].sceneCount + early.acts[2].sceneCount, 1);
}

TEST(StructureAnalyzer, NoPagesOrNoScenesGiveAnEmptyMap)
{
    const std::pair<std::vector<Anchor>, int> cases[] = {
        {anchorsOn({1}), 0}, {anchorsOn({1}), -4}, {{}, 50}};
    for (const auto &[anchors, pages] : cases) {
        const StructureMap map = StructureAnalyzer::analyze(anchors, pages);
        // A negative page count becomes 0, while 50 pages without scenes still report 50.
        EXPECT_EQ(map.totalPages, std::max(pages, 0));
        EXPECT_TRUE(map.beats.empty());
        EXPECT_TRUE(map.acts.empty());
    }
}

TEST(StructureMap, RoundTripsThroughJsonAndDecodesStrictly)
{
    const StructureMap map = StructureAnalyzer::analyze(anchorsOn({1, 14, 30, 61, 95}), 120);
    EXPECT_EQ(StructureMap::fromJson(map.toJson()), map);

    QJsonObject noActs = map.toJson();
    noActs.remove(QStringLiteral("acts"));
    // A missing key is an error and is not read as an empty list.
    EXPECT_THROW((void)StructureMap::fromJson(noActs), DecodingError);

    QJsonObject badBeat = map.toJson();
    // toArray and toObject return copies, so each changed level has to be put back into the one
    // above. Otherwise badBeat would stay valid and nothing would be thrown.
    QJsonArray beats = badBeat.value(QStringLiteral("beats")).toArray();
    QJsonObject first = beats[0].toObject();
    // The value is right but the type is not: a string must not be converted to a number.
    first.insert(QStringLiteral("targetPage"), QStringLiteral("14"));
    beats[0] = first;
    badBeat.insert(QStringLiteral("beats"), beats);
    EXPECT_THROW((void)StructureMap::fromJson(badBeat), DecodingError);
}
