// Keys that make or break a note's or a boneyard's marks in a long script that keeps records by
// scene: the scenes they show or hide are read off the window's thread, and the records follow
// them once read, in the same undo step as the keys. Whatever comes before the read (an Undo, a
// record written, a save) finds the records where a whole comparison of the scripts puts them.
#include "app/document/document.h"
#include "app/document/typing_preparation.h"
#include "document/scene_rekey.h"
#include "document/tolvex_document.h"

#include "scene_records.h"
#include "wait_for.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <vector>

namespace tolvex {
namespace {

using testing::keysOf;
using testing::recordsOfScenes;

const QString kitchenA = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nFirst.\n\n");
const QString kitchenB = QStringLiteral("INT. KITCHEN - DAY\n\nBEN\nSecond.\n\n");
const QString yard = QStringLiteral("EXT. YARD - NIGHT\n\nANNA\nThird.\n\n");
const QString kitchenC = QStringLiteral("INT. KITCHEN - DAY\n\nBEN\nFourth.\n\n");

/// Past the length from which a pause prepares the keys: a boneyard's closing mark waiting
/// below the yard for an opening one, and the last kitchen holding most of the script. Only
/// their order tells the kitchens apart.
QString longScript()
{
    QString filler;
    const QString paragraph = QStringLiteral("The rain goes on and on against the window.\n\n");
    while (filler.size() < TypingPreparation::longScriptChars)
        filler += paragraph;
    return kitchenA + kitchenB + yard + QStringLiteral("*/\n\n") + kitchenC + filler;
}

/// A correction on each scene told apart by the cast it names, every scene on the schedule's
/// one day, and a music cue on the last scene by its position.
TolvexDocument withRecords(const QString &text)
{
    TolvexDocument value = TolvexDocument::fromText(QString());
    value.text = text;
    const QList<SceneKey> keys = keysOf(text);
    ShootDay day;
    day.label = QStringLiteral("Day 1");
    for (qsizetype i = 0; i < keys.size(); ++i) {
        BreakdownOverrideData correction;
        correction.cast = QStringList{QStringLiteral("EXTRA %1").arg(i + 1)};
        value.breakdownOverrides.insert(keys[i], correction);
        day.sceneRefs << keys[i];
    }
    value.schedule.days = {day};
    MusicCue song;
    song.title = QStringLiteral("Rain song");
    song.sceneRefs = {QString::number(keys.size())};
    value.musicCues.cues = {song};
    return value;
}

/// `before` with its script made `text` and its records following their scenes there as a
/// comparison of the two whole scripts moves them.
TolvexDocument followed(const TolvexDocument &before, const QString &text)
{
    TolvexDocument after = before;
    after.text = text;
    return SceneRekey::following(before.text, std::move(after));
}

/// Everything the two documents keep by scene is the same, and so is their script.
void expectSameRecords(const TolvexDocument &actual, const TolvexDocument &expected)
{
    EXPECT_EQ(actual.text, expected.text);
    EXPECT_EQ(actual.breakdownOverrides, expected.breakdownOverrides);
    EXPECT_EQ(actual.schedule, expected.schedule);
    EXPECT_EQ(actual.comments, expected.comments);
    EXPECT_EQ(actual.musicCues, expected.musicCues);
    EXPECT_EQ(actual.markedLinks, expected.markedLinks);
    EXPECT_EQ(recordsOfScenes(actual), recordsOfScenes(expected));
}

/// Waits until the pause after the last write has prepared the next keys.
void waitForThePause(Document &document)
{
    QSignalSpy prepared(&document.typingPreparation(), &TypingPreparation::prepared);
    WAIT_FOR_TRUE(!prepared.isEmpty(), 60000);
}

/// Keys typed one after another within one step, each an edit of the script the ones before
/// it left.
struct Keys
{
    const char *name;
    std::vector<TextEdit> edits;
};

const qsizetype headingB = kitchenA.size();
const qsizetype headingC = kitchenA.size() + kitchenB.size() + yard.size() + 4;

const std::vector<Keys> &markKeys()
{
    static const std::vector<Keys> keys{
        // The second kitchen and the yard hide: the last kitchen becomes the second.
        {"an opening mark before a heading", {{headingB, 0, QStringLiteral("/")}, {headingB + 1, 0, QStringLiteral("*")}}},
        // "INT." made "EXT.", in the offsets the mark left.
        {"the mark, then the last heading typed over",
         {{headingB, 0, QStringLiteral("/")},
          {headingB + 1, 0, QStringLiteral("*")},
          {headingC + 2, 1, QStringLiteral("E")},
          {headingC + 3, 1, QStringLiteral("X")}}},
        {"an opening mark on a line of its own",
         {{headingB, 0, QStringLiteral("/*")}, {headingB + 2, 0, QStringLiteral("\n")}, {headingB + 3, 0, QStringLiteral("\n")}}},
        // The second kitchen's heading becomes a note: its scene runs into the first.
        {"a note's marks around a heading",
         {{headingB, 0, QStringLiteral("[[")}, {headingB + 2 + 18, 0, QStringLiteral("]")}, {headingB + 21, 0, QStringLiteral("]")}}},
    };
    return keys;
}

class MarkKeyRecordsTest : public ::testing::TestWithParam<Keys>
{
protected:
    MarkKeyRecordsTest()
        : before(withRecords(longScript())), document(before)
    {
        document.setTypingClock([this] { return now; });
    }

    /// Types the keys of the case within one step; the script they make.
    QString typeKeys()
    {
        QString text = before.text;
        for (const TextEdit &edit : GetParam().edits) {
            text.replace(edit.from, edit.removed, edit.inserted);
            document.setTyping(text, edit);
            now += 100;
        }
        EXPECT_EQ(document.value().text, text);
        return text;
    }

    /// Takes back every step: the keys are a step, or two where a line break ends the first.
    void undoAll()
    {
        ASSERT_TRUE(document.undoStack()->canUndo());
        while (document.undoStack()->canUndo())
            document.undoStack()->undo();
    }
    void redoAll()
    {
        while (document.undoStack()->canRedo())
            document.undoStack()->redo();
    }

    const TolvexDocument before;
    Document document;
    qint64 now = 0;
};

// The scenes are read in the pause: the records follow them there, and Undo and Redo take the
// keys back and put them in again with the records.
TEST_P(MarkKeyRecordsTest, RecordsFollowTheScenesReadInThePauseAndUndoWithTheKeys)
{
    document.typingPreparation().setPauseMs(0);
    const QString text = typeKeys();
    waitForThePause(document);
    const TolvexDocument expected = followed(before, text);
    ASSERT_NE(recordsOfScenes(expected), recordsOfScenes(before)) << "the keys move no record";
    expectSameRecords(document.value(), expected);

    undoAll();
    expectSameRecords(document.value(), before);
    redoAll();
    expectSameRecords(document.value(), expected);
}

// Undo comes before the pause has read the scenes: it takes back the keys with the records they
// moved, and Redo puts both in again.
TEST_P(MarkKeyRecordsTest, UndoBeforeTheScenesAreReadTakesBackKeysAndRecordsAlike)
{
    document.typingPreparation().setPauseMs(600000);
    const QString text = typeKeys();
    const TolvexDocument expected = followed(before, text);
    undoAll();
    expectSameRecords(document.value(), before);
    redoAll();
    expectSameRecords(document.value(), expected);
}

// A record written before the pause has read the scenes (a note put on the first scene by a
// window that showed the scenes as they were) is kept, and the records it left alone follow
// their scenes.
TEST_P(MarkKeyRecordsTest, ARecordWrittenBeforeTheScenesAreReadIsKeptAndTheRestFollow)
{
    document.typingPreparation().setPauseMs(600000);
    const QString text = typeKeys();
    TolvexDocument written = document.value();
    ReviewComment note;
    note.sceneKey = keysOf(before.text).front();
    note.body = QStringLiteral("Warmer.");
    written.comments.items << note;
    document.setValue(written, QStringLiteral("Add Note"));

    TolvexDocument expected = followed(before, text);
    expected.comments.items << note;
    expectSameRecords(document.value(), expected);
    document.undoStack()->undo();
    expectSameRecords(document.value(), followed(before, text));
}

// A save before the pause has read the scenes writes the records where they follow the keys.
TEST_P(MarkKeyRecordsTest, ASaveBeforeTheScenesAreReadWritesTheRecordsFollowingTheKeys)
{
    document.typingPreparation().setPauseMs(600000);
    const QString text = typeKeys();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Marks.qndl"));
    (void)document.saveTo(path);
    const TolvexDocument expected = followed(before, text);
    expectSameRecords(document.value(), expected);
    expectSameRecords(TolvexDocument::open(path), expected);
}

// In a long script that keeps nothing by scene, a heading typed on after a mark key and before
// the pause leaves the scenes to the pause as well: records put on every scene afterwards follow
// a heading typed over as a comparison of the whole scripts moves them.
TEST(MarkKeyNothingKept, RecordsMadeAfterAHeadingTypedBeforeThePauseFollowAsAWholeReadMovesThem)
{
    Document document(TolvexDocument::fromText(longScript()));
    qint64 now = 0;
    document.setTypingClock([&now] { return now; });
    document.typingPreparation().setPauseMs(0);
    QString text = document.value().text;
    const auto type = [&](const TextEdit &edit) {
        text.replace(edit.from, edit.removed, edit.inserted);
        document.setTyping(text, edit);
        now += 100;
    };
    type({headingB, 0, QStringLiteral("/*")});
    type({headingB + 2 + 18, 0, QStringLiteral(" - LATER")});   // on the hidden heading
    type({headingC + 2 + 18 + 8, 0, QStringLiteral(" - NIGHT")});   // and on the next one shown
    ASSERT_EQ(document.value().text, text);
    waitForThePause(document);

    TolvexDocument held = withRecords(text);
    held.titlePage = document.value().titlePage;
    document.setValue(held, QStringLiteral("Corrections"));
    now += 5000;
    const qsizetype heading = text.lastIndexOf(QStringLiteral("\nINT. KITCHEN"));
    ASSERT_GT(heading, 0);
    type({heading + 1, 1, QStringLiteral("E")});
    expectSameRecords(document.value(), followed(held, text));
}

INSTANTIATE_TEST_SUITE_P(Marks, MarkKeyRecordsTest, ::testing::ValuesIn(markKeys()),
                         [](const ::testing::TestParamInfo<Keys> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("_"));
                             return name.toStdString();
                         });

} // namespace
} // namespace tolvex
