// The writer's corrections of a scene's lists, kept as what they change against the script so
// that everything else goes on following it.
#include "production/breakdown_override_data.h"

#include "json_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;
using tolvex::testing::jsonObject;

namespace {

QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

/// A scene whose script gives `items` under `category`, and "cup" under props beside a cast.
SceneBreakdown scriptScene(const QString &category, const QStringList &items)
{
    SceneBreakdown scene;
    scene.heading = QStringLiteral("EXT. YARD - DAY");
    scene.elements = {{QStringLiteral("props"), {}}, {QStringLiteral("weapons"), {}}};
    if (category == BreakdownOverrideData::castCategory())
        scene.cast = items;
    else
        scene.elements.insert(category, items);
    return scene;
}

QStringList listOf(const SceneBreakdown &scene, const QString &category)
{
    return category == BreakdownOverrideData::castCategory() ? scene.cast : scene.elements.value(category);
}

// Regression: taking a reattached name back out stored the remaining cast as the writer's whole
// list, so a speaker written into the scene later never reached its cast or any paper.
TEST(BreakdownCorrection, AnEditIsKeptAsWhatItChangesAndTheRestFollowsTheScript)
{
    struct Case
    {
        const char *name;
        const char *stored;     ///< the scene's correction before the edit
        const char *category;
        const char *scripted;   ///< the list the script gives when the writer edits
        const char *wanted;     ///< the list the writer leaves
        const char *kept;       ///< the correction stored after the edit
        const char *later;      ///< the list the script gives later
        const char *shown;      ///< the list shown then
    };
    const Case cases[] = {
        {"a reattached name taken out leaves the cast following the script", "{'addedCast': ['DOG']}", "cast",
         "ANNA CARL", "ANNA CARL", "{}", "ANNA CARL EVE", "ANNA CARL EVE"},
        {"a name of the script taken out stays out; a new speaker joins", "{}", "cast", "ANNA CARL", "CARL",
         "{'removedCast': ['ANNA']}", "ANNA CARL EVE", "CARL EVE"},
        {"a name typed in stays when the script's speakers go", "{}", "cast", "ANNA", "ANNA BOB",
         "{'addedCast': ['BOB']}", "", "BOB"},
        {"a name put back after it was taken out is no change", "{'removedCast': ['ANNA']}", "cast", "ANNA CARL",
         "CARL ANNA", "{}", "ANNA CARL", "ANNA CARL"},
        {"one of two reattached names taken out, the other stays added", "{'addedCast': ['DOG', 'CAT']}", "cast",
         "ANNA", "ANNA CAT", "{'addedCast': ['CAT']}", "ANNA EVE", "ANNA EVE CAT"},
        {"an added name the script came to give stays added while wanted", "{'addedCast': ['BOB']}", "cast",
         "ANNA BOB", "BOB", "{'addedCast': ['BOB'], 'removedCast': ['ANNA']}", "ANNA", "BOB"},
        {"a whole cast fixed by an older edit gives way to what the edit changes", "{'cast': ['ANNA', 'DOG']}",
         "cast", "ANNA CARL", "ANNA", "{'removedCast': ['CARL']}", "ANNA CARL EVE", "ANNA EVE"},
        {"a chip typed twice counts once", "{}", "cast", "ANNA", "ANNA BOB BOB", "{'addedCast': ['BOB']}", "ANNA",
         "ANNA BOB"},
        {"an item taken out of a category", "{}", "props", "cup knife", "knife",
         "{'removedElements': {'props': ['cup']}}", "cup knife lamp", "knife lamp"},
        {"an item typed beside reattached ones", "{'addedElements': {'props': ['knife']}}", "props", "cup",
         "cup knife lamp", "{'addedElements': {'props': ['knife', 'lamp']}}", "", "knife lamp"},
        {"an older edit's whole map keeps its other categories fixed",
         "{'elements': {'props': ['cup'], 'weapons': ['gun']}}", "props", "cup mug", "mug",
         "{'elements': {'weapons': ['gun']}, 'removedElements': {'props': ['cup']}}", "cup mug lamp", "mug lamp"},
        {"the cast's changes stay when an item is edited", "{'removedCast': ['ANNA']}", "props", "cup", "",
         "{'removedCast': ['ANNA'], 'removedElements': {'props': ['cup']}}", "cup", ""},
        {"a category the script never gives takes the writer's items as added", "{}", "locks", "", "padlock",
         "{'addedElements': {'locks': ['padlock']}}", "", "padlock"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString category = QString::fromUtf8(c.category);
        const BreakdownOverrideData stored = BreakdownOverrideData::fromJson(jsonObject(c.stored));
        const BreakdownOverrideData edited = stored.withListEdited(category, words(c.scripted), words(c.wanted));
        EXPECT_EQ(edited.toJson(), jsonObject(c.kept));
        EXPECT_EQ(BreakdownOverrideData::fromJson(edited.toJson()), edited) << "read back as written";
        const SceneBreakdown now = edited.appliedTo(scriptScene(category, words(c.scripted)));
        QStringList wanted;
        for (const QString &item : words(c.wanted)) {
            if (!wanted.contains(item))
                wanted << item;
        }
        QStringList shownNow = listOf(now, category);
        std::sort(shownNow.begin(), shownNow.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(shownNow, wanted) << "the scene reads as the writer left it";
        EXPECT_EQ(listOf(edited.appliedTo(scriptScene(category, words(c.later))), category), words(c.shown));
    }
}

TEST(BreakdownCorrection, AScenesEntryGoesWhenItsCorrectionComesToChangeNothing)
{
    const SceneKey yard{QStringLiteral("EXT. YARD - DAY"), std::nullopt, 0};
    const SceneKey hall{QStringLiteral("INT. HALL - NIGHT"), std::nullopt, 0};
    BreakdownOverrides stored;
    stored.insert(yard, BreakdownOverrideData::fromJson(jsonObject("{'addedCast': ['DOG']}")));
    stored.insert(hall, BreakdownOverrideData::fromJson(jsonObject("{'removedCast': ['ANNA']}")));

    const BreakdownOverrides afterDog = withListEdited(stored, yard, QStringLiteral("cast"), {"BEN"}, {"BEN"});
    EXPECT_FALSE(afterDog.contains(yard));
    EXPECT_EQ(afterDog.value(hall), stored.value(hall));

    const SceneKey attic{QStringLiteral("INT. ATTIC - DAY"), std::nullopt, 0};
    const BreakdownOverrides afterAttic = withListEdited(stored, attic, QStringLiteral("props"), {"lamp"}, {});
    EXPECT_EQ(afterAttic.value(attic).toJson(), jsonObject("{'removedElements': {'props': ['lamp']}}"));
    EXPECT_EQ(afterAttic.value(yard), stored.value(yard));
}

// Stored documents keep reading as they were written: a whole list stays whole, added names
// are added. Names taken out are written under keys of their own, so that no key an earlier
// document holds changes its meaning.
TEST(BreakdownCorrection, TakenOutEntriesHaveKeysOfTheirOwnBesideTheStoredOnes)
{
    SceneBreakdown built = scriptScene(QStringLiteral("cast"), {"ANNA", "CARL"});
    built.elements.insert(QStringLiteral("props"), {QStringLiteral("cup"), QStringLiteral("knife")});
    const BreakdownOverrideData older = BreakdownOverrideData::fromJson(
        jsonObject("{'cast': ['ANNA'], 'addedCast': ['DOG'], 'elements': {'props': ['cup']}}"));
    EXPECT_EQ(older.appliedTo(built).cast, (QStringList{"ANNA", "DOG"}));
    EXPECT_EQ(older.appliedTo(built).elements.value(QStringLiteral("props")), QStringList{QStringLiteral("cup")});

    const BreakdownOverrideData takenOut = BreakdownOverrideData::fromJson(
        jsonObject("{'removedCast': ['ANNA', 'ZED'], 'removedElements': {'props': ['knife'], 'locks': ['padlock']}}"));
    EXPECT_EQ(takenOut.appliedTo(built).cast, QStringList{QStringLiteral("CARL")});
    EXPECT_EQ(takenOut.appliedTo(built).elements.value(QStringLiteral("props")), QStringList{QStringLiteral("cup")});
    EXPECT_FALSE(takenOut.appliedTo(built).elements.contains(QStringLiteral("locks")));
    EXPECT_EQ(takenOut.toJson().keys(), (QStringList{"removedCast", "removedElements"}));
    EXPECT_EQ(BreakdownOverrideData::fromJson(takenOut.toJson()), takenOut);

    // A name given again by a reattach is in the cast, though the writer once took it out.
    const BreakdownOverrideData givenBack =
        BreakdownOverrideData::fromJson(jsonObject("{'removedCast': ['ANNA'], 'addedCast': ['ANNA']}"));
    EXPECT_EQ(givenBack.appliedTo(built).cast, (QStringList{"CARL", "ANNA"}));

    for (const char *bad : {"{'removedCast': 'ANNA'}", "{'removedCast': [1]}", "{'removedElements': ['cup']}"})
        EXPECT_THROW((void)BreakdownOverrideData::fromJson(jsonObject(bad)), DecodingError) << bad;
}

} // namespace

// A list edited as a row showed it while the list itself moved on (the script typed into, or a
// correction that followed its scene in the meantime): the writer's additions and removals are
// made of the list as it stands, and nothing of the list the row showed comes back with them.
TEST(BreakdownCorrection, AnEditOfAListShownBeforeItMovedOnIsMadeOfTheListAsItStands)
{
    struct Case
    {
        const char *name;
        const char *shown;
        const char *wanted;
        const char *now;
        const char *expected;
    };
    const Case cases[] = {
        {"the list as shown: the writer's list whole, in their order", "ANNA BEN", "BEN ANNA EVE", "ANNA BEN",
         "BEN ANNA EVE"},
        {"an addition joins the list as it stands", "ANNA BEN", "ANNA BEN EVE", "ANNA BEN CAL", "ANNA BEN CAL EVE"},
        {"a removal leaves what came since", "ANNA BEN", "ANNA", "ANNA BEN CAL", "ANNA CAL"},
        {"another scene's list shown: none of it is taken", "EXTRA2", "EXTRA2 NURSE", "EXTRA4", "EXTRA4 NURSE"},
        {"a name added that stands already counts once", "ANNA", "ANNA CAL", "ANNA CAL", "ANNA CAL"},
        {"a removal of a name gone since takes nothing else", "ANNA BEN", "ANNA", "ANNA", "ANNA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listEditedAsShown(words(c.shown), words(c.wanted), words(c.now)), words(c.expected));
    }
}
