// Shot list editing: only the named scene changes, ids guard every operation, numbers follow
// the largest leading number.
#include "production/shot_list_editor.h"

#include "json_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// The occurrence tells apart scenes that share a heading; 0 is the first. The numbering test
// passes 1 to get a different scene with the same text.
SceneKey key(const char *heading, qint64 occurrence = 0)
{
    return {QString::fromUtf8(heading), std::nullopt, occurrence};
}

// The id comes from Shot's default and has to differ between calls, because the editor finds shots
// by id. Tests that want a duplicate copy the id over by hand.
Shot shot(const char *number)
{
    Shot s;
    s.number = QString::fromUtf8(number);
    return s;
}

// Keeps the stored order, so one comparison checks both which shots remain and how they are
// arranged.
QStringList numbers(const ShotList &list, const SceneKey &scene)
{
    QStringList result;
    for (const Shot &s : list.shotsForScene(scene))
        result.append(s.number);
    return result;
}

// setShots returns a changed list instead of altering the one it is called on, which lets callers
// chain further scenes onto the result.
ShotList withShots(const SceneKey &scene, const QList<Shot> &shots)
{
    return ShotList::empty().setShots(scene, shots);
}

} // namespace

TEST(ShotListEditor, AddCreatesTheEntryAndRefusesAKnownId)
{
    const SceneKey kitchen = key("INT. KITCHEN - DAY");
    const Shot first = shot("1");
    const ShotList one = ShotListEditor::addShot(ShotList::empty(), kitchen, first);
    EXPECT_EQ(one.sceneKeys(), QList<SceneKey>{kitchen});
    EXPECT_EQ(one.shotsForScene(kitchen), QList<Shot>{first});

    Shot sameId = shot("99");
    sameId.id = first.id;
    sameId.description = QStringLiteral("another take");
    // The number and description differ from the stored shot, yet the list comes back unchanged.
    // The id alone decides, and a repeated add neither appends nor overwrites.
    EXPECT_EQ(ShotListEditor::addShot(one, kitchen, sameId), one);

    const ShotList two = ShotListEditor::addShot(one, kitchen, shot("2"));
    EXPECT_EQ(numbers(two, kitchen), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The same id is welcome in another scene.
    const ShotList other = ShotListEditor::addShot(one, key("EXT. YARD"), sameId);
    EXPECT_EQ(other.totalShotCount(), 2);
}

TEST(ShotListEditor, DeleteRemovesEveryCopyAndEmptiedEntries)
{
    const SceneKey kitchen = key("INT. KITCHEN - DAY");
    const SceneKey yard = key("EXT. YARD");
    const Shot a = shot("1");
    const Shot b = shot("2");
    Shot twin = shot("3");
    // Gives the third shot the id of the first, so deleting by that id has to take out positions 0
    // and 2 and leave just "2".
    twin.id = a.id;
    ShotList list = withShots(kitchen, {a, b, twin}).setShots(yard, {shot("1")});

    const ShotList withoutA = ShotListEditor::deleteShot(list, kitchen, a.id);
    EXPECT_EQ(numbers(withoutA, kitchen), QStringList{QStringLiteral("2")});
    EXPECT_EQ(withoutA.shotsForScene(yard), list.shotsForScene(yard));

    const ShotList emptied = ShotListEditor::deleteShot(withoutA, kitchen, b.id);
    // Taking away the last shot removes the scene's entry as well. An empty entry left behind
    // would show up here as a second key and in the JSON as a second element.
    EXPECT_EQ(emptied.sceneKeys(), QList<SceneKey>{yard});
    EXPECT_EQ(emptied.toJson().value(QStringLiteral("entries")).toArray().size(), 1);

    // An id held only by another scene leaves this scene alone.
    const Shot yardShot = list.shotsForScene(yard).first();
    EXPECT_EQ(ShotListEditor::deleteShot(list, kitchen, yardShot.id), list);
}

TEST(ShotListEditor, UpdateReplacesTheWholeFirstShotWithTheId)
{
    const SceneKey kitchen = key("INT. KITCHEN - DAY");
    const Shot a = shot("1");
    // A second shot with the id of the first, placed last, shows where the update stops searching.
    Shot twin = shot("1B");
    twin.id = a.id;
    const ShotList list = withShots(kitchen, {a, shot("2"), twin});

    Shot edited = a;
    edited.number = QStringLiteral("1A");
    edited.size = ShotSize::closeUp;
    edited.description = QStringLiteral("Mug, close");
    edited.cameraMove = CameraMove::dolly;
    edited.isMustHave = true;
    const QList<Shot> updated = ShotListEditor::updateShot(list, kitchen, edited).shotsForScene(kitchen);
    ASSERT_EQ(updated.size(), 3);
    EXPECT_EQ(updated[0], edited);
    // The update replaces the first match only: index 0 becomes "1A" while index 2 keeps "1B".
    // Deleting differs, as it removes all shots with the id.
    EXPECT_EQ(updated[2], twin);

    // An update never inserts. A new id, a scene without an entry and an empty list all leave
    // things as they were.
    EXPECT_EQ(ShotListEditor::updateShot(list, kitchen, shot("7")), list);
    EXPECT_EQ(ShotListEditor::updateShot(list, key("EXT. YARD"), edited), list);
    EXPECT_TRUE(ShotListEditor::updateShot(ShotList::empty(), kitchen, edited).sceneKeys().isEmpty());
}

TEST(ShotListEditor, MovesSwapNeighboursAndStopAtTheEnds)
{
    const SceneKey kitchen = key("INT. KITCHEN - DAY");
    const Shot a = shot("1");
    const Shot b = shot("2");
    const Shot c = shot("3");
    const ShotList list = withShots(kitchen, {a, b, c});

    struct Case
    {
        const char *what;
        ShotList result;
        QStringList order;
    };
    // Each result is worked out from the same three-shot list while the array is built. The moves
    // return new lists, so no case sees the effect of another.
    const Case cases[] = {
        {"second down", ShotListEditor::moveShotDown(list, kitchen, b.id), {"1", "3", "2"}},
        {"second up", ShotListEditor::moveShotUp(list, kitchen, b.id), {"2", "1", "3"}},
        {"last down", ShotListEditor::moveShotDown(list, kitchen, c.id), {"1", "2", "3"}},
        {"first up", ShotListEditor::moveShotUp(list, kitchen, a.id), {"1", "2", "3"}},
        {"unknown id", ShotListEditor::moveShotUp(list, kitchen, QUuid::createUuid()), {"1", "2", "3"}},
        {"other scene", ShotListEditor::moveShotDown(list, key("EXT. YARD"), a.id), {"1", "2", "3"}},
        {"down then up", ShotListEditor::moveShotUp(ShotListEditor::moveShotDown(list, kitchen, b.id), kitchen, b.id),
         {"1", "2", "3"}},
    };
    // Within this loop c is the case and hides the shot of the same name above.
    for (const Case &c : cases)
        EXPECT_EQ(numbers(c.result, kitchen), c.order) << c.what;

    // A lone shot is first and last at once, so both directions meet an end.
    const ShotList single = withShots(kitchen, {a});
    EXPECT_EQ(ShotListEditor::moveShotUp(single, kitchen, a.id), single);
    EXPECT_EQ(ShotListEditor::moveShotDown(single, kitchen, a.id), single);
    // Moving within a scene that has no entry must not create an empty one.
    EXPECT_TRUE(ShotListEditor::moveShotDown(ShotList::empty(), kitchen, a.id).sceneKeys().isEmpty());
}

// Takes the value of the digits at the start of each shot number, keeps the largest and adds one;
// with no usable number the result is "1". For "1", "2A" and "10b" the values are 1, 2 and 10,
// which gives "11". The letter is not carried over.
TEST(ShotListEditor, NextNumberFollowsTheLargestLeadingNumber)
{
    struct Case
    {
        const char *what;
        QStringList numbers;
        const char *next;
    };
    // Numbers that can't be read are skipped whole. "2½" doesn't count as 2, so beside "1" the
    // next is "2"; " 9" starts with a blank, so beside "2" the next is "3"; twenty nines overflow
    // 64 bits, so beside "3" the next is "4". At 9223372036854775807 the result stays at that
    // value instead of wrapping round.
    const Case cases[] = {
        {"no shots", {}, "1"},
        {"letters after digits", {"1", "2A", "10b"}, "11"},
        {"repeated base", {"3", "3B", "3C"}, "4"},
        {"gaps are not filled", {"1", "5"}, "6"},
        {"letters only", {"A", "B", "C"}, "1"},
        {"vulgar fraction and a letter", {"\u00bd", "A"}, "1"},
        {"digits then a fraction", {"2\u00bd", "1"}, "2"},
        {"Arabic-Indic digits", {"\u0663", "4"}, "5"},
        {"Roman numeral sign", {"\u2162"}, "1"},
        {"zero", {"0"}, "1"},
        {"leading zeros", {"0042"}, "43"},
        {"blank before digits", {" 9", "2"}, "3"},
        {"empty number", {"", "7"}, "8"},
        {"beyond 64 bits", {"99999999999999999999", "3"}, "4"},
        {"mathematical digit outside the basic plane", {"\U0001D7D9", "2"}, "3"},
        {"largest 64-bit value", {"9223372036854775807"}, "9223372036854775807"},
        {"one below the largest", {"9223372036854775806"}, "9223372036854775807"},
    };
    const SceneKey scene = key("INT. KITCHEN - DAY");
    for (const Case &c : cases) {
        QList<Shot> shots;
        // The temporary UTF-8 bytes live until the end of the statement, long enough for shot() to
        // copy them into its own string.
        for (const QString &number : c.numbers)
            shots.append(shot(number.toUtf8().constData()));
        EXPECT_EQ(ShotListEditor::nextShotNumber(withShots(scene, shots), scene), QString::fromUtf8(c.next)) << c.what;
    }
    // Another scene's shots, or another occurrence of the same heading, do not count.
    const ShotList other = withShots(key("INT. KITCHEN - DAY", 1), {shot("40")});
    EXPECT_EQ(ShotListEditor::nextShotNumber(other, scene), QStringLiteral("1"));
}
