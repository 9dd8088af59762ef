// The pack every model request carries, assembled from a window's caches and the document:
// facts, characters with their profiles, the scene spine, structure and shape, dialogue share.
#include "app/reader/grounding_pack_builder.h"

#include "app/workspace/derived_data.h"
#include "document/tolvex_document.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Four scenes, one for each heading prefix under test, two at NIGHT and two by DAY. Mara speaks in
// the kitchen and the car, Jonas in the kitchen and the garden, so each has two scenes. Speech is
// mixed with action to keep the dialogue share strictly between 0 and 100. The counts expected
// below depend on this text.
const char *const kScript = "INT. KITCHEN - NIGHT\n\nMara stirs the pot.\n\nMARA\nIt's late.\n\nJONAS\nIt's always late.\n\n"
                            "EXT. GARDEN - DAY\n\nJonas digs.\n\nJONAS\nHelp me.\n\n"
                            "INT./EXT. CAR - DAY\n\nMARA\nDrive.\n\n"
                            "EST. CITY - NIGHT\n\nLights.\n";

struct Window
{
    TolvexDocument document;
    DerivedData derived;
};

// Gives a window whose caches match its text. The caches describe the document as it stood at
// rebuild, so a test that later changes something they are derived from has to rebuild them
// itself.
Window windowOn(const QString &text)
{
    Window window{TolvexDocument::fromText(QString()), {}};
    window.document.text = text;
    window.derived.rebuild(window.document);
    return window;
}

} // namespace

TEST(GroundingPackBuilder, FactsSpineStructureAndShapeFromTheCaches)
{
    Window w = windowOn(QString::fromUtf8(kScript));
    // These settings change after the rebuild and no second one follows, so build must read them
    // from the document and not from the caches. The genre is trimmed on the way, while the blank
    // logline is not.
    w.document.documentSettings.genre = QStringLiteral("  Drama\t");
    w.document.documentSettings.logline = QStringLiteral("   ");
    w.document.documentSettings.synopsis = QStringLiteral("A family holds on.");
    w.document.projectBrief = QStringLiteral("Keep it small.");
    const GroundingPack pack = GroundingPackBuilder::build(w.derived, w.document);

    // No title was set, so the pack falls back to a placeholder.
    EXPECT_EQ(pack.facts.title, QStringLiteral("Untitled"));
    EXPECT_EQ(pack.facts.form, QStringLiteral("Feature film"));
    EXPECT_EQ(pack.facts.pages, 1);
    EXPECT_EQ(pack.facts.runtimeBand, w.derived.runtimeBandText());
    EXPECT_EQ(pack.facts.sceneCount, 4);
    EXPECT_EQ(pack.facts.locationCount, int(w.derived.locations.size()));
    EXPECT_EQ(pack.facts.genre, QStringLiteral("Drama"));
    EXPECT_EQ(pack.writerLogline, QStringLiteral("   "));   // passed on as stored
    EXPECT_EQ(pack.synopsis, QStringLiteral("A family holds on."));
    EXPECT_EQ(pack.projectBrief, QStringLiteral("Keep it small."));

    // The size is asserted before the first entry is read, because indexing an empty spine would
    // be undefined behaviour.
    ASSERT_EQ(pack.sceneSpine.size(), 4u);
    EXPECT_EQ(pack.sceneSpine[0].heading, QStringLiteral("INT. KITCHEN - NIGHT"));
    EXPECT_EQ(pack.sceneSpine[0].page, 1);
    ASSERT_TRUE(pack.structure.has_value());
    ASSERT_TRUE(pack.sceneShape.has_value());
    // "INT./EXT." counts as interior; "EST." as exterior; NIGHT and DAY by the heading's words.
    EXPECT_EQ(pack.sceneShape->interiorScenes, 2);
    // The garden and the city make these two. The car is left out although its heading also
    // contains EXT., so interior and exterior split the four scenes 2 + 2 with no overlap.
    EXPECT_EQ(pack.sceneShape->exteriorScenes, 2);
    EXPECT_EQ(pack.sceneShape->nightScenes, 2);
    EXPECT_EQ(pack.sceneShape->dayScenes, 2);
    ASSERT_TRUE(pack.dialoguePercent.has_value());
    EXPECT_GT(*pack.dialoguePercent, 0);
    EXPECT_LT(*pack.dialoguePercent, 100);

    // Characters by scene count, highest first.
    ASSERT_EQ(pack.characters.size(), 2u);
    // Both characters have two scenes, so this is a tie. The checks compare counts rather than
    // names and leave the order of tied characters open.
    EXPECT_EQ(pack.characters[0].sceneCount, 2);
    EXPECT_GE(pack.characters[0].sceneCount, pack.characters[1].sceneCount);

    // Without a script-check report: no spine, structure or shape, but facts and characters.
    w.derived.scriptCIReport.reset();
    const GroundingPack bare = GroundingPackBuilder::build(w.derived, w.document);
    EXPECT_TRUE(bare.sceneSpine.empty());
    EXPECT_FALSE(bare.structure.has_value());
    EXPECT_FALSE(bare.sceneShape.has_value());
    // Whole facts are compared, so the scene count of 4 has to hold even with the report gone.
    EXPECT_EQ(bare.facts, pack.facts);
    EXPECT_EQ(bare.characters, pack.characters);
}

TEST(GroundingPackBuilder, CharacterProfilesGiveTierAgeAndGender)
{
    // A row gives a stored profile and the three texts expected from it. An empty {} among the
    // last three means no value at all, not an empty string: an unassigned tier or unspecified
    // gender is left out of the pack.
    const struct
    {
        const char *name;
        CastingTier tier;
        // Ages are free text and either end may be missing. 30 and 40 give "30–40", 40 and 40
        // collapse to "40", and a lone maximum of 25 gives "25" with no dash.
        QString ageMin, ageMax;
        GenderOption gender;
        std::optional<QString> tierText, age, genderText;
    } cases[] = {
        {"empty profile", CastingTier::unassigned, {}, {}, GenderOption::unspecified, {}, {}, {}},
        {"range", CastingTier::lead, u"30"_qs, u"40"_qs, GenderOption::female, u"Lead"_qs, u"30–40"_qs, u"Female"_qs},
        {"same ends", CastingTier::dayPlayer, u"40"_qs, u"40"_qs, GenderOption::unspecified, u"Day Player"_qs, u"40"_qs, {}},
        {"maximum only", CastingTier::guest, {}, u"25"_qs, GenderOption::nonBinary, u"Guest Star"_qs, u"25"_qs,
         displayName(GenderOption::nonBinary)},
    };
    for (const auto &c : cases) {
        TolvexDocument document = TolvexDocument::fromText(QString());
        CastProfile profile;
        profile.tier = c.tier;
        profile.ageMin = c.ageMin;
        profile.ageMax = c.ageMax;
        profile.gender = c.gender;
        document.castProfiles.insert(QStringLiteral("MARA"), profile);
        // The scene count is the caller's and is passed through. The lookup of "Mara" below finds
        // no profile, yet still returns the name and the 3, with tier, age and gender empty.
        const CharacterProminence mara = GroundingPackBuilder::characterProminence(QStringLiteral("MARA"), 3, document);
        EXPECT_EQ(mara.tier, c.tierText) << c.name;
        EXPECT_EQ(mara.age, c.age) << c.name;
        EXPECT_EQ(mara.gender, c.genderText) << c.name;
        // Profiles are looked up by the exact name.
        EXPECT_EQ(GroundingPackBuilder::characterProminence(QStringLiteral("Mara"), 3, document),
                  (CharacterProminence{QStringLiteral("Mara"), 3, {}, {}, {}}))
            << c.name;
    }
}

TEST(GroundingPackBuilder, TitlePageTakesAPageAndTheShapeCountsAtLeastOne)
{
    Window w = windowOn(QStringLiteral("INT. ROOM - DAY\n\nA chair.\n"));
    w.document.titlePage.title = QStringLiteral("The Chair");
    // The caches were built before the title was set, so they are rebuilt to take the title page
    // into account.
    w.derived.rebuild(w.document);
    const GroundingPack pack = GroundingPackBuilder::build(w.derived, w.document);
    EXPECT_EQ(pack.facts.title, QStringLiteral("The Chair"));
    EXPECT_EQ(pack.facts.pages, 1);
    ASSERT_TRUE(pack.sceneShape.has_value());
    // The scene is only a heading and one line of action, far less than a page, but its length is
    // still reported as at least 1.
    EXPECT_GE(pack.sceneShape->longestSceneLengthPages, 1);
    // A script without speech gives a present 0, which differs from having no value.
    EXPECT_EQ(pack.dialoguePercent, 0);
}
