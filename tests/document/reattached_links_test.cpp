// The register links a deleted scene's removal marked, given to the scene its kept records are
// reattached to: only that deletion's, each record linked once.
#include "document/reattached_links.h"

#include "document/scene_rekey.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Both kitchen deletions share this key and `teaText`, so only their order tells them apart.
const SceneKey kitchen{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 1};
constexpr quint64 teaText = 77;

MusicCue song(const char *title, QStringList refs)
{
    MusicCue cue;
    cue.title = QString::fromUtf8(title);
    cue.sceneRefs = std::move(refs);
    return cue;
}

/// The kitchen's text deleted twice (as scenes 2 and 4, the song linked to each and the flag to
/// the first and scene 3); a yard deleted once with the bucket.
TolvexDocument deletedTwice()
{
    TolvexDocument document = TolvexDocument::fromText(QString());
    // The marks below take their ids from `cues[0]` and `cues[1]`, so the songs have to be in
    // place, in this order, before the marks are built.
    document.musicCues.cues = {song("Kettle", {QStringLiteral("2 (deleted)")}), song("Radio", {QStringLiteral("4 (deleted)")})};
    ProductionFlag dog;
    dog.summary = QStringLiteral("Dog");
    dog.sceneRefs = {QStringLiteral("2 (deleted)"), QStringLiteral("3")};
    document.productionFlags.flags = {dog};
    BackgroundBucket crowd;
    crowd.name = QStringLiteral("Crowd");
    crowd.sceneRefs = {QStringLiteral("5 (deleted)")};
    document.background.buckets = {crowd};
    // The fields are the scene's key, its number when deleted and the value of its text. `second`
    // and `fourth` differ only in the number.
    const SceneRekey::SceneText second{kitchen, QStringLiteral("2"), teaText};
    const SceneRekey::SceneText fourth{kitchen, QStringLiteral("4"), teaText};
    const SceneRekey::SceneText yard{SceneKey{QStringLiteral("EXT. YARD - DAY"), std::nullopt, 0}, QStringLiteral("5"), 5};
    // Each mark ties a deleted scene to the reference text it left and the ids of the records
    // carrying it. The last argument of `deletedKey` counts among marks of the same key and text:
    // 0 picks the one for scene 2, 1 the one for scene 4.
    document.markedLinks = {{second, QStringLiteral("2 (deleted)"), {document.musicCues.cues[0].id, dog.id}},
                            {fourth, QStringLiteral("4 (deleted)"), {document.musicCues.cues[1].id}},
                            {yard, QStringLiteral("5 (deleted)"), {crowd.id}}};
    return document;
}

// In the first case "2 (deleted)" turns into "3" for Kettle and Dog. Dog held "3" as well and ends
// with a single "3", while Radio keeps "4 (deleted)".
TEST(ReattachedLinks, OnlyTheDeletionWhoseRecordsAreReattachedGivesItsLinks)
{
    const struct
    {
        const char *what;
        SceneKey deleted;
        QStringList kettle;
        QStringList radio;
        QStringList dog;
        QStringList crowd;
        // Three marks to begin with: two are left when the key matches one, three when it matches
        // none, as with a text value of 9077.
        qsizetype marksLeft;
    } cases[] = {
        {"the first deletion of the text, to scene 3: the dog, there already, is linked once",
         SceneRekey::deletedKey(kitchen, teaText, 0), {"3"}, {"4 (deleted)"}, {"3"}, {"5 (deleted)"}, 2},
        {"the second deletion of the same text", SceneRekey::deletedKey(kitchen, teaText, 1), {"2 (deleted)"}, {"3"},
         {"2 (deleted)", "3"}, {"5 (deleted)"}, 2},
        {"a deletion of another text under the heading",
         SceneRekey::deletedKey(kitchen, teaText + 9000, 0), {"2 (deleted)"}, {"4 (deleted)"}, {"2 (deleted)", "3"},
         {"5 (deleted)"}, 3},
        {"a scene of the script, no deletion", kitchen, {"2 (deleted)"}, {"4 (deleted)"}, {"2 (deleted)", "3"},
         {"5 (deleted)"}, 3},
    };
    for (const auto &c : cases) {
        // The document is built afresh for each case, so no case sees links another has given.
        const TolvexDocument after = ReattachedLinks::givenTo(deletedTwice(), c.deleted, QStringLiteral("3"));
        EXPECT_EQ(after.musicCues.cues[0].sceneRefs, c.kettle) << c.what;
        EXPECT_EQ(after.musicCues.cues[1].sceneRefs, c.radio) << c.what;
        EXPECT_EQ(after.productionFlags.flags[0].sceneRefs, c.dog) << c.what;
        EXPECT_EQ(after.background.buckets[0].sceneRefs, c.crowd) << c.what;
        EXPECT_EQ(after.markedLinks.size(), c.marksLeft) << c.what << ": the mark given is forgotten";
    }
}

TEST(ReattachedLinks, TheLinesSayWhichSongsGroupsAndFlagsWaitWithADeletion)
{
    const TolvexDocument document = deletedTwice();
    // Songs come before flags, and each line starts with the kind of record.
    EXPECT_EQ(ReattachedLinks::linesOf(document, SceneRekey::deletedKey(kitchen, teaText, 0)),
              (QStringList{"Song: Kettle", "Flag: Dog"}));
    EXPECT_EQ(ReattachedLinks::linesOf(document, SceneRekey::deletedKey(kitchen, teaText, 1)), QStringList{"Song: Radio"});
    // A link the writer since moved by hand waits no more.
    TolvexDocument moved = document;
    // The mark still holds the flag's id, but the flag no longer carries "2 (deleted)". A record
    // is listed only while both agree.
    moved.productionFlags.flags[0].sceneRefs = {QStringLiteral("3")};
    EXPECT_EQ(ReattachedLinks::linesOf(moved, SceneRekey::deletedKey(kitchen, teaText, 0)), QStringList{"Song: Kettle"});
    // The key of a scene in the script names no deletion, so nothing waits with it, although the
    // marks were made from that same key.
    EXPECT_EQ(ReattachedLinks::linesOf(document, kitchen), QStringList());
}

} // namespace
} // namespace tolvex
