// A character renamed in its cues, and the records kept under its name that go along or stay.
#include "document/character_rename.h"

#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/breakdown_override_data.h"
#include "production/scene_key.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using CharacterRename::Rename;

// Each text is parsed on its own, so the result rests on the two lists of cues alone. Callers
// compare the whole vector, which makes the number and order of the renames part of what is
// checked.
std::vector<Rename> renamesBetween(const char *before, const char *after)
{
    return CharacterRename::ofCues(FountainParser::parseBody(QString::fromUtf8(before)),
                                   FountainParser::parseBody(QString::fromUtf8(after)));
}

TEST(CharacterRename, NamesFollowTheirCuesOneForOne)
{
    struct Case
    {
        const char *what;
        const char *before;
        const char *after;
        // Empty stands for both "no cue changed its name" and "the cues give no clear rename"; the
        // cases below cover each.
        std::vector<Rename> renames;
    };
    // In the first case the cues BOB, ANNA, BOB (V.O.) pair up with ROBERT, ANNA, ROBERT (V.O.).
    // The extension is left out of the name, the two BOB pairs give a single rename, and ANNA,
    // being unchanged, gives none. In the fifth, "Bob" in mixed case is no cue, so two cues stand
    // against one and nothing is paired.
    const Case cases[] = {
        {"every cue renamed, extensions aside", "BOB\nHi.\n\nANNA\nYo.\n\nBOB (V.O.)\nBye.\n",
         "ROBERT\nHi.\n\nANNA\nYo.\n\nROBERT (V.O.)\nBye.\n", {{"BOB", "ROBERT"}}},
        {"only some cues renamed: still a rename, the old name speaks on", "BOB\nHi.\n\nBOB (V.O.)\nBye.\n",
         "BOB\nHi.\n\nROBERT (V.O.)\nBye.\n", {{"BOB", "ROBERT"}}},
        {"two names merged into one", "ANNA\nHi.\n\nANN\nYo.\n", "ANNA\nHi.\n\nANNA\nYo.\n", {{"ANN", "ANNA"}}},
        {"one name's cues given two names: no rename", "BOB\nHi.\n\nBOB\nYo.\n", "ROB\nHi.\n\nBERT\nYo.\n", {}},
        {"a cue that became action: the pairing would not hold", "BOB\nHi.\n\nANNA\nYo.\n",
         "Bob\nHi.\n\nANNA\nYo.\n", {}},
        {"words changed in dialogue and action only", "Bob waves.\n\nANNA\nBob!\n", "Rob waves.\n\nANNA\nRob!\n",
         {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(renamesBetween(c.before, c.after), c.renames) << c.what;
}

// An empty aliasOf means the profile is not folded onto anyone, and an empty performer means none
// is recorded. A pure link such as BOBBY's therefore passes "" first.
CastProfile profile(const char *performer, const char *aliasOf = "")
{
    CastProfile p;
    p.performer = QString::fromUtf8(performer);
    p.aliasOf = QString::fromUtf8(aliasOf);
    return p;
}

/// BOB played by Tom Jones, BOBBY folded onto him; a kitchen pins BOB, DOG and a hall pins
/// ANNA alone.
TolvexDocument records()
{
    TolvexDocument document;
    document.castProfiles.insert(QStringLiteral("BOB"), profile("Tom Jones"));
    document.castProfiles.insert(QStringLiteral("BOBBY"), profile("", "BOB"));
    BreakdownOverrideData kitchen;
    kitchen.cast = QStringList{QStringLiteral("BOB"), QStringLiteral("DOG")};
    // The same three parts must be given again to find this entry: castOf() builds its key with
    // std::nullopt and 0 too, and a key differing in either would look up nothing.
    document.breakdownOverrides.insert(SceneKey{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 0}, kitchen);
    BreakdownOverrideData hall;
    hall.cast = QStringList{QStringLiteral("ANNA")};
    // The prop holds the letters BOB on purpose. A rename that replaced text throughout the
    // records, and not just whole names in cast lists, would change it and fail the comparison of
    // elements below.
    hall.elements = BreakdownElements{{QStringLiteral("props"), {QStringLiteral("BOB's hat")}}};
    document.breakdownOverrides.insert(SceneKey{QStringLiteral("INT. HALL - DAY"), std::nullopt, 0}, hall);
    return document;
}

// A scene with no correction, a correction that sets no cast and one that pins an empty cast all
// come back as an empty list. A test that must tell these apart has to read the optional itself,
// as the yard check on cast does.
QStringList castOf(const TolvexDocument &document, const char *heading)
{
    return document.breakdownOverrides.value(SceneKey{QString::fromUtf8(heading), std::nullopt, 0}).cast.value_or(QStringList());
}

TEST(CharacterRename, ARenameTakesTheProfileAliasesAndPinnedCastsAlong)
{
    const TolvexDocument before = records();
    // The counts are of corrections and links, not of mentions: the kitchen is the one correction,
    // as the hall names BOB only in a prop, and BOBBY's is the one link.
    EXPECT_EQ(CharacterRename::recordsNaming(before, QStringLiteral("BOB")),
              (QStringList{"cast profile", "1 breakdown correction", "1 alias link"}));
    // ANNE differs from the pinned ANNA by one letter, so this also shows that names are matched
    // whole.
    EXPECT_TRUE(CharacterRename::recordsNaming(before, QStringLiteral("ANNE")).isEmpty());

    // No script is passed here: renamed() moves what is kept under the name without asking whether
    // the name still has cues. That question belongs to followReplace(), tested further down. The
    // result is a separate document, so before can still serve for comparison.
    const TolvexDocument after = CharacterRename::renamed(before, {QStringLiteral("BOB"), QStringLiteral("ROBERT")});
    EXPECT_FALSE(after.castProfiles.contains(QStringLiteral("BOB")));
    EXPECT_EQ(after.castProfiles.value(QStringLiteral("ROBERT")).performer, QStringLiteral("Tom Jones"));
    // The link lives in BOBBY's profile and not in BOB's, so moving BOB's entry alone would leave
    // BOBBY pointing at a name with no profile.
    EXPECT_EQ(after.castProfiles.value(QStringLiteral("BOBBY")).aliasOf, QStringLiteral("ROBERT"));
    EXPECT_EQ(castOf(after, "INT. KITCHEN - DAY"), (QStringList{"ROBERT", "DOG"}));
    EXPECT_EQ(castOf(after, "INT. HALL - DAY"), QStringList{"ANNA"});
    EXPECT_EQ(after.breakdownOverrides.value(SceneKey{QStringLiteral("INT. HALL - DAY"), std::nullopt, 0}).elements,
              before.breakdownOverrides.value(SceneKey{QStringLiteral("INT. HALL - DAY"), std::nullopt, 0}).elements)
        << "a prop is no cast";

    // Merged into a character already pinned beside it: listed once, where the first stood.
    TolvexDocument both = before;
    both.breakdownOverrides[SceneKey{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 0}].cast =
        QStringList{QStringLiteral("DOG"), QStringLiteral("BOB"), QStringLiteral("ANNA")};
    EXPECT_EQ(castOf(CharacterRename::renamed(both, {QStringLiteral("BOB"), QStringLiteral("ANNA")}), "INT. KITCHEN - DAY"),
              (QStringList{"DOG", "ANNA"}));
    // An alias of the new name onto the old would fold the character onto itself.
    both.castProfiles.insert(QStringLiteral("ROBERT"), profile("", "BOB"));
    // ROBERT now has an entry, though one with no performer, and that is enough to keep BOB's
    // profile from moving. ROBERT's link to BOB would turn into ROBERT to ROBERT, so it is
    // cleared.
    const TolvexDocument merged = CharacterRename::renamed(both, {QStringLiteral("BOB"), QStringLiteral("ROBERT")});
    EXPECT_EQ(merged.castProfiles.value(QStringLiteral("ROBERT")).aliasOf, QString());
    EXPECT_EQ(merged.castProfiles.value(QStringLiteral("BOB")).performer, QStringLiteral("Tom Jones"))
        << "a profile of the new name's own is never written over";

    // A name a reattach added to a scene is renamed where it stands, and stays added: the
    // scene's cast goes on following the script.
    TolvexDocument reattached;
    const SceneKey yard{QStringLiteral("EXT. YARD - DAY"), std::nullopt, 0};
    // Indexing creates the correction with its other lists unset. Only addedCast is filled, so the
    // check on cast below can show that the rename did not set it.
    reattached.breakdownOverrides[yard].addedCast = QStringList{QStringLiteral("BOB"), QStringLiteral("DOG")};
    EXPECT_EQ(CharacterRename::recordsNaming(reattached, QStringLiteral("BOB")), QStringList{"1 breakdown correction"});
    const BreakdownOverrideData yardAfter =
        CharacterRename::renamed(reattached, {QStringLiteral("BOB"), QStringLiteral("ROBERT")}).breakdownOverrides.value(yard);
    EXPECT_EQ(yardAfter.addedCast, (QStringList{"ROBERT", "DOG"}));
    // An unset cast is not the same as an empty one: std::nullopt leaves the scene's cast to the
    // script, while any list, even an empty one, would pin it.
    EXPECT_EQ(yardAfter.cast, std::nullopt);

    // A name the writer took out of a scene stays out under its new name, as its cues are renamed.
    TolvexDocument takenOut;
    takenOut.breakdownOverrides[yard].removedCast = QStringList{QStringLiteral("BOB")};
    EXPECT_EQ(CharacterRename::recordsNaming(takenOut, QStringLiteral("BOB")), QStringList{"1 breakdown correction"});
    EXPECT_EQ(CharacterRename::renamed(takenOut, {QStringLiteral("BOB"), QStringLiteral("ROBERT")})
                  .breakdownOverrides.value(yard)
                  .removedCast,
              QStringList{QStringLiteral("ROBERT")});
}

// Here followReplace() decides from the script as it stands after the replacement. Three outcomes
// are told apart: everything stays, only the corrections move, or everything moves. Each has its
// own wording in the notes.
TEST(CharacterRename, AReplaceAllRenamesOnlyNamesThatSpeakNoMore)
{
    const TolvexDocument before = records();
    const Rename bob{QStringLiteral("BOB"), QStringLiteral("ROBERT")};
    TolvexDocument withRobert = before;
    // A profile with a performer of its own under the new name is what holds back BOB's profile
    // and the link in the second case.
    withRobert.castProfiles.insert(QStringLiteral("ROBERT"), profile("Ray Hill"));
    struct Case
    {
        const char *what;
        TolvexDocument document;
        const char *script;   ///< as the Replace All left it
        QString robertPerformer;   ///< ROBERT's after the Replace All
        QStringList kitchen;
        QStringList notes;
        // Left empty, the link is not checked, as in the first case; empty does not mean that
        // BOBBY is expected to have no link.
        QString bobbyFoldsInto = {};   ///< BOBBY's link after it, when the case looks at it
    };
    // In the first case ROBERT has a cue too, but one remaining cue of BOB is enough to keep all
    // his records in place; ROBERT then has no profile, so his performer reads as empty. In the
    // second the kitchen's BOB, DOG still becomes ROBERT, DOG, since a pinned name does not
    // collide with a profile.
    const Case cases[] = {
        {"BOB still speaks", before, "BOB\nHi.\n\nROBERT\nYo.\n", "", {"BOB", "DOG"},
         {"BOB still has cues: its cast profile, 1 breakdown correction and 1 alias link stay with BOB"}},
        // BOBBY linked to BOB is played by Tom Jones: moved to ROBERT he would be Ray Hill's.
        {"ROBERT has a profile of his own", withRobert, "ROBERT\nYo.\n", "Ray Hill", {"ROBERT", "DOG"},
         {"BOB's 1 breakdown correction moved to ROBERT; its cast profile and 1 alias link stay, as ROBERT has a "
          "cast profile of its own"}, "BOB"},
        {"no cue of BOB left", before, "ROBERT\nYo.\n\nANNA\nHi.\n", "Tom Jones", {"ROBERT", "DOG"},
         {"BOB's cast profile, 1 breakdown correction and 1 alias link moved to ROBERT"}, "ROBERT"},
    };
    for (const Case &c : cases) {
        // A fresh list for each case: followReplace() reports through this argument, and the
        // comparison below is with the whole list.
        QStringList notes;
        // The script from before the replacement is given as empty. It matters for names taken out
        // of a scene, and these records hold none.
        const TolvexDocument after = CharacterRename::followReplace(
            c.document, {bob}, {}, FountainParser::parseBody(QString::fromUtf8(c.script)), notes);
        EXPECT_EQ(after.castProfiles.value(QStringLiteral("ROBERT")).performer, c.robertPerformer) << c.what;
        EXPECT_EQ(castOf(after, "INT. KITCHEN - DAY"), c.kitchen) << c.what;
        EXPECT_EQ(notes, c.notes) << c.what;
        if (!c.bobbyFoldsInto.isEmpty()) {
            EXPECT_EQ(after.castProfiles.value(QStringLiteral("BOBBY")).aliasOf, c.bobbyFoldsInto) << c.what;
        }
    }
    // With nothing but the links to stay, the note names them.
    TolvexDocument unpinned = withRobert;
    // Without the kitchen's pin nothing is left that could move, so the note drops its "moved to"
    // half and speaks just of what stays.
    unpinned.breakdownOverrides.clear();
    QStringList linksNote;
    (void)CharacterRename::followReplace(unpinned, {bob}, {}, FountainParser::parseBody(QStringLiteral("ROBERT\nYo.\n")),
                                         linksNote);
    EXPECT_EQ(linksNote, QStringList{"BOB's cast profile and 1 alias link stay: ROBERT has a cast profile of its own"});
    QStringList notes;
    // ANNE is kept nowhere in these records, so the document must come back equal and without a
    // note, even with both scripts empty.
    EXPECT_EQ(CharacterRename::followReplace(before, {{QStringLiteral("ANNE"), QStringLiteral("ANNA")}}, {}, {}, notes),
              before);
    EXPECT_TRUE(notes.isEmpty()) << "a name nothing keeps says nothing";
}

// CHARLES taken out of a kitchen where ANNA speaks, then renamed ANNA: the removal went to ANNA
// and took her off the scene's papers though she speaks there twice. Where the new name already
// spoke in the scene, the removal of the old one is dropped; elsewhere it follows the name.
TEST(CharacterRename, ARemovalFollowsItsNameUnlessTheNewNameAlreadySpokeInTheScene)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\n");
    const QString yard = QStringLiteral("EXT. YARD - DAY\n\n");
    struct Case
    {
        const char *what;
        QString before;
        QString after;
        Rename rename;
        QStringList removed;   ///< taken out of the kitchen before the Replace All
        // Compared as an optional, so a removal list left empty would not pass for a dropped
        // correction.
        std::optional<QStringList> removedAfter;   ///< none: the kitchen keeps no correction
        QStringList kitchenCast;   ///< as its papers give it
        QStringList notes;
    };
    const QString annaCharlesEve = kitchen + QStringLiteral("ANNA\nBye.\n\nCHARLES\nLater.\n\nEVE\nHi all.\n");
    const QString annaAnnaEve = kitchen + QStringLiteral("ANNA\nBye.\n\nANNA\nLater.\n\nEVE\nHi all.\n");
    // In the second case CHARLES and EVE were taken out. ANNA already spoke in the kitchen, so
    // CHARLES's removal goes and EVE's stays; the script gives ANNA and EVE, and the papers list
    // ANNA alone. In the last, ANNA spoke only in the yard before, so the kitchen's removal
    // becomes ANNA's and its papers list EVE alone.
    const Case cases[] = {
        {"merged into a speaker of the scene", annaCharlesEve, annaAnnaEve, {"CHARLES", "ANNA"}, {"CHARLES"},
         std::nullopt, {"ANNA", "EVE"}, {"CHARLES's removal from 1 scene is dropped: ANNA speaks there"}},
        {"merged into a speaker beside another removal", annaCharlesEve, annaAnnaEve, {"CHARLES", "ANNA"},
         {"CHARLES", "EVE"}, QStringList{"EVE"}, {"ANNA"},
         {"CHARLES's removal from 1 scene is dropped: ANNA speaks there"}},
        {"renamed to a name the scene does not give", annaCharlesEve,
         kitchen + QStringLiteral("ANNA\nBye.\n\nROBERT\nLater.\n\nEVE\nHi all.\n"), {"CHARLES", "ROBERT"},
         {"CHARLES"}, QStringList{"ROBERT"}, {"ANNA", "EVE"}, {"CHARLES's 1 breakdown correction moved to ROBERT"}},
        {"merged into a name that speaks only in another scene",
         kitchen + QStringLiteral("CHARLES\nLater.\n\nEVE\nHi all.\n\n") + yard + QStringLiteral("ANNA\nBye.\n"),
         kitchen + QStringLiteral("ANNA\nLater.\n\nEVE\nHi all.\n\n") + yard + QStringLiteral("ANNA\nBye.\n"),
         {"CHARLES", "ANNA"}, {"CHARLES"}, QStringList{"ANNA"}, {"EVE"},
         {"CHARLES's 1 breakdown correction moved to ANNA"}},
    };
    for (const Case &c : cases) {
        const ParsedFountain before = FountainParser::parseBody(c.before);
        const ParsedFountain after = FountainParser::parseBody(c.after);
        // Ties the rename written in the table to the one the two scripts really give. It is an
        // ASSERT because the rest of the case means nothing if they differ.
        ASSERT_EQ(CharacterRename::ofCues(before, after), std::vector<Rename>{c.rename}) << c.what;
        // The keys come from the script after the replacement, yet serve for the records made
        // before it, since the headings do not change. The kitchen is the first scene in every
        // case, hence at(0).
        const QList<SceneKey> keys = SceneKey::keysForScenes(BreakdownEngine::build(after));
        TolvexDocument document;
        document.breakdownOverrides[keys.at(0)].removedCast = c.removed;
        QStringList notes;
        const TolvexDocument renamed = CharacterRename::followReplace(document, {c.rename}, before, after, notes);
        EXPECT_EQ(notes, c.notes) << c.what;
        if (c.removedAfter) {
            EXPECT_EQ(renamed.breakdownOverrides.value(keys.at(0)).removedCast, c.removedAfter) << c.what;
        } else {
            EXPECT_FALSE(renamed.breakdownOverrides.contains(keys.at(0))) << c.what << ": a correction changing nothing";
        }
        // Checks the effect and not just the stored lists: the renamed corrections are laid over a
        // breakdown of the new script, with the keys in the order of its scenes.
        const std::vector<SceneBreakdown> papers =
            applyBreakdownOverrides(BreakdownEngine::build(after), keys, renamed.breakdownOverrides);
        EXPECT_EQ(papers.at(0).cast, c.kitchenCast) << c.what;
    }
}

// A Replace All skips reading the script for renames when no record keeps a name: whatever a
// record holds that a rename would move or tell of must count as keeping one, and nothing else.
TEST(CharacterRename, RecordsNameSomeoneExactlyWhenARenameHasSomethingToMoveOrTell)
{
    const SceneKey kitchen{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 0};
    // Takes a pointer to member so that one builder can fill cast, addedCast or removedCast, which
    // share a type. The other lists stay unset, so each case tests one list by itself.
    const auto correction = [&](std::optional<QStringList> BreakdownOverrideData::*list) {
        TolvexDocument document;
        document.breakdownOverrides[kitchen].*list = QStringList{QStringLiteral("BOB")};
        return document;
    };
    const auto withProfile = [](const char *name, const CastProfile &kept) {
        TolvexDocument document;
        document.castProfiles.insert(QString::fromUtf8(name), kept);
        return document;
    };
    TolvexDocument propsOnly;
    propsOnly.breakdownOverrides[kitchen].elements = BreakdownElements{{QStringLiteral("props"), {QStringLiteral("BOB's hat")}}};
    struct Case
    {
        const char *what;
        TolvexDocument records;
        bool namesSomeone;
    };
    // The empty profile is the edge case: an entry exists under BOB, but it holds nothing to move
    // or tell of, so it must not count.
    const Case cases[] = {
        {"no records", TolvexDocument{}, false},
        {"an empty profile", withProfile("BOB", CastProfile{}), false},
        {"a profile with a performer", withProfile("BOB", profile("Tom Jones")), true},
        {"an alias link alone", withProfile("BOBBY", profile("", "BOB")), true},
        {"a pinned cast", correction(&BreakdownOverrideData::cast), true},
        {"a name added to a scene", correction(&BreakdownOverrideData::addedCast), true},
        {"a name taken out of a scene", correction(&BreakdownOverrideData::removedCast), true},
        {"props corrected, no cast", propsOnly, false},
    };
    // BOB merges into ANNA, who already spoke in the kitchen. This makes the removal case end in a
    // dropped removal with a note, while the other lists and the profiles are moved.
    const ParsedFountain before = FountainParser::parseBody(QStringLiteral("INT. KITCHEN - DAY\n\nBOB\nHi.\n\nANNA\nYo.\n"));
    const ParsedFountain after = FountainParser::parseBody(QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nHi.\n\nANNA\nYo.\n"));
    for (const Case &c : cases) {
        EXPECT_EQ(CharacterRename::recordsNameAnyone(c.records), c.namesSomeone) << c.what;
        QStringList notes;
        const TolvexDocument followed =
            CharacterRename::followReplace(c.records, {{QStringLiteral("BOB"), QStringLiteral("ANNA")}}, before, after, notes);
        // An effect is a changed document or a note. Where namesSomeone is false both must be
        // absent; where it is true either will do. With the check above, this holds
        // recordsNameAnyone() to what followReplace() really does.
        EXPECT_EQ(!(followed == c.records) || !notes.isEmpty(), c.namesSomeone) << c.what << ": the rename's effect";
    }
}

} // namespace
} // namespace tolvex
