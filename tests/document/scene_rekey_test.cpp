// Pairing the scenes of two versions of a script, and the records that follow the pairs.
#include "document/scene_rekey.h"
#include "document/content_type.h"

#include <QSet>

#include <optional>

#include <gtest/gtest.h>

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

// Replace All of KITCHEN by GALLEY left the generated day "INT. KITCHEN - DAY" over the galley's
// scenes on the Schedule tab and the call sheet. A day called by its scene's heading follows it;
// a name the office gave the day stays.
TEST(SceneRekey, ADayCalledByItsScenesHeadingFollowsThatHeading)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nTea?\n\n");
    const QString yard = QStringLiteral("EXT. YARD - NIGHT\n\nBOB\nCold.\n\n");
    struct Case
    {
        const char *what;
        QString label;
        QString after;
        QString labelAfter;
    };
    const Case cases[] = {
        {"the place renamed", QStringLiteral("INT. KITCHEN - DAY"), QStringLiteral("INT. GALLEY - DAY\n\nANNA\nTea?\n\n") + yard,
         QStringLiteral("INT. GALLEY - DAY")},
        {"the day named by its second scene", QStringLiteral("EXT. YARD - NIGHT"),
         kitchen + QStringLiteral("EXT. GARDEN - NIGHT\n\nBOB\nCold.\n\n"), QStringLiteral("EXT. GARDEN - NIGHT")},
        {"a name the office gave the day", QStringLiteral("Kitchen day"),
         QStringLiteral("INT. GALLEY - DAY\n\nANNA\nTea?\n\n") + yard, QStringLiteral("Kitchen day")},
        {"only the words of a scene changed", QStringLiteral("INT. KITCHEN - DAY"),
         QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nCoffee?\n\n") + yard, QStringLiteral("INT. KITCHEN - DAY")},
        {"the scene cut", QStringLiteral("INT. KITCHEN - DAY"), yard, QStringLiteral("INT. KITCHEN - DAY")},
    };
    for (const Case &c : cases) {
        TolvexDocument document;
        document.text = kitchen + yard;
        ShootDay day;
        day.label = c.label;
        day.sceneRefs = {key("INT. KITCHEN - DAY"), key("EXT. YARD - NIGHT")};
        document.schedule.days = {day};
        TolvexDocument after = document;
        after.text = c.after;
        after = SceneRekey::following(document.text, after);
        EXPECT_EQ(after.schedule.days[0].label, c.labelAfter) << c.what;
    }
}

// A generated day "INT. KITCHEN - DAY" holds both kitchen scenes. Renaming the second one to
// the pantry renamed the day "INT. PANTRY - DAY", over the kitchen scene it still shoots first,
// on the Schedule tab and the call sheet. The day follows its place only once none of the
// scenes it shoots is there any more.
TEST(SceneRekey, ADayKeepsItsPlacesNameWhileItStillShootsThere)
{
    const QString first = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nTea?\n\n");
    const QString second = QStringLiteral("INT. KITCHEN - DAY\n\nBOB\nMilk.\n\n");
    struct Case
    {
        const char *what;
        QString after;
        QString labelAfter;
    };
    const Case cases[] = {
        {"the second kitchen scene renamed", first + QStringLiteral("INT. PANTRY - DAY\n\nBOB\nMilk.\n\n"),
         QStringLiteral("INT. KITCHEN - DAY")},
        {"the first kitchen scene renamed", QStringLiteral("INT. PANTRY - DAY\n\nANNA\nTea?\n\n") + second,
         QStringLiteral("INT. KITCHEN - DAY")},
        {"both renamed, as Replace All does",
         QStringLiteral("INT. GALLEY - DAY\n\nANNA\nTea?\n\nINT. GALLEY - DAY\n\nBOB\nMilk.\n\n"),
         QStringLiteral("INT. GALLEY - DAY")},
        {"one cut, the other renamed", QStringLiteral("INT. GALLEY - DAY\n\nBOB\nMilk.\n\n"),
         QStringLiteral("INT. GALLEY - DAY")},
        {"one cut, the other left", second, QStringLiteral("INT. KITCHEN - DAY")},
    };
    for (const Case &c : cases) {
        TolvexDocument document;
        document.text = first + second;
        ShootDay day;
        day.label = QStringLiteral("INT. KITCHEN - DAY");
        day.sceneRefs = {key("INT. KITCHEN - DAY"), key("INT. KITCHEN - DAY", std::nullopt, 1)};
        document.schedule.days = {day};
        TolvexDocument after = document;
        after.text = c.after;
        after = SceneRekey::following(document.text, after);
        EXPECT_EQ(after.schedule.days[0].label, c.labelAfter) << c.what;
    }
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
        // The last scene ends without a blank line: pasted at the top, it runs into the heading
        // below it until a line break sets the two apart.
        {"cut from the end, pasted at the top, then set apart", {top, kitchen + top, kitchen + u'\n' + top},
         kitchenKey, {}},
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

} // namespace
} // namespace tolvex

namespace tolvex {
namespace {

// The keystrokes of a typing step, each told as the edit it made: the stretch they cover, grown
// key by key, gives the span the whole texts give, however the keys undo each other or repeat
// the letters around them.
TEST(SceneRekeyTest, TheSpanOfAStepsKeystrokesIsTheOneTheWholeTextsGive)
{
    const QString base = u"INT. KITCHEN - DAY\n\nAnna waits.\n\nEXT. YARD - NIGHT\n\nRain.\n"_qs;
    const qsizetype kitchen = base.indexOf(u"DAY");
    const qsizetype yard = base.indexOf(u"NIGHT");
    struct Key
    {
        qsizetype from;
        qsizetype removed;
        QString inserted;
    };
    struct Case
    {
        const char *what;
        std::vector<Key> keys;   ///< offsets of the text as the keys before left it
    };
    const Case cases[] = {
        {"a letter typed on a heading", {{kitchen + 3, 0, u"S"_qs}}},
        {"a letter typed and taken out again", {{kitchen + 3, 0, u"x"_qs}, {kitchen + 3, 1, {}}}},
        {"a letter typed beside the same letter", {{kitchen + 1, 0, u"A"_qs}}},
        {"a word typed over the same word", {{kitchen, 3, u"DAY"_qs}}},
        {"a letter typed on each heading", {{kitchen, 0, u"X"_qs}, {yard + 1, 0, u"Y"_qs}}},
        {"a heading's end taken out and typed back", {{kitchen + 1, 2, {}}, {kitchen + 1, 0, u"A"_qs}, {kitchen + 2, 0, u"Y"_qs}}},
        {"a line break typed and taken out", {{kitchen + 3, 0, u"\n"_qs}, {kitchen + 3, 1, {}}, {0, 0, u"."_qs}}},
        {"the first letter and the last", {{0, 1, {}}, {base.size() - 2, 0, u"!"_qs}}},
    };
    for (const Case &c : cases) {
        QString text = base;
        std::optional<SceneRekey::Span> step;
        for (const Key &key : c.keys) {
            text.replace(key.from, key.removed, key.inserted);
            const SceneRekey::Span edit{key.from, key.removed, key.inserted.size()};
            step = step ? SceneRekey::widened(*step, edit) : edit;
            EXPECT_EQ(SceneRekey::spanBetween(base, text, *step), SceneRekey::spanBetween(base, text)) << c.what;
        }
    }
}

} // namespace
} // namespace tolvex
