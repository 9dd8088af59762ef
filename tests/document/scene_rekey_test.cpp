// Pairing the scenes of two versions of a script, and the records that follow the pairs.
#include "document/scene_rekey.h"
#include "document/content_type.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <random>

namespace tolvex {
namespace {

SceneKey key(const char *heading, std::optional<QString> number = std::nullopt, qint64 occurrence = 0)
{
    return SceneKey{QString::fromUtf8(heading), std::move(number), occurrence};
}

TEST(SceneRekey, PairsScenesByHeadingInOrder)
{
    struct Case
    {
        const char *what;
        const char *before;
        const char *after;
        QHash<SceneKey, SceneKey> keys;
        QHash<QString, QString> refs;
    };
    const Case cases[] = {
        {"numbers added", "INT. A\n\nINT. B\n\nINT. A\n", "INT. A #1#\n\nINT. B #2#\n\nINT. A #3#\n",
         {{key("INT. A"), key("INT. A", "1")}, {key("INT. B"), key("INT. B", "2")},
          {key("INT. A", {}, 1), key("INT. A", "3")}},
         {}},
        {"numbers removed", "INT. A #4#\n\nINT. B #5#\n", "INT. A\n\nINT. B\n",
         {{key("INT. A", "4"), key("INT. A")}, {key("INT. B", "5"), key("INT. B")}},
         {{"4", "1"}, {"5", "2"}}},
        // Two scenes cut from the middle: the last kitchen becomes the second one.
        {"scenes cut", "INT. K\n\nEXT. Y\n\nINT. K\n\nEXT. Z\n\nINT. K\n", "INT. K\n\nEXT. Z\n\nINT. K\n",
         {{key("INT. K", {}, 2), key("INT. K", {}, 1)}},
         {{"4", "2"}, {"5", "3"}}},
        {"a scene written in front", "INT. B\n", "INT. NEW\n\nINT. B\n", {}, {{"1", "2"}}},
        {"nothing in common", "INT. A\n", "INT. B\n", {}, {}},
        {"the same script", "INT. A #1#\n", "INT. A #1#\n", {}, {}},
    };
    for (const Case &c : cases) {
        const SceneRekey::Moves moves = SceneRekey::between(SceneRekey::scenesOf(QString::fromUtf8(c.before)),
                                                            SceneRekey::scenesOf(QString::fromUtf8(c.after)));
        EXPECT_EQ(moves.keys, c.keys) << c.what;
        EXPECT_EQ(moves.registerRefs, c.refs) << c.what;
    }
}

TEST(SceneRekey, RecordsMoveTogetherAndAMovedRecordWinsItsNewKey)
{
    TolvexDocument document;
    document.text = QStringLiteral("INT. A\n\nINT. B\n");
    BreakdownOverrideData first;
    first.cast = QStringList{"ANNA"};
    BreakdownOverrideData stale;
    stale.cast = QStringList{"GHOST"};
    document.breakdownOverrides = {{key("INT. A"), first}, {key("INT. A", "1"), stale}};
    ShootDay day;
    day.sceneRefs = {key("INT. B"), key("INT. GONE"), key("INT. A")};
    document.schedule.days = {day};
    BackgroundBucket crowd;
    crowd.sceneRefs = {"2", "9"};
    document.background.buckets = {crowd};

    TolvexDocument after = document;
    after.text = QStringLiteral("INT. A #1#\n\nINT. B #2#\n");
    after = SceneRekey::following(document.text, after);
    EXPECT_EQ(after.breakdownOverrides, (BreakdownOverrides{{key("INT. A", "1"), first}}));
    EXPECT_EQ(after.schedule.days[0].sceneRefs, (QList<SceneKey>{key("INT. B", "2"), key("INT. GONE"), key("INT. A", "1")}));
    EXPECT_EQ(after.background.buckets[0].sceneRefs, (QStringList{"2", "9"})) << "numbered as they were counted";
}

QList<SceneKey> keysOf(const QList<SceneRekey::SceneText> &scenes)
{
    QList<SceneKey> keys;
    for (const SceneRekey::SceneText &scene : scenes)
        keys << scene.key;
    return keys;
}

// Two kitchens without numbers: only their order tells them apart, so an edit above the second
// must not hand its records to the first or to a newcomer.
TEST(SceneRekey, AnEditPairsScenesByWhatItLeftAlone)
{
    const QString kitchenA = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nFirst.\n\n");
    const QString kitchenB = QStringLiteral("INT. KITCHEN - DAY\n\nBEN\nSecond.\n\n");
    const QString newKitchen = QStringLiteral("INT. KITCHEN - DAY\n\nDOG\nWoof.\n\n");
    const QString yard = QStringLiteral("EXT. YARD - NIGHT\n\nANNA\nThird.\n\n");
    const SceneKey kitchen0 = key("INT. KITCHEN - DAY");
    const SceneKey kitchen1 = key("INT. KITCHEN - DAY", {}, 1);
    const SceneKey kitchen2 = key("INT. KITCHEN - DAY", {}, 2);
    struct Case
    {
        const char *what;
        QString before;
        QString after;
        QHash<SceneKey, SceneKey> keys;
        QHash<QString, QString> refs;
        QList<SceneKey> deleted;
        QList<SceneKey> added;
    };
    const Case cases[] = {
        {"a kitchen written between the two", kitchenA + kitchenB + yard, kitchenA + newKitchen + kitchenB + yard,
         {{kitchen1, kitchen2}}, {{"2", "3"}, {"3", "4"}}, {}, {kitchen1}},
        // The new scene starts with the heading of the one it is put in front of: the text
        // alone would pair the old kitchen with the new heading.
        {"a kitchen pasted in front of the second", kitchenA + yard + kitchenB, kitchenA + yard + newKitchen + kitchenB,
         {{kitchen1, kitchen2}}, {{"3", "4"}}, {}, {kitchen1}},
        {"the first kitchen deleted", kitchenA + kitchenB + yard, kitchenB + yard, {{kitchen1, kitchen0}},
         {{"1", "1 (deleted)"}, {"2", "1"}, {"3", "2"}}, {kitchen0}, {}},
        {"a yard written above the kitchens", kitchenA + kitchenB, yard + kitchenA + kitchenB, {},
         {{"1", "2"}, {"2", "3"}}, {}, {key("EXT. YARD - NIGHT")}},
        {"a heading typed over", kitchenA + yard, QStringLiteral("EXT. HALL - NIGHT\n\nANNA\nFirst.\n\n") + yard,
         {{kitchen0, key("EXT. HALL - NIGHT")}}, {}, {}, {}},
        {"a heading's end edited", kitchenA + yard, QStringLiteral("INT. KITCHEN - NIGHT\n\nANNA\nFirst.\n\n") + yard,
         {{kitchen0, key("INT. KITCHEN - NIGHT")}}, {}, {}, {}},
        {"a line of dialogue typed", kitchenA + kitchenB, kitchenA + QStringLiteral("ANNA\nMore.\n\n") + kitchenB, {}, {},
         {}, {}},
        {"a blank line taken from above a heading", kitchenA + yard,
         QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nFirst.\n") + yard, {}, {{"2", "2 (deleted)"}},
         {key("EXT. YARD - NIGHT")}, {}},
    };
    for (const Case &c : cases) {
        const SceneRekey::Moves moves =
            SceneRekey::acrossEdit(SceneRekey::scenesOf(c.before), c.before, SceneRekey::scenesOf(c.after), c.after,
                                   SceneRekey::spanBetween(c.before, c.after));
        EXPECT_EQ(moves.keys, c.keys) << c.what;
        EXPECT_EQ(moves.registerRefs, c.refs) << c.what;
        EXPECT_EQ(keysOf(moves.deleted), c.deleted) << c.what;
        EXPECT_EQ(keysOf(moves.added), c.added) << c.what;
    }
}

// The keystroke test that lets typing skip the scene search: it may answer "look" too often,
// never "nothing moved" when a heading could have changed.
TEST(SceneRekey, OnlyKeystrokesThatCannotTouchAHeadingSkipTheSceneSearch)
{
    const QString script = QStringLiteral("INT. KITCHEN - DAY\n\nAnna stirs.\n\nANNA\nHot.\n\nBen waits.\n");
    const struct
    {
        const char *what;
        QString after;
        bool alone;
    } cases[] = {
        {"a letter in dialogue", QStringLiteral("INT. KITCHEN - DAY\n\nAnna stirs.\n\nANNA\nHott.\n\nBen waits.\n"), true},
        {"a letter in the last line", QStringLiteral("INT. KITCHEN - DAY\n\nAnna stirs.\n\nANNA\nHot.\n\nBen waits!\n"), true},
        {"a letter in the heading", QStringLiteral("INT. KITCHENS - DAY\n\nAnna stirs.\n\nANNA\nHot.\n\nBen waits.\n"), false},
        {"an action line made a heading", QStringLiteral("INT. KITCHEN - DAY\n\nAnna stirs.\n\nANNA\nHot.\n\nEXT. waits.\n"), false},
        {"a line break", QStringLiteral("INT. KITCHEN - DAY\n\nAnna stirs.\n\nANNA\nHot.\n\nBen\nwaits.\n"), false},
        {"a boneyard opened", QStringLiteral("INT. KITCHEN - DAY\n\nAnna stirs.\n\nANNA\nHot./*\n\nBen waits.\n"), false},
        {"a line emptied", QStringLiteral("INT. KITCHEN - DAY\n\nAnna stirs.\n\nANNA\n\n\nBen waits.\n"), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SceneRekey::leavesHeadingsAlone(script, c.after, SceneRekey::spanBetween(script, c.after)), c.alone)
            << c.what;
    }
    const QString tight = QStringLiteral("INT. KITCHEN - DAY\nAnna stirs.\n");
    const QString edited = QStringLiteral("INT. KITCHEN - DAY\nAnna stirs!\n");
    EXPECT_FALSE(SceneRekey::leavesHeadingsAlone(tight, edited, SceneRekey::spanBetween(tight, edited)))
        << "the line under a heading";
}

// A deleted scene's records are set aside, marked, and never handed to the scene that takes
// its key; pasted back whole, the scene takes them again.
TEST(SceneRekey, DeletedScenesRecordsAreSetAsideAndComeBackWithTheirText)
{
    const QString kitchenA = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nFirst.\n\n");
    const QString kitchenB = QStringLiteral("INT. KITCHEN - DAY\n\nBEN\nSecond.\n\n");
    const QString yard = QStringLiteral("EXT. YARD - NIGHT\n\nANNA\nThird.\n\n");
    const SceneKey kitchen0 = key("INT. KITCHEN - DAY");
    const SceneKey kitchen1 = key("INT. KITCHEN - DAY", {}, 1);

    TolvexDocument document;
    document.text = kitchenA + kitchenB + yard;
    BreakdownOverrideData dog;
    dog.cast = QStringList{"ANNA", "DOG"};
    document.breakdownOverrides = {{kitchen0, dog}};
    ShootDay day;
    day.sceneRefs = {kitchen1, kitchen0};
    document.schedule.days = {day};
    ReviewComment note;
    note.sceneKey = kitchen0;
    note.body = QStringLiteral("Warmer.");
    document.comments.items = {note};
    Shot close;
    close.description = QStringLiteral("Anna's hands");
    document.shotList = document.shotList.setShots(kitchen0, {close});
    MusicCue cue;
    cue.sceneRefs = {"1", "3"};
    document.musicCues.cues = {cue};

    TolvexDocument cut = document;
    cut.text = kitchenB + yard;
    cut = SceneRekey::following(document.text, cut);
    ASSERT_EQ(cut.breakdownOverrides.size(), 1);
    const SceneKey setAside = cut.breakdownOverrides.keys().constFirst();
    EXPECT_TRUE(setAside.isOfDeletedScene());
    EXPECT_EQ(setAside.heading, kitchen0.heading);
    EXPECT_FALSE(cut.breakdownOverrides.contains(kitchen0)) << "not on the kitchen that is first now";
    EXPECT_EQ(cut.schedule.days[0].sceneRefs, (QList<SceneKey>{kitchen0, setAside}))
        << "the second kitchen's slot follows it; the deleted one's stays, marked";
    EXPECT_EQ(cut.comments.items[0].sceneKey, setAside);
    EXPECT_TRUE(cut.shotList.shotsForScene(kitchen0).isEmpty());
    EXPECT_EQ(cut.shotList.shotsForScene(setAside).size(), 1);
    EXPECT_EQ(cut.musicCues.cues[0].sceneRefs, (QStringList{"1 (deleted)", "2"}));

    TolvexDocument pasted = cut;
    pasted.text = kitchenB + yard + kitchenA;
    pasted = SceneRekey::following(cut.text, pasted);
    const SceneKey pastedKitchen = key("INT. KITCHEN - DAY", {}, 1);
    EXPECT_EQ(pasted.breakdownOverrides, (BreakdownOverrides{{pastedKitchen, dog}}));
    EXPECT_EQ(pasted.comments.items[0].sceneKey, pastedKitchen);
    EXPECT_EQ(pasted.shotList.shotsForScene(pastedKitchen).size(), 1);
    EXPECT_EQ(pasted.musicCues.cues[0].sceneRefs, (QStringList{"3", "2"})) << "the cue's link comes back too";
    EXPECT_TRUE(pasted.markedLinks.isEmpty());

    // The document keeps which links the cut marked: read back from its package, as after a
    // save and an open, the pasted scene still takes them back.
    TolvexDocument reread = TolvexDocument::read(ContentType::nativeDocument(), cut.fileNode(std::nullopt));
    ASSERT_EQ(reread.markedLinks, cut.markedLinks);
    ASSERT_EQ(reread.markedLinks.size(), 1);
    reread.text = pasted.text;
    EXPECT_EQ(SceneRekey::following(cut.text, reread).musicCues.cues[0].sceneRefs, (QStringList{"3", "2"}));

    // A link the writer took out by hand since is no longer waiting for the scene.
    TolvexDocument unlinked = cut;
    unlinked.musicCues.cues[0].sceneRefs = {"2"};
    unlinked.text = pasted.text;
    const TolvexDocument relinked = SceneRekey::following(cut.text, unlinked);
    EXPECT_EQ(relinked.musicCues.cues[0].sceneRefs, QStringList{"2"});
    EXPECT_TRUE(relinked.markedLinks.isEmpty());
}

// Replace All renames headings in many places at once: each scene is followed through its own
// edit, so none is taken for deleted and none trades records with another.
TEST(SceneRekey, ManyEditsAtOnceFollowEachScene)
{
    const QString kitchenA = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nFirst.\n\n");
    const QString yard = QStringLiteral("EXT. YARD - NIGHT\n\nANNA\nThird.\n\n");
    const QString kitchenB = QStringLiteral("INT. KITCHEN - DAY\n\nBEN\nSecond.\n");
    const QString before = kitchenA + yard + kitchenB;
    const auto galley = [](QString text) { return text.replace(QStringLiteral("KITCHEN"), QStringLiteral("GALLEY")); };
    // "KITCHEN" to "GALLEY" in a heading at `at`: the two texts share "INT. " and " - DAY".
    const auto renamed = [](qsizetype at) { return SceneRekey::Span{at + 5, 7, 6}; };
    const qsizetype second = kitchenA.size() + yard.size();
    const struct
    {
        const char *what;
        QString after;
        std::vector<SceneRekey::Span> edits;
        QHash<SceneKey, SceneKey> keys;
    } cases[] = {
        {"every kitchen renamed", galley(kitchenA) + yard + galley(kitchenB), {renamed(0), renamed(second)},
         {{key("INT. KITCHEN - DAY"), key("INT. GALLEY - DAY")},
          {key("INT. KITCHEN - DAY", {}, 1), key("INT. GALLEY - DAY", {}, 1)}}},
        {"the first renamed", galley(kitchenA) + yard + kitchenB, {renamed(0)},
         {{key("INT. KITCHEN - DAY"), key("INT. GALLEY - DAY")}, {key("INT. KITCHEN - DAY", {}, 1), key("INT. KITCHEN - DAY")}}},
        {"a heading's first word replaced", QStringLiteral("EXT. KITCHEN - DAY\n\nANNA\nFirst.\n\n") + yard + kitchenB,
         {{0, 1, 1}}, {{key("INT. KITCHEN - DAY"), key("EXT. KITCHEN - DAY")}, {key("INT. KITCHEN - DAY", {}, 1), key("INT. KITCHEN - DAY")}}},
    };
    for (const auto &c : cases) {
        const SceneRekey::Moves moves = SceneRekey::acrossEdit(SceneRekey::scenesOf(before), before,
                                                               SceneRekey::scenesOf(c.after), c.after, c.edits);
        EXPECT_EQ(moves.keys, c.keys) << c.what;
        EXPECT_TRUE(moves.deleted.isEmpty() && moves.added.isEmpty()) << c.what;
        EXPECT_TRUE(moves.registerRefs.isEmpty()) << c.what;
    }
}

// A heading line keeps its scene through edits however they are split into steps: text typed in
// front of a heading and broken off later, a heading's first word taken away and typed anew.
TEST(SceneRekey, AHeadingLineKeepsItsSceneAcrossSteps)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nHot.\n");
    const QString top = QStringLiteral("EXT. YARD - DAY\n\nBEN\nCold.\n\n");
    const SceneKey kitchenKey = key("INT. KITCHEN - DAY");
    const struct
    {
        const char *what;
        QStringList steps;   ///< the script after each step, from top + kitchen
        SceneKey finalKey;   ///< the kitchen's key at the end
        QList<SceneKey> addedAtLast;
    } cases[] = {
        {"a heading typed in front, then broken off",
         {top + QStringLiteral("INT. PANTRYINT. KITCHEN - DAY\n\nANNA\nHot.\n"),
          top + QStringLiteral("INT. PANTRY\n\nINT. KITCHEN - DAY\n\nANNA\nHot.\n")},
         kitchenKey, {key("INT. PANTRY")}},
        {"the same in one step", {top + QStringLiteral("INT. PANTRY\n\nINT. KITCHEN - DAY\n\nANNA\nHot.\n")}, kitchenKey,
         {key("INT. PANTRY")}},
        {"its first word taken away, then typed anew",
         {top + QStringLiteral(" KITCHEN - DAY\n\nANNA\nHot.\n"), top + QStringLiteral("EXT. KITCHEN - DAY\n\nANNA\nHot.\n")},
         key("EXT. KITCHEN - DAY"), {}},
        {"its first letter taken away, then put back",
         {top + QStringLiteral("NT. KITCHEN - DAY\n\nANNA\nHot.\n"), top + kitchen}, kitchenKey, {}},
    };
    for (const auto &c : cases) {
        QString text = top + kitchen;
        SceneRekey::Lines lines;
        TolvexDocument document;
        document.text = text;
        BreakdownOverrideData hot;
        hot.cast = QStringList{"ANNA", "CHEF"};
        document.breakdownOverrides = {{kitchenKey, hot}};
        SceneRekey::Moves moves;
        for (const QString &next : c.steps) {
            moves = SceneRekey::acrossEdit(SceneRekey::scenesOf(text), text, SceneRekey::scenesOf(next), next,
                                           SceneRekey::spanBetween(text, next), lines);
            document.text = next;
            document = SceneRekey::moved(std::move(document), moves);
            lines = moves.lines;
            text = next;
        }
        EXPECT_EQ(document.breakdownOverrides, (BreakdownOverrides{{c.finalKey, hot}})) << c.what;
        EXPECT_EQ(keysOf(moves.added), c.addedAtLast) << c.what;
    }
}

// Notes from a copy find their scene by its text when a scene with the same heading was written
// above it since; without the text they pair by headings in order.
TEST(SceneRekey, ACopysScenesAreKnownAgainByTheirText)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nHot.\n\n");
    const QString yard = QStringLiteral("EXT. YARD - DAY\n\nBEN\nCold.\n\n");
    const QString newer = QStringLiteral("INT. KITCHEN - DAY\n\nEVE\nNew.\n\n");
    const QString then = kitchen + yard;
    const QString now = newer + kitchen + yard;
    const std::vector<SceneRekey::SceneIdentity> thenScenes = SceneRekey::scenesOf(then);
    const QList<SceneKey> copy{thenScenes[0].key, thenScenes[1].key};
    const QHash<SceneKey, quint64> digests{{copy[0], SceneRekey::digestOf(thenScenes[0], then)},
                                           {copy[1], SceneRekey::digestOf(thenScenes[1], then)}};
    const auto keys = SceneRekey::keysSince(copy, digests, {}, SceneRekey::scenesOf(now), now);
    EXPECT_EQ(keys.value(copy[0]), key("INT. KITCHEN - DAY", {}, 1));
    EXPECT_EQ(keys.value(copy[1]), key("EXT. YARD - DAY"));
    const auto byHeadings = SceneRekey::keysSince(copy, {}, {}, SceneRekey::scenesOf(now), now);
    EXPECT_EQ(byHeadings.value(copy[0]), key("INT. KITCHEN - DAY")) << "headings alone pair in order";
}


// Regression: a copy's scene cut since went to a scene written since under its heading, as if
// rewritten. Its records set aside under its text tell that it was cut: it goes to that key.
TEST(SceneRekey, ACopysSceneCutSinceGoesToTheRecordsSetAsideForIt)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nHot.\n\n");
    const QString tea = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nTea?\n\n");
    const QString yard = QStringLiteral("EXT. YARD - DAY\n\nBEN\nCold.\n\n");
    const QString newer = QStringLiteral("INT. KITCHEN - DAY\n\nEVE\nNew.\n\n");
    TolvexDocument document;
    document.text = kitchen + tea + yard;
    const std::vector<SceneRekey::SceneIdentity> thenScenes = SceneRekey::scenesOf(document.text);
    QList<SceneKey> copy;
    QHash<SceneKey, quint64> digests;
    for (const SceneRekey::SceneIdentity &scene : thenScenes) {
        copy << scene.key;
        digests.insert(scene.key, SceneRekey::digestOf(scene, document.text));
    }
    BreakdownOverrideData props;
    props.elements = BreakdownElements{{QStringLiteral("props"), {QStringLiteral("teapot")}}};
    document.breakdownOverrides.insert(copy[1], props);

    TolvexDocument cut = document;
    cut.text = kitchen + yard;
    cut = SceneRekey::following(document.text, cut);
    TolvexDocument written = cut;
    written.text = newer + kitchen + yard;
    written = SceneRekey::following(cut.text, written);
    const QSet<SceneKey> setAside = SceneRekey::setAsideKeys(written);
    ASSERT_EQ(setAside.size(), 1);

    const std::vector<SceneRekey::SceneIdentity> now = SceneRekey::scenesOf(written.text);
    const auto keys = SceneRekey::keysSince(copy, digests, {}, now, written.text, setAside);
    EXPECT_EQ(keys.value(copy[1]), *setAside.cbegin());
    EXPECT_EQ(keys.value(copy[0]), key("INT. KITCHEN - DAY", {}, 1));
    EXPECT_EQ(keys.value(copy[2]), key("EXT. YARD - DAY"));
    // Without records set aside nothing tells a cut scene from one rewritten under its heading.
    EXPECT_EQ(SceneRekey::keysSince(copy, digests, {}, now, written.text).value(copy[1]), key("INT. KITCHEN - DAY"));
}

/// What a review copy keeps of each scene of `text`: keys in order, digests and sketches.
struct Copy
{
    QList<SceneKey> keys;
    QHash<SceneKey, quint64> digests;
    QHash<SceneKey, SceneRekey::Sketch> sketches;
};

/// What review copies carried of their scenes' texts, from the oldest to today's.
enum class Carried { nothing, digests, pairSketches, bodySketches };

Copy copyOf(const QString &text, Carried carried = Carried::bodySketches)
{
    Copy copy;
    for (const SceneRekey::SceneIdentity &scene : SceneRekey::scenesOf(text)) {
        copy.keys << scene.key;
        if (carried != Carried::nothing)
            copy.digests.insert(scene.key, SceneRekey::digestOf(scene, text));
        if (carried == Carried::pairSketches)
            copy.sketches.insert(scene.key, {std::nullopt, SceneLikeness::sketchOf(SceneRekey::wordPairsOf(scene, text))});
        if (carried == Carried::bodySketches)
            copy.sketches.insert(scene.key, {SceneLikeness::sketchOf(SceneRekey::bodyWordsOf(scene, text)), {}});
    }
    return copy;
}

/// The key `then` scene `noted` of `copy` goes to in `now`, as the position of that scene in
/// `now`; -1 when it goes to a deleted scene's key.
int positionNow(const Copy &copy, int noted, const QString &now)
{
    const std::vector<SceneRekey::SceneIdentity> scenes = SceneRekey::scenesOf(now);
    const SceneKey target =
        SceneRekey::keysSince(copy.keys, copy.digests, copy.sketches, scenes, now).value(copy.keys[noted]);
    for (size_t j = 0; j < scenes.size(); ++j) {
        if (scenes[j].key == target)
            return int(j);
    }
    return -1;
}

// Regression: a note whose scene was edited since the copy was made (one word changed, or numbers
// added) lost its scene's digest and went by heading order, onto a scene that repeats the
// heading and was written above it. It goes to the scene most like the one it was written on.
TEST(SceneRekey, ACopysEditedSceneGoesToTheSceneMostLikeIt)
{
    const QString lead = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nKettle on.\n\n");
    const QString noted = QStringLiteral("INT. KITCHEN - DAY\n\nBEN pours the tea and burns his hand.\n\nBEN\nOuch.\n\n");
    const QString tail = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nBye.\n");
    const QString fresh = QStringLiteral("INT. KITCHEN - DAY\n\nEVE waits by the door.\n\n");
    // A long scene, past what a sketch holds whole, and a twin sharing its long action.
    QString action;
    for (int i = 0; i < 60; ++i)
        action += QStringLiteral("word%1 ").arg(i);
    const QString longNoted = QStringLiteral("INT. HALL - NIGHT\n\n") + action + QStringLiteral("\n\nANNA\nWho is there at this hour?\n\n");
    const QString longTwin = QStringLiteral("INT. HALL - NIGHT\n\n") + action + QStringLiteral("\n\nBEN\nOnly the cat, go back to sleep.\n\n");
    QString longEdited = longNoted;
    longEdited.replace(QStringLiteral("hour"), QStringLiteral("time"));

    struct Case
    {
        const char *what;
        QString then;
        int noted;
        QString now;
        int expected;   ///< the noted scene's position now; -1 for a deleted scene's key
    };
    const Case cases[] = {
        {"one word changed, a twin written above", lead + noted + tail, 1,
         lead + fresh + QString(noted).replace(QStringLiteral("burns"), QStringLiteral("scalds")) + tail, 2},
        {"numbers added, a twin written above", lead + noted + tail, 1,
         QStringLiteral("INT. KITCHEN - DAY #1#\n\nANNA\nKettle on.\n\nINT. KITCHEN - DAY #2#\n\nEVE waits by the door.\n\n")
             + QString(noted).replace(QStringLiteral("DAY\n"), QStringLiteral("DAY #3#\n"))
             + QStringLiteral("INT. KITCHEN - DAY #4#\n\nANNA\nBye.\n"),
         2},
        {"a twin written at the top", lead + noted + tail, 1,
         fresh + lead + QString(noted).replace(QStringLiteral("tea"), QStringLiteral("coffee")) + tail, 2},
        {"its heading changed, its text kept", lead + noted + tail, 1,
         lead + fresh + QString(noted).replace(QStringLiteral("DAY"), QStringLiteral("NIGHT")) + tail, 2},
        {"a long scene edited, a twin sharing most of it above", longNoted + tail, 0, longTwin + longEdited + tail, 1},
        {"the noted scene cut, no other under its heading", noted + QStringLiteral("EXT. YARD - DAY\n\nRain.\n"), 0,
         QStringLiteral("EXT. YARD - DAY\n\nRain.\n"), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Copy copy = copyOf(c.then);
        EXPECT_EQ(positionNow(copy, c.noted, c.now), c.expected);
        // Every other scene of the copy that is still there word for word stays its own.
        const std::vector<SceneRekey::SceneIdentity> scenes = SceneRekey::scenesOf(c.now);
        const auto keys = SceneRekey::keysSince(copy.keys, copy.digests, copy.sketches, scenes, c.now);
        QSet<SceneKey> targets;
        for (const SceneKey &then : copy.keys) {
            if (!keys.value(then).isOfDeletedScene()) {
                EXPECT_FALSE(targets.contains(keys.value(then))) << "two scenes of the copy went to one scene";
            }
            targets.insert(keys.value(then));
        }
    }
}

// Regression: a note on a one-line scene went, after a one-word revision, to a new scene written
// above it under the same heading: the heading's words and the character's name were all the two
// shared, so heading order decided. A note on a scene cut since went to a new scene that shares
// nothing but the heading. And a copy that carries no text lost the note of a scene that only
// moved. The revised scene is known by the words it kept; a scene that shares only its heading is
// none of the noted one's, and a heading that one scene has on either side pairs wherever it went.
TEST(SceneRekey, ACopysShortMovedOrCutSceneFindsItsOwnTextOrNone)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\n");
    const QString yard = QStringLiteral("EXT. YARD - DAY\n\nRain on the tin roof.\n\n");
    const QString hall = QStringLiteral("INT. HALL - NIGHT\n\nBEN\nWho's there?\n\n");
    const QString noted = kitchen + QStringLiteral("ANNA\nThe kettle's hot.\n\n");
    const QString fresh = kitchen + QStringLiteral("EVE\nNew faces tonight.\n\n");
    struct Case
    {
        const char *what;
        Carried carried;
        QString then;
        int noted;
        QString now;
        int expected;   ///< the noted scene's position now; -1 for a deleted scene's key
    };
    const Case cases[] = {
        {"a one-line scene revised, a twin written above", Carried::bodySketches,
         kitchen + QStringLiteral("Ada chops onions.\n\n") + yard, 0,
         kitchen + QStringLiteral("Ada eats toast.\n\n") + kitchen + QStringLiteral("Ada dices onions.\n\n") + yard, 1},
        {"a one-line speech revised, a twin written above", Carried::bodySketches,
         kitchen + QStringLiteral("ADA\nI chop onions.\n\n") + yard, 0,
         kitchen + QStringLiteral("ADA\nI eat toast.\n\n") + kitchen + QStringLiteral("ADA\nI dice onions.\n\n") + yard,
         1},
        {"the noted scene cut, a scene sharing only its heading written", Carried::bodySketches, noted + yard, 0,
         fresh + yard, -1},
        {"the same in a copy of word pairs with headings", Carried::pairSketches, noted + yard, 0, fresh + yard, -1},
        {"the noted scene cut between two kitchens that stay", Carried::bodySketches,
         kitchen + QStringLiteral("Ada chops onions.\n\n") + noted + yard, 1,
         kitchen + QStringLiteral("Ada chops onions.\n\n") + fresh + yard, -1},
        {"a scene only moved, no text carried", Carried::nothing, noted + yard + hall, 0, yard + hall + noted, 2},
        {"a scene moved and edited, no text carried", Carried::nothing, noted + yard + hall, 2,
         QString(hall).replace(QStringLiteral("there"), QStringLiteral("here")) + noted + yard, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(positionNow(copyOf(c.then, c.carried), c.noted, c.now), c.expected);
    }
}

/// The word pairs of a text as an independent reader counts them: lower-cased words, joined.
QSet<QString> wordPairTexts(const QString &heading, const QString &body)
{
    static const QRegularExpression words(QStringLiteral("[\\p{L}\\p{N}]+"));
    QSet<QString> pairs;
    QString previous = QStringLiteral("^");
    for (const QString &part : {heading, body}) {
        for (auto it = words.globalMatch(part); it.hasNext();) {
            const QString word = it.next().captured().toLower();
            pairs.insert(previous + u' ' + word);
            previous = word;
        }
    }
    return pairs;
}

double exactLikeness(const QSet<QString> &a, const QSet<QString> &b)
{
    const qsizetype shared = QSet<QString>(a).intersect(b).size();
    return double(shared) / double(a.size() + b.size() - shared);
}

// Seeded random revisions of scripts whose scenes repeat headings: a noted scene has a few of its
// words changed (and numbers may be added), and new scenes under its heading are written around
// it. The note must go to the revised scene, which an independent count of word pairs confirms
// is the most alike by far.
TEST(SceneRekey, RandomRevisionsFindTheRevisedSceneAmongLikeOnes)
{
    std::mt19937 random(20261213);
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    QStringList vocabulary;
    for (int i = 0; i < 400; ++i)
        vocabulary << QStringLiteral("w%1").arg(i);
    const QStringList headings{QStringLiteral("INT. KITCHEN - DAY"), QStringLiteral("EXT. YARD - NIGHT")};
    const auto body = [&](int length) {
        QStringList words;
        for (int i = 0; i < length; ++i)
            words << vocabulary[below(int(vocabulary.size()))];
        return words;
    };
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        struct Scene
        {
            QString heading;
            QStringList words;
        };
        std::vector<Scene> then;
        const int count = 2 + below(6);
        for (int i = 0; i < count; ++i)
            then.push_back({headings[below(2)], body(3 + below(250))});
        const int noted = below(count);
        std::vector<Scene> now = then;
        Scene &revised = now[size_t(noted)];
        const int changes = 1 + below(std::max<int>(1, int(revised.words.size()) / 12));
        for (int k = 0; k < changes; ++k)
            revised.words[below(int(revised.words.size()))] = QStringLiteral("changed%1").arg(k);
        const Scene revisedScene = revised;
        int revisedAt = noted;
        const int twins = 1 + below(3);
        for (int k = 0; k < twins; ++k) {
            const int at = below(int(now.size()) + 1);
            now.insert(now.begin() + at, Scene{then[size_t(noted)].heading, body(3 + below(250))});
            if (at <= revisedAt)
                ++revisedAt;
        }
        const bool numbered = below(2) == 1;
        const auto textOf = [](const std::vector<Scene> &scenes, bool numbers) {
            QString text;
            for (size_t i = 0; i < scenes.size(); ++i) {
                text += scenes[i].heading + (numbers ? QStringLiteral(" #%1#").arg(i + 1) : QString())
                        + QStringLiteral("\n\n") + scenes[i].words.join(u' ') + QStringLiteral("\n\n");
            }
            return text;
        };
        const QString thenText = textOf(then, false);
        const QString nowText = textOf(now, numbered);

        // The generator's answer, checked by an independent count: the revised scene is the most
        // alike of the scenes now, by more than what counts as equally alike.
        const QSet<QString> notedPairs = wordPairTexts(then[size_t(noted)].heading, then[size_t(noted)].words.join(u' '));
        const double revisedLikeness =
            exactLikeness(notedPairs, wordPairTexts(revisedScene.heading, revisedScene.words.join(u' ')));
        for (size_t j = 0; j < now.size(); ++j) {
            if (int(j) != revisedAt) {
                ASSERT_GT(revisedLikeness - exactLikeness(notedPairs, wordPairTexts(now[j].heading, now[j].words.join(u' '))),
                          SceneLikeness::equallyAlike);
            }
        }
        EXPECT_EQ(positionNow(copyOf(thenText), noted, nowText), revisedAt);
    }
}

} // namespace
} // namespace tolvex
