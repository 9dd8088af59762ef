// Keys that make or break a note's or a boneyard's marks in a long script that keeps records by
// scene: the scenes they show or hide are read off the window's thread, and the records follow
// them once read, in the same undo step as the keys. Whatever comes before the read (an Undo, a
// record written, a save) finds the records where a whole comparison of the scripts puts them.
#include "app/document/document.h"
#include "app/document/typing_preparation.h"
#include "app/window/production_edits.h"
#include "document/scene_rekey.h"
#include "document/tolvex_document.h"

#include "scene_records.h"
#include "wait_for.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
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

/// A correction, a note and a shot on each scene told apart by the cast it names, every scene
/// on the schedule's one day, and a music cue on the last scene by its position.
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
        ReviewComment note;
        note.sceneKey = keys[i];
        note.body = QStringLiteral("Note %1").arg(i + 1);
        note.createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        value.comments.items << note;
        Shot planned;
        planned.number = QString::number(i + 1);
        value.shotList = value.shotList.setShots(keys[i], {planned});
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
    EXPECT_EQ(actual.shotList, expected.shotList);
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

// A Replace All before the pause has read the scenes: the records follow the keys, and then the
// replacement, as a comparison of the scripts each left moves them.
TEST_P(MarkKeyRecordsTest, AReplaceAllBeforeTheScenesAreReadFindsTheRecordsWhereTheyFollow)
{
    document.typingPreparation().setPauseMs(600000);
    const QString typed = typeKeys();
    QString replaced = typed;
    replaced.replace(QStringLiteral("rain"), QStringLiteral("snow"));
    ASSERT_NE(replaced, typed);
    document.setText(replaced, QStringLiteral("Replace All"), {});
    expectSameRecords(document.value(), followed(followed(before, typed), replaced));
}

// A draft put back before the pause has read the scenes brings its own records, for its own
// script, and Undo finds the records following the keys.
TEST_P(MarkKeyRecordsTest, ADraftPutBackBeforeTheScenesAreReadBringsItsOwnRecords)
{
    document.typingPreparation().setPauseMs(600000);
    const QString text = typeKeys();
    TolvexDocument draft = withRecords(before.text);
    draft.titlePage = document.value().titlePage;
    draft.draftHistory = document.value().draftHistory;
    document.setValue(draft, QStringLiteral("Restore Draft"));
    expectSameRecords(document.value(), draft);
    document.undoStack()->undo();
    expectSameRecords(document.value(), followed(before, text));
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

/// A record a window writes on the scene at `index` of the script as it stands, which it names
/// by `key` and, for the registers, by `ref`: through the document as the window writes it, and
/// as the same write makes it of a value.
struct WindowWrite
{
    const char *name;
    std::function<void(Document &, const SceneKey &key, const QString &ref)> write;
    std::function<void(TolvexDocument &, const SceneKey &key, const QString &ref)> expected;
};

ReviewComment noteOn(const SceneKey &key)
{
    static const QUuid id = QUuid::createUuid();
    ReviewComment note;
    note.id = id;
    note.sceneKey = key;
    note.body = QStringLiteral("Warmer.");
    return note;
}

ShootDay dayOf(const SceneKey &key)
{
    static const QUuid id = QUuid::createUuid();
    ShootDay day;
    day.id = id;
    day.label = QStringLiteral("Day 2");
    day.sceneRefs = {key};
    return day;
}

Shot shot()
{
    static const QUuid id = QUuid::createUuid();
    Shot planned;
    planned.id = id;
    planned.number = QStringLiteral("1");
    planned.description = QStringLiteral("Through the rain on the window.");
    return planned;
}

MusicCue cueOn(const QString &ref)
{
    static const QUuid id = QUuid::createUuid();
    MusicCue cue;
    cue.id = id;
    cue.title = QStringLiteral("Kettle song");
    cue.sceneRefs = {ref};
    return cue;
}

/// The note withRecords put on the last scene.
const QString lastScenesNote = QStringLiteral("Note 4");

void rewordLastScenesNote(TolvexDocument &value)
{
    for (ReviewComment &note : value.comments.items) {
        if (note.body == lastScenesNote)
            note.body = QStringLiteral("Colder.");
    }
}

void deleteLastScenesNote(TolvexDocument &value)
{
    value.comments.items.removeIf([](const ReviewComment &note) { return note.body == lastScenesNote; });
}

const QStringList scriptedCast{QStringLiteral("BEN")};
const QStringList wantedCast{QStringLiteral("BEN"), QStringLiteral("NEIGHBOUR")};

const std::vector<WindowWrite> &windowWrites()
{
    static const std::vector<WindowWrite> writes{
        // The notes panel: the panel's notes with one more, put in the value as it stands.
        {"a note on the scene",
         [](Document &document, const SceneKey &key, const QString &) {
             TolvexDocument value = document.value();
             value.comments.items << noteOn(key);
             document.setValue(value, QStringLiteral("Add Note"));
         },
         [](TolvexDocument &value, const SceneKey &key, const QString &) { value.comments.items << noteOn(key); }},
        // A note the panel finds by its id, wherever it is kept.
        {"the scene's note reworded",
         [](Document &document, const SceneKey &, const QString &) {
             TolvexDocument value = document.value();
             rewordLastScenesNote(value);
             document.setValue(value, QStringLiteral("Edit Note"));
         },
         [](TolvexDocument &value, const SceneKey &, const QString &) { rewordLastScenesNote(value); }},
        {"the scene's note deleted",
         [](Document &document, const SceneKey &, const QString &) {
             TolvexDocument value = document.value();
             deleteLastScenesNote(value);
             document.setValue(value, QStringLiteral("Delete Note"));
         },
         [](TolvexDocument &value, const SceneKey &, const QString &) { deleteLastScenesNote(value); }},
        // The breakdown: a name added to the cast the script gives the scene.
        {"a correction of the scene's cast",
         [](Document &document, const SceneKey &key, const QString &) {
             ProductionEdits(&document).correctBreakdownList(key, BreakdownOverrideData::castCategory(), scriptedCast,
                                                             wantedCast);
         },
         [](TolvexDocument &value, const SceneKey &key, const QString &) {
             value.breakdownOverrides = withListEdited(value.breakdownOverrides, key,
                                                       BreakdownOverrideData::castCategory(), scriptedCast, wantedCast);
         }},
        // The schedule: its days as the tab holds them, with a day for the scene.
        {"a shooting day for the scene",
         [](Document &document, const SceneKey &key, const QString &) {
             QList<ShootDay> days = document.value().schedule.days;
             days << dayOf(key);
             ProductionEdits(&document).setScheduleDays(days);
         },
         [](TolvexDocument &value, const SceneKey &key, const QString &) { value.schedule.days << dayOf(key); }},
        {"a shot planned for the scene",
         [](Document &document, const SceneKey &key, const QString &) {
             const ShotList &shown = document.value().shotList;
             ProductionEdits(&document).setShotList(shown.setShots(key, shown.shotsForScene(key) << shot()));
         },
         [](TolvexDocument &value, const SceneKey &key, const QString &) {
             value.shotList = value.shotList.setShots(key, value.shotList.shotsForScene(key) << shot());
         }},
        // The registers name a scene by its position.
        {"a music cue on the scene",
         [](Document &document, const SceneKey &, const QString &ref) {
             TolvexDocument value = document.value();
             value.musicCues.cues << cueOn(ref);
             document.setValue(value, QStringLiteral("Add Music Cue"));
         },
         [](TolvexDocument &value, const SceneKey &, const QString &ref) { value.musicCues.cues << cueOn(ref); }},
    };
    return writes;
}

class WindowWriteWhileScenesAwaitedTest : public ::testing::TestWithParam<std::tuple<Keys, WindowWrite>>
{
protected:
    WindowWriteWhileScenesAwaitedTest()
        : before(withRecords(longScript())), document(before)
    {
        document.setTypingClock([this] { return now; });
        document.typingPreparation().setPauseMs(600000);
    }

    QString typeKeys()
    {
        QString text = before.text;
        for (const TextEdit &edit : std::get<0>(GetParam()).edits) {
            text.replace(edit.from, edit.removed, edit.inserted);
            document.setTyping(text, edit);
            now += 100;
        }
        EXPECT_EQ(document.value().text, text);
        return text;
    }

    const TolvexDocument before;
    Document document;
    qint64 now = 0;
};

// A window names scenes as the script stands, which the keys changed: a record it writes before
// the pause has read the scenes stays on the scene it named, the records it left follow theirs,
// and Undo takes back the record alone.
TEST_P(WindowWriteWhileScenesAwaitedTest, TheRecordStaysOnTheSceneTheWindowNamedAndTheRestFollow)
{
    const WindowWrite &write = std::get<1>(GetParam());
    const QString text = typeKeys();
    // The last scene: the one a mark moves, whichever scenes it shows or hides before it.
    const QList<SceneKey> keys = keysOf(text);
    ASSERT_FALSE(keys.isEmpty());
    const SceneKey key = keys.back();
    const QString ref = QString::number(keys.size());
    ASSERT_NE(keysOf(before.text).back(), key) << "the keys move no scene";

    write.write(document, key, ref);

    const TolvexDocument settled = followed(before, text);
    TolvexDocument expected = settled;
    write.expected(expected, key, ref);
    ASSERT_FALSE(expected.breakdownOverrides == settled.breakdownOverrides && expected.schedule == settled.schedule
                 && expected.shotList == settled.shotList && expected.comments == settled.comments
                 && expected.musicCues == settled.musicCues)
        << "the write changes nothing";
    expectSameRecords(document.value(), expected);

    document.undoStack()->undo();
    expectSameRecords(document.value(), settled);
}

INSTANTIATE_TEST_SUITE_P(Marks, WindowWriteWhileScenesAwaitedTest,
                         ::testing::Combine(::testing::ValuesIn(markKeys()), ::testing::ValuesIn(windowWrites())),
                         [](const ::testing::TestParamInfo<std::tuple<Keys, WindowWrite>> &info) {
                             QString name = QString::fromLatin1(std::get<0>(info.param).name) + QLatin1Char(' ')
                                 + QString::fromLatin1(std::get<1>(info.param).name);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("_"));
                             return name.toStdString();
                         });

INSTANTIATE_TEST_SUITE_P(Marks, MarkKeyRecordsTest, ::testing::ValuesIn(markKeys()),
                         [](const ::testing::TestParamInfo<Keys> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("_"));
                             return name.toStdString();
                         });

} // namespace
} // namespace tolvex
