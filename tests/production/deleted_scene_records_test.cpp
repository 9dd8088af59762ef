// What is kept for deleted scenes: how it is listed and described, and how reattaching it to a
// scene or discarding it leaves the other records alone.
#include "production/deleted_scene_records.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::DeletedSceneRecords;

namespace {

const SceneKey gone{QStringLiteral("INT. KITCHEN - DAY"), QStringLiteral("4"), -1};
const SceneKey alsoGone{QStringLiteral("EXT. YARD - DAY"), std::nullopt, -1};
const SceneKey hall{QStringLiteral("INT. HALL - NIGHT"), std::nullopt, 0};
const SceneKey yard{QStringLiteral("EXT. YARD - DAY"), std::nullopt, 0};

Shot shot(const char *number, const char *description, ShotSize size = ShotSize::wide)
{
    Shot s;
    s.number = QString::fromUtf8(number);
    s.description = QString::fromUtf8(description);
    s.size = size;
    return s;
}

BreakdownOverrideData correction(std::optional<QStringList> cast, std::optional<BreakdownElements> elements = {})
{
    return {std::move(cast), std::move(elements)};
}

/// What a reattach gives a scene on top of what the script says.
BreakdownOverrideData added(QStringList cast, BreakdownElements elements)
{
    BreakdownOverrideData data;
    data.addedCast = std::move(cast);
    data.addedElements = std::move(elements);
    return data;
}

Records records()
{
    Records r;
    r.overrides.insert(gone, correction(QStringList{"ANNA", "DOG"}, BreakdownElements{{"props", {"knife"}}, {"wardrobe", {}}}));
    r.overrides.insert(hall, correction(QStringList{"BOB"}, BreakdownElements{{"props", {"lamp"}}, {"vehicles", {"van"}}}));
    r.shots = r.shots.setShots(gone, {shot("2A", "Anna at the door", ShotSize::closeUp)});
    r.shots = r.shots.setShots(alsoGone, {shot("1", ""), shot("", "Pan")});
    r.shots = r.shots.setShots(hall, {shot("1", "Wide of the hall")});
    return r;
}

} // namespace

TEST(DeletedSceneRecords, ListsAndDescribesWhatIsKept)
{
    const Records r = records();
    const std::vector<Kept> list = kept(r.overrides, r.shots);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].key, alsoGone);
    EXPECT_EQ(list[1].key, gone);
    EXPECT_EQ(list[0].summaryLine(), "EXT. YARD - DAY (deleted): 2 shots");
    EXPECT_EQ(list[1].summaryLine(), "4 INT. KITCHEN - DAY (deleted): breakdown correction, 1 shot");
    EXPECT_EQ(list[1].details(), (QStringList{"Cast: ANNA, DOG", "Props: knife", "Wardrobe: (none)", "Shot 2A: CU, Anna at the door"}));
    EXPECT_EQ(list[0].details(), (QStringList{"Shot 1: WS", "Shot: WS, Pan"}));

    // A scene whose correction only took names or items out showed an empty card: what was
    // taken out is what it keeps, and the card says so.
    BreakdownOverrideData takenOut;
    takenOut.removedCast = QStringList{"CHARLES"};
    BreakdownOverrideData both = takenOut;
    both.addedCast = QStringList{"DOG"};
    both.removedElements = BreakdownElements{{"props", {"knife", "cup"}}};
    struct Case
    {
        const char *what;
        BreakdownOverrideData correction;
        QStringList details;
    };
    const Case cases[] = {
        {"a name taken out, nothing else", takenOut, {"Cast taken out: CHARLES"}},
        {"a name added, another and two props taken out", both,
         {"Cast: DOG", "Cast taken out: CHARLES", "Props taken out: knife, cup"}},
    };
    for (const Case &c : cases) {
        const std::vector<Kept> one = kept({{gone, c.correction}}, {});
        ASSERT_EQ(one.size(), 1u) << c.what;
        EXPECT_EQ(one[0].details(), c.details) << c.what;
    }

    // An empty shot entry read from a file holds nothing.
    ShotList empty;
    empty.entriesByScene.insert(gone, {});
    EXPECT_TRUE(kept({}, empty).empty());
}

SceneBreakdown shown(QStringList cast, BreakdownElements elements = {})
{
    SceneBreakdown scene;
    scene.cast = std::move(cast);
    scene.elements = std::move(elements);
    return scene;
}

// Reattaching once replaced the chosen scene's lists with the kept ones: BOB, who speaks in
// the scene, left its cast and every paper. What was kept is added to what the scene has.
TEST(DeletedSceneRecords, ReattachAddsToTheScenesOwnListsAndDiscardLetsGo)
{
    const Records before = records();
    // The hall as the Breakdown shows it: BOB speaks, its correction's lamp and van applied.
    const SceneBreakdown hallShown = shown({"BOB"}, {{"props", {"lamp"}}, {"vehicles", {"van"}}, {"wardrobe", {}}});
    const SceneBreakdown yardShown = shown({"BEN"}, {{"props", {}}, {"wardrobe", {"apron"}}});
    struct Case
    {
        const char *name;
        Records result;
        std::optional<BreakdownOverrideData> hall;
        std::optional<BreakdownOverrideData> yard;
        QStringList hallShots;
        QStringList yardShots;
        qsizetype keptLeft;
    };
    const Case cases[] = {
        {"onto a corrected scene: kept items follow its own, an empty kept list adds nothing, shots follow",
         reattach(before, gone, hall, hallShown),
         correction(QStringList{"BOB", "ANNA", "DOG"}, BreakdownElements{{"props", {"lamp", "knife"}}, {"vehicles", {"van"}}}),
         std::nullopt, {"1", "2A"}, {}, 1},
        // Once pinned whole (BEN, ANNA, DOG): CARL written into the yard later never reached it.
        {"onto a scene the script alone made: the kept items are added, its lists follow the script",
         reattach(before, gone, yard, yardShown), before.overrides.value(hall),
         added({"ANNA", "DOG"}, {{"props", {"knife"}}}), {"1"}, {"2A"}, 1},
        {"onto a scene that has it all already: nothing is pinned",
         reattach(before, gone, yard, shown({"DOG", "ANNA"}, {{"props", {"knife"}}})), before.overrides.value(hall),
         std::nullopt, {"1"}, {"2A"}, 1},
        {"shots alone onto a scene without records", reattach(before, alsoGone, yard, yardShown),
         before.overrides.value(hall), std::nullopt, {"1"}, {"1", ""}, 1},
        {"discarded", discard(before, gone), before.overrides.value(hall), std::nullopt, {"1"}, {}, 1},
        {"a scene of the script is no kept record to discard", discard(before, hall), before.overrides.value(hall),
         std::nullopt, {"1"}, {}, 2},
        {"nothing is reattached to a deleted scene", reattach(before, gone, alsoGone, yardShown),
         before.overrides.value(hall), std::nullopt, {"1"}, {}, 2},
    };
    const auto numbers = [](const QList<Shot> &shots) {
        QStringList result;
        for (const Shot &s : shots)
            result << s.number;
        return result;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.overrides.contains(hall) ? std::optional(c.result.overrides.value(hall)) : std::nullopt, c.hall);
        EXPECT_EQ(c.result.overrides.contains(yard) ? std::optional(c.result.overrides.value(yard)) : std::nullopt, c.yard);
        EXPECT_EQ(numbers(c.result.shots.shotsForScene(hall)), c.hallShots);
        EXPECT_EQ(numbers(c.result.shots.shotsForScene(yard)), c.yardShots);
        EXPECT_EQ(qsizetype(kept(c.result.overrides, c.result.shots).size()), c.keptLeft);
    }
    // Given again by a reattach, a name or an item the writer took out of the scene is taken out
    // no more; what else they took out stays out.
    Records takenOut = before;
    BreakdownOverrideData yardTakenOut;
    yardTakenOut.removedCast = QStringList{"DOG", "BEN"};
    yardTakenOut.removedElements = BreakdownElements{{"props", {"knife"}}};
    takenOut.overrides.insert(yard, yardTakenOut);
    const BreakdownOverrideData given = reattach(takenOut, gone, yard, shown({}, {{"props", {}}})).overrides.value(yard);
    EXPECT_EQ(given.addedCast, (QStringList{"ANNA", "DOG"}));
    EXPECT_EQ(given.removedCast, QStringList{"BEN"});
    EXPECT_EQ(given.removedElements, std::nullopt);
    EXPECT_EQ(given.appliedTo(shown({"BEN", "DOG"}, {{"props", {"knife"}}})).cast, (QStringList{"DOG", "ANNA"}));

    // The yard as the script later has it, CARL written in: he is in its cast beside the added.
    const BreakdownOverrideData yardAdded = reattach(before, gone, yard, yardShown).overrides.value(yard);
    EXPECT_EQ(yardAdded.appliedTo(shown({"BEN", "CARL"}, {{"props", {"tray"}}})).cast,
              (QStringList{"BEN", "CARL", "ANNA", "DOG"}));
    EXPECT_EQ(yardAdded.appliedTo(shown({"BEN", "CARL"}, {{"props", {"tray"}}})).elements.value("props"),
              (QStringList{"tray", "knife"}));
    // What was added to a scene is kept again when that scene is cut in turn.
    Records twice = reattach(before, gone, yard, yardShown);
    twice.overrides.insert(alsoGone, twice.overrides.take(yard));
    const std::vector<Kept> keptTwice = kept(twice.overrides, {});
    ASSERT_EQ(keptTwice.size(), 1u);
    EXPECT_EQ(keptTwice[0].details(), (QStringList{"Cast: ANNA, DOG", "Props: knife"}));
    EXPECT_EQ(reattach(twice, alsoGone, hall, hallShown).overrides.value(hall).cast, (QStringList{"BOB", "ANNA", "DOG"}));

    EXPECT_EQ(reattach(before, gone, hall, hallShown).shots.shotsForScene(hall).last(),
              before.shots.shotsForScene(gone).first())
        << "a reattached shot keeps its id, number and description";
}
