// Which names a script shows to speak, by which the borderline lines of a name are read, and that
// the evidence of parts adds up to the evidence of the whole.
#include "core/line_shapes/speaker_evidence.h"

#include "core/fountain_parser.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

SpeakerEvidence evidenceOf(const QString &script)
{
    const FountainLineSplit split = FountainParser::splitLines(script);
    return SpeakerEvidence::of(split.lines, 0, split.lines.size());
}

} // namespace

TEST(SpeakerEvidence, BacksNamesThatSpeakPlainlyOrAreMarked)
{
    struct Case
    {
        const char *name;
        QString script;
        QStringList backed;
        QStringList notBacked;
    };
    const Case cases[] = {
        {"a name over speech", u"REPORTER\nGood evening.\n\nPRIYA\nHurry up."_qs, {"REPORTER", "PRIYA"}, {"HOST"}},
        {"after a page break", u"Rain.\n===\nPAN\nCatch me."_qs, {"PAN"}, {}},
        {"under a note on its own line", u"Rain.\n\n[[punch this up]]\nPAN\nCatch me."_qs, {"PAN"}, {}},
        {"under a boneyard on its own line", u"Rain.\n\n/* cut */\nPAN\nCatch me."_qs, {"PAN"}, {}},
        {"an extension", u"MRS. OR (O.S.)\nTea."_qs, {"MRS. OR"}, {}},
        {"a caret", u"BOB\nHi.\n\nMRS. OR ^\nTea."_qs, {"MRS. OR", "BOB"}, {}},
        {"forced with @, in any case", u"@Priya\nHurry up.\n\n@MRS. OR\nTea."_qs, {"PRIYA", "MRS. OR"}, {}},
        {"a direction under a borderline name", u"TRAN VAN AN\n(calling)\nTea."_qs, {"TRAN VAN AN"}, {}},
        {"a name in quotes speaking twice", u"\"LITTLE BEAR\"\nHold on.\n\n\"LITTLE BEAR\"\nWait up."_qs, {"LITTLE BEAR"}, {}},
        {"a name set off by a colon speaking twice", u"REPORTER:\nNo comment.\n\nREPORTER:\nSit down."_qs, {"REPORTER"}, {}},
        // The line a name stands over is the one its speech shows, under the notes between.
        {"a name set off by a colon speaking twice over notes",
         u"REPORTER:\n[[check]]\nNo comment.\n\nREPORTER:\n/* cut */ [[why?]]\nSit down."_qs, {"REPORTER"}, {}},
        // Nothing: a name once in a borderline shape, twice over action or a line it goes on
        // with, in the action, over nothing, or inside a paragraph.
        {"once in a borderline shape", u"PRIYA -\nOver here.\n\n\"LITTLE BEAR\"\nHold on."_qs, {}, {"PRIYA", "LITTLE BEAR"}},
        {"a sound twice", u"CLANG -\nthe gate swings shut.\n\nCLANG -\nthe gate again."_qs, {}, {"CLANG"}},
        {"a time card twice", u"THAT NIGHT:\nThe house is dark.\n\nTHAT NIGHT:\nThe house is dark."_qs, {}, {"THAT NIGHT"}},
        {"a shot before a dash", u"PAN - THE HARBOUR\nBoats at anchor."_qs, {}, {"PAN"}},
        {"standing in the action", u"Priya waits.\n\nREPORTER -\nOver here."_qs, {}, {"PRIYA", "REPORTER"}},
        {"over a blank line", u"PRIYA\n\nShe waits."_qs, {}, {"PRIYA"}},
        {"inside a paragraph", u"Rain.\nPRIYA\nHurry up."_qs, {}, {"PRIYA"}},
        {"under a note inside a paragraph", u"Rain.\n[[check]]\nPRIYA\nHurry up."_qs, {}, {"PRIYA"}},
    };
    for (const auto &c : cases) {
        const SpeakerEvidence evidence = evidenceOf(c.script);
        for (const QString &name : c.backed)
            EXPECT_TRUE(evidence.backs(name)) << c.name << ": " << name.toStdString();
        for (const QString &name : c.notBacked)
            EXPECT_FALSE(evidence.backs(name)) << c.name << ": " << name.toStdString();
    }
}

// A transcript sets every speaker off with a colon: that is its plain form. A script that does so
// now and then, beside its plain names, has no such form.
TEST(SpeakerEvidence, TakesTheShapeMostSpeakersAreSetOffWithForThePlainForm)
{
    const QString transcript = u"HOST:\nWelcome back.\n\nGUEST:\nThanks for having me.\n\nHOST:\nSo.\n"_qs;
    EXPECT_TRUE(evidenceOf(transcript).setsSpeakersOffWith(line_shapes::CueShape::colon));
    EXPECT_FALSE(evidenceOf(transcript).setsSpeakersOffWith(line_shapes::CueShape::dash));
    EXPECT_FALSE(evidenceOf(transcript + u"\nBOB\nHi.\n\nANN\nHey.\n\nBOB\nBye.\n"_qs)
                     .setsSpeakersOffWith(line_shapes::CueShape::colon));
    // Cards over their action are no speakers set off.
    EXPECT_FALSE(evidenceOf(u"THAT NIGHT:\nThe house is dark.\n\nNEXT DAY:\nThe house is empty.\n\nLATER ON:\nIt rains.\n"_qs)
                     .setsSpeakersOffWith(line_shapes::CueShape::colon));
    const QString dashes = u"ANN -\nHi.\n\nBOB -\nHello.\n\nANN -\nBye.\n"_qs;
    EXPECT_TRUE(evidenceOf(dashes).setsSpeakersOffWith(line_shapes::CueShape::dash));
}

// The editor keeps the evidence of a long script up to date scene by scene, and parses the whole
// script again only where an edit changes how a borderline line reads.
TEST(SpeakerEvidence, PartsAddUpToTheWholeAndTellWhenAReadingChanges)
{
    const QString first = u"PRIYA -\nOver here.\n\nRain.\n"_qs;
    const QString second = u"\nPRIYA\nHurry up.\n"_qs;
    SpeakerEvidence parts = evidenceOf(first);
    const SpeakerEvidence before = parts;
    EXPECT_FALSE(parts.backs(u"PRIYA"));
    const SpeakerEvidence secondPart = evidenceOf(second);
    parts.add(secondPart);
    EXPECT_TRUE(parts.backs(u"PRIYA"));
    EXPECT_TRUE(evidenceOf(first + second).backs(u"PRIYA"));
    EXPECT_FALSE(parts.readsAlike(before));
    parts.remove(secondPart);
    EXPECT_FALSE(parts.backs(u"PRIYA"));
    EXPECT_TRUE(parts.readsAlike(before));

    // A new name that no borderline line holds changes no reading.
    SpeakerEvidence more = before;
    more.add(evidenceOf(u"\nBOB\nHi.\n"_qs));
    EXPECT_TRUE(more.readsAlike(before));
    // Nor does a second plain speech of a name already backed.
    SpeakerEvidence backed = evidenceOf(first + second);
    const SpeakerEvidence once = backed;
    backed.add(evidenceOf(u"\nPRIYA\nAgain.\n"_qs));
    EXPECT_TRUE(backed.readsAlike(once));
    // The form a transcript sets its speakers off with is kept count of too.
    SpeakerEvidence transcript = evidenceOf(u"HOST:\nWelcome back.\n\nGUEST:\nThanks.\n"_qs);
    const SpeakerEvidence twoSpeeches = transcript;
    transcript.add(evidenceOf(u"\nHOST:\nSo.\n"_qs));
    EXPECT_TRUE(transcript.setsSpeakersOffWith(line_shapes::CueShape::colon));
    EXPECT_FALSE(transcript.readsAlike(twoSpeeches));
}
