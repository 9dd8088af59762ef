// Every path that writes the script (Replace, Replace All, a spelling correction, typing with
// pauses, cut and paste) leaves each production record on the scene it was made for, in the
// saved package too, whatever the writer's rhythm.
#include "app/document/document.h"
#include "app/kit/elided_label.h"
#include "app/production/breakdown_view.h"
#include "app/production/kept_records_sheet.h"
#include "app/window/actions/schedule_paperwork.h"
#include "app/window/document_window.h"
#include "app/write/find_bar.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "core/fountain_parser.h"
#include "document/scene_rekey.h"
#include "production/breakdown_engine.h"
#include "production/production_flag_detector.h"
#include "production/scene_key.h"

#include "export_test_support.h"
#include "four_kitchens.h"
#include "kept_records_steps.h"
#include "scene_records.h"
#include "../output/review_pdf_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace tolvex {
namespace {

using testing::keysOf;
using testing::recordsOfScenes;
using testing::SceneRecords;
using testing::typeAt;

using ScriptEditTest = testing::SampleWindowTest;

using testing::kitchens::keyOfSceneWith;

// Four kitchens without numbers: only their order tells them apart. BOB speaks in the third.
const QString &kitchen1 = testing::kitchens::first;
const QString &kitchen2 = testing::kitchens::second;
const QString &kitchen3 = testing::kitchens::third;
const QString &kitchen4 = testing::kitchens::fourth;
const QString &script = testing::kitchens::all;

/// Records set aside for a deleted scene, or register links marked as of one.
QStringList setAside(const TolvexDocument &document)
{
    QStringList found;
    for (const SceneKey &key : document.breakdownOverrides.keys()) {
        if (key.isOfDeletedScene())
            found << QStringLiteral("correction");
    }
    for (const SceneKey &key : document.shotList.entriesByScene.keys()) {
        if (key.isOfDeletedScene())
            found << QStringLiteral("shots");
    }
    for (const ShootDay &day : document.schedule.days) {
        for (const SceneKey &ref : day.sceneRefs) {
            if (ref.isOfDeletedScene() || !keysOf(document.text).contains(ref))
                found << QStringLiteral("slot ") + ref.heading;
        }
    }
    const auto marked = [&found](const QStringList &refs) {
        for (const QString &ref : refs) {
            if (ref.contains(QStringLiteral("deleted")))
                found << ref;
        }
    };
    for (const MusicCue &cue : document.musicCues.cues)
        marked(cue.sceneRefs);
    for (const BackgroundBucket &bucket : document.background.buckets)
        marked(bucket.sceneRefs);
    for (const ProductionFlag &flag : document.productionFlags.flags)
        marked(flag.sceneRefs);
    return found;
}

/// The second kitchen corrected (cast ANNA and DOG, props mug and teapot) with three shots; Day 1
/// holds kitchens 4 and 2, Day 2 kitchen 3; a note, a cue, a bucket and a flag here and there.
TolvexDocument withProductionWork(const QString &text)
{
    TolvexDocument value = TolvexDocument::fromText(QString());
    value.text = text;
    const QList<SceneKey> keys = keysOf(text);
    BreakdownOverrideData correction;
    correction.cast = QStringList{QStringLiteral("ANNA"), QStringLiteral("DOG")};
    correction.elements = BreakdownElements{{QStringLiteral("props"), {QStringLiteral("mug"), QStringLiteral("teapot")}}};
    value.breakdownOverrides[keys[1]] = correction;
    QList<Shot> shots;
    for (const char *what : {"Wide", "Anna pours", "The dog"}) {
        Shot shot;
        shot.number = QString::number(shots.size() + 1);
        shot.description = QString::fromUtf8(what);
        shots << shot;
    }
    value.shotList = value.shotList.setShots(keys[1], shots);
    ShootDay one;
    one.label = QStringLiteral("Day 1");
    one.sceneRefs = {keys[3], keys[1]};
    ShootDay two;
    two.label = QStringLiteral("Day 2");
    two.sceneRefs = {keys[2]};
    value.schedule.days = {one, two};
    ReviewComment note;
    note.sceneKey = keys[2];
    note.body = QStringLiteral("Bob too cheerful.");
    note.createdAt = QDateTime::fromString(QStringLiteral("2026-01-05T09:00:00Z"), Qt::ISODate);
    value.comments.items = {note};
    MusicCue song;
    song.title = QStringLiteral("Kettle song");
    song.sceneRefs = {QStringLiteral("2")};
    value.musicCues.cues = {song};
    BackgroundBucket neighbours;
    neighbours.name = QStringLiteral("Neighbours");
    neighbours.sceneRefs = {QStringLiteral("3")};
    value.background.buckets = {neighbours};
    ProductionFlag dog;
    dog.summary = QStringLiteral("Dog on set");
    dog.sceneRefs = {QStringLiteral("2"), QStringLiteral("4")};
    value.productionFlags.flags = {dog};
    return value;
}

void select(QTextEdit *editor, qsizetype from, qsizetype to)
{
    QTextCursor selection = editor->textCursor();
    selection.setPosition(int(from));
    selection.setPosition(int(to), QTextCursor::KeepAnchor);
    editor->setTextCursor(selection);
}

class ScriptEditRecords : public ScriptEditTest
{
protected:
    void SetUp() override
    {
        ScriptEditTest::SetUp();
        before = withProductionWork(script);
        document->setValue(before);
        // The writer's clock: each key a moment after the last, a pause when the test says so.
        document->setTypingClock([this] { return now; });
        window->ensureDerivedCurrent();
        expected = recordsOfScenes(before);
        ASSERT_EQ(expected.size(), 4u);
        ASSERT_TRUE(expected[1].correction && expected[1].shots.size() == 3 && expected[2].notes.size() == 1);
        startIndex = document->undoStack()->index();
        window->editor()->setFocus();
    }

    /// Saves the document, reads the package back and gives what it holds.
    TolvexDocument savedAndReopened()
    {
        const QString file = path(QStringLiteral("kitchens.qndl"));
        document->saveTo(file);
        return TolvexDocument::open(file);
    }

    void undoAll()
    {
        while (document->undoStack()->index() > startIndex)
            document->undoStack()->undo();
    }

    TolvexDocument before;
    std::vector<SceneRecords> expected;
    int startIndex = 0;
    qint64 now = 0;
};

// Replace and spelling corrections reached the document without re-keying: Replace once moved
// the second kitchen's cast, props and shots onto BOB's scene and Day 2 onto the fourth kitchen;
// Replace All left every slot "Not in script" and the rest out of sight.
TEST_F(ScriptEditRecords, ReplaceAndSpellingCorrectionsKeepEveryRecordOnItsScene)
{
    FountainTextEditor *editor = window->writeView()->editor();
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY");
    const QString galley = QStringLiteral("INT. GALLEY - DAY");
    const struct
    {
        const char *what;
        std::function<void()> edit;
        QString text;
    } cases[] = {
        {"Replace once",
         [&] {
             editor->openReplaceBar();
             editor->findBar()->field()->setText(kitchen);
             editor->findBar()->replaceField()->setText(galley);
             select(window->editor(), 0, 0);
             editor->findBar()->replaceButton()->click();   // selects the first kitchen
             editor->findBar()->replaceButton()->click();   // and replaces it
         },
         QString(kitchen1).replace(kitchen, galley) + kitchen2 + kitchen3 + kitchen4},
        {"Replace All",
         [&] {
             editor->openReplaceBar();
             editor->findBar()->field()->setText(kitchen);
             editor->findBar()->replaceField()->setText(galley);
             editor->findBar()->replaceAllButton()->click();
         },
         QString(script).replace(kitchen, galley)},
        {"a spelling correction in the first heading",
         [&] {
             editor->replaceRange({5, 7}, QStringLiteral("KITCHENETTE"));
         },
         QString(kitchen1).replace(QStringLiteral("KITCHEN"), QStringLiteral("KITCHENETTE")) + kitchen2 + kitchen3
             + kitchen4},
    };
    for (const auto &c : cases) {
        c.edit();
        ASSERT_EQ(document->value().text, c.text) << c.what;
        EXPECT_EQ(recordsOfScenes(document->value()), expected) << c.what;
        EXPECT_EQ(setAside(document->value()), QStringList()) << c.what;
        const TolvexDocument saved = savedAndReopened();
        EXPECT_EQ(recordsOfScenes(saved), expected) << c.what << ", saved";
        EXPECT_EQ(setAside(saved), QStringList()) << c.what << ", saved";
        window->ensureDerivedCurrent();
        EXPECT_EQ(window->derived().breakdownsWithOverrides[2].cast, QStringList{QStringLiteral("BOB")}) << c.what;

        document->undoStack()->undo();
        EXPECT_EQ(document->value(), before) << c.what << ": one Undo takes the text and the records back";
        document->undoStack()->redo();
        EXPECT_EQ(recordsOfScenes(document->value()), expected) << c.what << ", redone";
        undoAll();
    }
}

// A heading typed in front of the second kitchen: a pause after its first letters once handed
// the kitchen's correction, shots, slot and register links to the new scene, where one quick
// burst did not. Every place of the pause now ends the same.
TEST_F(ScriptEditRecords, AHeadingTypedInFrontOfASceneEndsTheSameWhereverThePauseFalls)
{
    QTextEdit *editor = window->editor();
    const QString typed = QStringLiteral("INT. PANTRY - DAY\n\n");
    std::vector<SceneRecords> withPantry = expected;
    withPantry.insert(withPantry.begin() + 1, SceneRecords{});
    for (qsizetype pause = 0; pause <= typed.size(); ++pause) {
        typeAt(editor, kitchen1.size(), typed.left(pause));
        now += 2000;
        typeAt(editor, kitchen1.size() + pause, typed.mid(pause));
        now += 2000;
        ASSERT_EQ(document->value().text, kitchen1 + typed + kitchen2 + kitchen3 + kitchen4) << "pause " << pause;
        EXPECT_EQ(recordsOfScenes(document->value()), withPantry) << "pause after " << pause << " keys";
        EXPECT_EQ(setAside(document->value()), QStringList()) << "pause after " << pause << " keys";
        undoAll();
        ASSERT_EQ(document->value(), before) << "pause " << pause;
    }
    typeAt(editor, kitchen1.size(), typed.left(4));
    now += 2000;
    typeAt(editor, kitchen1.size() + 4, typed.mid(4));
    EXPECT_EQ(recordsOfScenes(savedAndReopened()), withPantry) << "saved";
}

// A scene cut and pasted back (where it was, or elsewhere) takes back its register links: they
// stayed "N (deleted)" for good, while its other records came back.
TEST_F(ScriptEditRecords, ASceneCutAndPastedTakesBackItsRegisterLinks)
{
    QTextEdit *editor = window->editor();
    const qsizetype secondStart = kitchen1.size();
    const struct
    {
        const char *what;
        qsizetype pasteAt;   ///< in the script without the second kitchen
        QString text;
        std::vector<size_t> order;   ///< the scenes of `before` in their new order
    } cases[] = {
        {"pasted where it was", secondStart, script, {0, 1, 2, 3}},
        {"pasted at the top", 0, kitchen2 + kitchen1 + kitchen3 + kitchen4, {1, 0, 2, 3}},
    };
    for (const auto &c : cases) {
        select(editor, secondStart, secondStart + kitchen2.size());
        QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
        ASSERT_EQ(document->value().text, kitchen1 + kitchen3 + kitchen4) << c.what;
        EXPECT_FALSE(setAside(document->value()).isEmpty()) << c.what << ": the cut scene's records wait, marked";
        now += 2000;
        select(editor, c.pasteAt, c.pasteAt);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(document->value().text, c.text) << c.what;
        std::vector<SceneRecords> moved;
        for (const size_t i : c.order)
            moved.push_back(expected[i]);
        // Positions name the register links: they follow the scenes' new places.
        EXPECT_EQ(recordsOfScenes(document->value()), moved) << c.what;
        EXPECT_EQ(setAside(document->value()), QStringList()) << c.what;
        EXPECT_EQ(recordsOfScenes(savedAndReopened()), moved) << c.what << ", saved";
        undoAll();
        ASSERT_EQ(document->value(), before) << c.what;
    }
}

// The last scene holds no blank line after its last line: cut and pasted at the top, it runs
// into the heading below it until the writer presses Return there. Every scene's records follow
// it through both steps, the register links too.
TEST_F(ScriptEditRecords, TheLastSceneCutPastedAtTheTopAndSetApartWithReturnKeepsEveryRecord)
{
    QTextEdit *editor = window->editor();
    const qsizetype lastStart = script.size() - kitchen4.size();
    select(editor, lastStart, script.size());
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    now += 2000;
    select(editor, 0, 0);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    now += 2000;
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(document->value().text, kitchen4 + u'\n' + kitchen1 + kitchen2 + kitchen3);
    const std::vector<SceneRecords> moved{expected[3], expected[0], expected[1], expected[2]};
    EXPECT_EQ(recordsOfScenes(document->value()), moved);
    EXPECT_EQ(setAside(document->value()), QStringList());
    EXPECT_EQ(recordsOfScenes(savedAndReopened()), moved) << "saved";
    undoAll();
    EXPECT_EQ(document->value(), before);
}

// A flagged scene cut, the document saved and opened again, and the scene pasted back: its
// confirmed flag stayed on "2 (deleted)" and its detection was offered again, since only the
// editing session knew which links the cut had marked. The document keeps that now.
TEST_F(ScriptEditRecords, ASceneCutSavedReopenedAndPastedTakesBackItsRegisterLinks)
{
    const QString range = QStringLiteral("INT. RANGE - DAY\n\nAnna pulls a gun.\n\nANNA\nDown!\n\n");
    const QString text = kitchen1 + range + kitchen3 + kitchen4;
    TolvexDocument value = withProductionWork(text);
    ProductionFlag gun;
    gun.category = FlagCategory::firearm;
    gun.summary = QStringLiteral("Prop gun");
    gun.sceneRefs = {QStringLiteral("2")};
    value.productionFlags.flags << gun;
    document->setValue(value);
    window->ensureDerivedCurrent();
    const std::vector<SceneRecords> linked = recordsOfScenes(document->value());
    const auto offered = [](const TolvexDocument &doc) {
        QStringList scenes;
        for (const ProductionFlagCandidate &candidate :
             ProductionFlagCandidate::pending(ProductionFlagDetector::detect(FountainParser::parseBody(doc.text)),
                                              doc.productionFlags.flags))
            scenes << candidate.sceneRef;
        return scenes;
    };
    ASSERT_EQ(offered(document->value()), QStringList()) << "the gun is flagged";

    now += 2000;
    select(window->editor(), kitchen1.size(), kitchen1.size() + range.size());
    QTest::keyClick(window->editor(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(document->value().text, kitchen1 + kitchen3 + kitchen4);
    EXPECT_TRUE(setAside(document->value()).contains(QStringLiteral("2 (deleted)")));
    const QString file = path(QStringLiteral("range-cut.qndl"));
    document->saveTo(file);

    // Opened again in a window of its own: nothing of the session that cut the scene is left.
    delete window.data();
    ASSERT_TRUE(controller.closeDocument(document));
    QApplication::processEvents();
    Document *reopened = controller.openDocument(file);
    ASSERT_NE(reopened, nullptr);
    window = new DocumentWindow(reopened, &controller);
    window->resize(900, 700);
    window->show();
    document = reopened;
    window->ensureDerivedCurrent();
    window->editor()->setFocus();
    select(window->editor(), kitchen1.size(), kitchen1.size());
    QTest::keyClick(window->editor(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(document->value().text, text);

    for (const auto &[where, after] :
         {std::pair{"pasted", document->value()}, std::pair{"pasted, saved and reopened", savedAndReopened()}}) {
        EXPECT_EQ(recordsOfScenes(after), linked) << where;
        EXPECT_EQ(setAside(after), QStringList()) << where;
        EXPECT_EQ(offered(after), QStringList()) << where << ": the flag is the scene's again, not a new find";
        EXPECT_TRUE(after.markedLinks.isEmpty()) << where << ": nothing waits any more";
    }
}

// Once every scene had a slot (the Schedule tab gives them one), each key typed in a heading
// was an undo step of its own: six Undos to take back " CORNER".
TEST_F(ScriptEditRecords, TypingInAHeadingWithRecordsIsOneUndoStep)
{
    window->setActiveTab(AppTab::schedule);
    QApplication::processEvents();
    window->setActiveTab(AppTab::write);
    const TolvexDocument scheduled = document->value();
    typeAt(window->editor(), QStringLiteral("INT. KITCHEN").size(), QStringLiteral(" CORNER"));
    ASSERT_EQ(document->value().text.left(25), QStringLiteral("INT. KITCHEN CORNER - DAY"));
    EXPECT_EQ(recordsOfScenes(document->value()), recordsOfScenes(scheduled));
    document->undoStack()->undo();
    EXPECT_EQ(document->value(), scheduled) << "one Undo takes back the word and its records' keys";
    document->undoStack()->redo();
    EXPECT_EQ(recordsOfScenes(document->value()), recordsOfScenes(scheduled));
}

// Regression: records of a cut scene reattached to a scene left the cut scene's slot on its day,
// marked deleted, while the scene that took the records stayed where it was, or unscheduled.
TEST_F(ScriptEditRecords, ReattachingACutScenesRecordsGivesTheSceneItsSlot)
{
    using Days = std::vector<std::vector<std::string>>;
    const struct
    {
        const char *what;
        int pick;   ///< in the scene picker: the prompt, then the kitchens left
        Days days;
    } cases[] = {
        {"onto a scene on no day: it takes the cut scene's place", 1, {{"Bye.", "Kettle on."}, {"Morning."}}},
        {"onto a scene on a day: it stays there", 2, {{"Bye."}, {"Morning."}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        now += 2000;
        select(window->editor(), kitchen1.size(), kitchen1.size() + kitchen2.size());
        QTest::keyClick(window->editor(), Qt::Key_X, Qt::ControlModifier);
        const QString text = kitchen1 + kitchen3 + kitchen4;
        ASSERT_EQ(document->value().text, text);
        window->ensureDerivedCurrent();
        const TolvexDocument cut = document->value();

        testing::reattachKeptRecords(window, c.pick);
        ASSERT_FALSE(HasFatalFailure());

        const auto kitchenOf = [&text](const SceneKey &key) -> std::string {
            for (const char *words : {"Kettle on.", "Morning.", "Bye."}) {
                if (keyOfSceneWith(text, QString::fromUtf8(words)) == key)
                    return words;
            }
            return key.isOfDeletedScene() ? "a deleted scene" : "no scene of the script";
        };
        for (const auto &[where, value] :
             {std::pair{"in the window", document->value()}, std::pair{"saved and reopened", savedAndReopened()}}) {
            Days days;
            for (const ShootDay &day : value.schedule.days) {
                days.emplace_back();
                for (const SceneKey &ref : day.sceneRefs)
                    days.back().push_back(kitchenOf(ref));
            }
            EXPECT_EQ(days, c.days) << where;
        }
        // One Undo takes the reattach back whole, slot included.
        document->undoStack()->undo();
        EXPECT_EQ(document->value(), cut);
        undoAll();
        ASSERT_EQ(document->value(), before);
    }
}

// Regression: the records of a scene taken out of the script (its heading deleted, so that it
// ran into the scene above, or the whole scene cut) reattached to a scene took its correction,
// shots and slot along but left its song and flag links on "2 (deleted)", on no scene, for good.
TEST_F(ScriptEditRecords, ReattachingADeletedScenesRecordsTakesItsRegisterLinksAlong)
{
    const QString tea = kitchen2.mid(QStringLiteral("INT. KITCHEN - DAY\n\n").size());
    const struct
    {
        const char *what;
        qsizetype from;
        qsizetype to;
        QString text;
        int pick;   ///< in the scene picker: the prompt, then the kitchens left
        QString ref;   ///< the register name of the scene picked
    } cases[] = {
        {"heading deleted, given to the scene it ran into", kitchen1.size(),
         kitchen1.size() + QStringLiteral("INT. KITCHEN - DAY\n\n").size(), kitchen1 + tea + kitchen3 + kitchen4, 1,
         QStringLiteral("1")},
        {"scene cut, given to the last scene", kitchen1.size(), kitchen1.size() + kitchen2.size(),
         kitchen1 + kitchen3 + kitchen4, 3, QStringLiteral("3")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        now += 2000;
        select(window->editor(), c.from, c.to);
        QTest::keyClick(window->editor(), Qt::Key_Delete);
        ASSERT_EQ(document->value().text, c.text);
        window->ensureDerivedCurrent();
        const TolvexDocument deleted = document->value();
        ASSERT_EQ(deleted.musicCues.cues[0].sceneRefs, QStringList{QStringLiteral("2 (deleted)")});
        // The Breakdown tab says the song and the flag wait with the rest.
        window->setActiveTab(AppTab::breakdown);
        QApplication::processEvents();
        auto *breakdown = window->findChild<BreakdownView *>(QStringLiteral("breakdownView"));
        ASSERT_NE(breakdown, nullptr);
        EXPECT_EQ(breakdown->deletedScenesText(), QStringLiteral("Kept from deleted scenes: INT. KITCHEN - DAY (deleted): "
                                                                 "breakdown correction, 3 shots, 2 register links"));

        testing::reattachKeptRecords(window, c.pick);
        ASSERT_FALSE(HasFatalFailure());

        for (const auto &[where, value] :
             {std::pair{"in the window", document->value()}, std::pair{"saved and reopened", savedAndReopened()}}) {
            EXPECT_EQ(value.musicCues.cues[0].sceneRefs, QStringList{c.ref}) << where << ": the kettle song";
            // The dog flag was on kitchens 2 and 4, the fourth now third.
            QStringList dog = value.productionFlags.flags[0].sceneRefs;
            dog.sort();
            QStringList expectedDog{c.ref, QStringLiteral("3")};
            expectedDog.removeDuplicates();
            expectedDog.sort();
            EXPECT_EQ(dog, expectedDog) << where << ": the dog flag, listed once per scene";
            EXPECT_TRUE(value.markedLinks.isEmpty()) << where << ": nothing waits for the deleted scene";
        }
        document->undoStack()->undo();
        EXPECT_EQ(document->value(), deleted) << "one Undo takes the reattach back, links included";
        undoAll();
        ASSERT_EQ(document->value(), before);
    }
}

// Regression: a review note on a scene cut before the copy came back went to a scene written
// since under the same heading, as if that were the cut scene rewritten. The cut scene's records
// wait under its text, so the document knows it was cut: the note waits with them, and comes
// back with the scene when it is pasted back.
TEST_F(ScriptEditRecords, AReviewNoteOnACutSceneWaitsWithItsRecordsNotOnANewSceneUnderItsHeading)
{
    const QString copy = path(QStringLiteral("kitchens-review.pdf"));
    prompts.exportLocations.push_back(copy);
    ASSERT_TRUE(exportReviewPDF());
    const QList<SceneKey> sent = keysOf(script);
    QHash<QString, QString> notes;
    for (const auto &[scene, note] : {std::pair{0, "First kitchen."}, {1, "Tea kitchen."}}) {
        const QString field = testing::noteField(copy, sent[scene]);
        ASSERT_FALSE(field.isEmpty()) << "no note field for kitchen " << scene + 1;
        notes.insert(field, QString::fromUtf8(note));
    }
    const QString filled = path(QStringLiteral("kitchens-filled.pdf"));
    ASSERT_TRUE(testing::fillIn(copy, filled, notes));

    // The second kitchen cut, and a new kitchen typed at the top, before the copy comes back.
    now += 2000;
    select(window->editor(), kitchen1.size(), kitchen1.size() + kitchen2.size());
    QTest::keyClick(window->editor(), Qt::Key_X, Qt::ControlModifier);
    now += 2000;
    const QString eve = QStringLiteral("INT. KITCHEN - DAY\n\nEVE\nHello?\n\n");
    typeAt(window->editor(), 0, eve);
    ASSERT_EQ(document->value().text, eve + kitchen1 + kitchen3 + kitchen4);
    window->ensureDerivedCurrent();
    prompts.filesToRead.push_back(filled);
    importReviewNotes();
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();

    const auto notedOn = [](const TolvexDocument &value) {
        std::vector<std::pair<std::string, std::string>> noted;
        for (const ReviewComment &comment : value.comments.items) {
            std::string scene = "the script";
            if (comment.sceneKey && comment.sceneKey->isOfDeletedScene())
                scene = "a deleted scene";
            for (const char *words : {"EVE", "Kettle on.", "Tea?", "Morning.", "Bye."}) {
                if (comment.sceneKey && keyOfSceneWith(value.text, QString::fromUtf8(words)) == *comment.sceneKey)
                    scene = words;
            }
            noted.emplace_back(comment.body.toStdString(), scene);
        }
        std::sort(noted.begin(), noted.end());
        return noted;
    };
    using Noted = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(notedOn(document->value()), (Noted{{"Bob too cheerful.", "Morning."},
                                                 {"First kitchen.", "Kettle on."},
                                                 {"Tea kitchen.", "a deleted scene"}}));
    EXPECT_EQ(notedOn(savedAndReopened()), notedOn(document->value())) << "saved and reopened";

    // Pasted back where it was, the scene takes its note back with its other records.
    now += 2000;
    select(window->editor(), eve.size() + kitchen1.size(), eve.size() + kitchen1.size());
    QTest::keyClick(window->editor(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(document->value().text, eve + script);
    EXPECT_EQ(notedOn(document->value()), (Noted{{"Bob too cheerful.", "Morning."},
                                                 {"First kitchen.", "Kettle on."},
                                                 {"Tea kitchen.", "Tea?"}}));
}

// A writer's afternoon on the four kitchens: a review copy goes out; BOB is renamed ROBERT with
// Replace All, the second kitchen cut and its kept correction and shots reattached to ROBERT's
// scene; a kitchen typed at the top, a word changed, scene numbers added; then the filled copy
// comes back. Each step once left records or notes on the old name or on the wrong scene; after
// save and reopen every one is on its scene, under the name the script gives.
TEST_F(ScriptEditRecords, RenameCutReattachAndAReviewCopyLeaveEveryRecordAndNoteOnItsSceneAndName)
{
    // BOB's kitchen corrected to BOB, DOG; BOB played by Tom Jones.
    TolvexDocument start = before;
    BreakdownOverrideData bobs;
    bobs.cast = QStringList{QStringLiteral("BOB"), QStringLiteral("DOG")};
    start.breakdownOverrides.insert(keysOf(script)[2], bobs);
    CastProfile bob;
    bob.performer = QStringLiteral("Tom Jones");
    start.castProfiles.insert(QStringLiteral("BOB"), bob);
    document->setValue(start);
    window->ensureDerivedCurrent();

    // 1. A review copy goes out. The reader writes a note on each kitchen but the second, which
    //    is cut before the copy comes back.
    const QString copy = path(QStringLiteral("kitchens-review.pdf"));
    prompts.exportLocations.push_back(copy);
    ASSERT_TRUE(exportReviewPDF());
    const QList<SceneKey> sent = keysOf(script);
    QHash<QString, QString> notes;
    for (const auto &[scene, note] : {std::pair{0, "First kitchen."}, {2, "Bob's kitchen."}, {3, "Last kitchen."}}) {
        const QString field = testing::noteField(copy, sent[scene]);
        ASSERT_FALSE(field.isEmpty()) << "no note field for kitchen " << scene + 1;
        notes.insert(field, QString::fromUtf8(note));
    }
    const QString filled = path(QStringLiteral("kitchens-filled.pdf"));
    ASSERT_TRUE(testing::fillIn(copy, filled, notes));

    // 2. Replace All: Bob becomes Robert, his records with him.
    FountainTextEditor *editor = window->writeView()->editor();
    editor->openReplaceBar();
    editor->findBar()->field()->setText(QStringLiteral("Bob"));
    editor->findBar()->replaceField()->setText(QStringLiteral("Robert"));
    editor->findBar()->replaceAllButton()->click();
    const QString robert = QString(kitchen3).replace(QStringLiteral("BOB"), QStringLiteral("ROBERT"));
    ASSERT_EQ(document->value().text, kitchen1 + kitchen2 + robert + kitchen4);
    EXPECT_EQ(editor->findBar()->status()->fullText(), QStringLiteral("Replaced 1: 1 cue"));
    EXPECT_EQ(editor->findBar()->replaceNote()->text(),
              QStringLiteral("BOB's cast profile and 1 breakdown correction moved to ROBERT"));

    // 3. The second kitchen cut: its correction and shots wait, set aside.
    now += 2000;
    select(window->editor(), kitchen1.size(), kitchen1.size() + kitchen2.size());
    QTest::keyClick(window->editor(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(document->value().text, kitchen1 + robert + kitchen4);
    window->ensureDerivedCurrent();

    // 4. Breakdown > Kept from deleted scenes > Review... > Reattach onto ROBERT's scene.
    testing::reattachKeptRecords(window, 2, 4);   // of the prompt, then the three kitchens left
    ASSERT_FALSE(HasFatalFailure());

    // 5. Revised before the copy comes back: a kitchen typed at the top, so that no kitchen is
    //    where it was, one word of the last kitchen changed, Add Scene Numbers. Then the filled
    //    copy is imported.
    now += 2000;
    typeAt(window->editor(), 0, QStringLiteral("INT. KITCHEN - DAY\n\nEVE\nHello?\n\n"));
    now += 2000;
    const qsizetype bye = document->value().text.lastIndexOf(QStringLiteral("Bye"));
    select(window->editor(), bye, bye + 3);
    QTest::keyClicks(window->editor(), QStringLiteral("Later"));
    now += 2000;
    ASSERT_TRUE(window->handleCommand(QString::fromLatin1(Commands::addSceneNumbers)));
    const QString revised = QStringLiteral("INT. KITCHEN - DAY #1#\n\nEVE\nHello?\n\n"
                                           "INT. KITCHEN - DAY #2#\n\nANNA\nKettle on.\n\n"
                                           "INT. KITCHEN - DAY #3#\n\nROBERT\nMorning.\n\n"
                                           "INT. KITCHEN - DAY #4#\n\nANNA\nLater.\n");
    ASSERT_EQ(document->value().text, revised);
    window->ensureDerivedCurrent();
    prompts.filesToRead.push_back(filled);
    importReviewNotes();
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();

    // Each scene named by what it holds, so that a failed check names the kitchen a record went to.
    const auto kitchenOf = [&revised](const SceneKey &key) -> std::string {
        if (key.isOfDeletedScene())
            return "a deleted scene";
        for (const char *words : {"EVE", "Kettle on.", "ROBERT", "Later."}) {
            if (keyOfSceneWith(revised, QString::fromUtf8(words)) == key)
                return words;
        }
        return "no scene of the script";
    };
    const auto kitchensOf = [&kitchenOf](const QList<SceneKey> &keys) {
        std::vector<std::string> names;
        for (const SceneKey &key : keys)
            names.push_back(kitchenOf(key));
        return names;
    };
    using Names = std::vector<std::string>;

    // Saved and reopened: every record and note on its scene, under the name the script now gives.
    const std::pair<const char *, TolvexDocument> states[] = {{"in the window", document->value()},
                                                              {"saved and reopened", savedAndReopened()}};
    for (const auto &[where, value] : states) {
        SCOPED_TRACE(where);
        EXPECT_EQ(kitchensOf(value.breakdownOverrides.keys()), Names{"ROBERT"});
        // ROBERT's cast was the writer's own: it takes the kept names in. Its props were not:
        // the kept ones are added to what the script gives it.
        BreakdownOverrideData corrected;
        corrected.cast = QStringList{QStringLiteral("ROBERT"), QStringLiteral("DOG"), QStringLiteral("ANNA")};
        corrected.addedElements = BreakdownElements{{QStringLiteral("props"), {QStringLiteral("mug"), QStringLiteral("teapot")}}};
        const BreakdownOverrideData roberts = value.breakdownOverrides.value(*keyOfSceneWith(revised, QStringLiteral("ROBERT")));
        EXPECT_EQ(roberts, corrected) << "ROBERT, who speaks there, keeps his place beside what the cut kitchen kept; cast "
                                      << roberts.cast.value_or(QStringList()).join(u',').toStdString();
        EXPECT_EQ(kitchensOf(value.shotList.entriesByScene.keys()), Names{"ROBERT"});
        QStringList shots;
        for (const Shot &shot : value.shotList.shotsForScene(*keyOfSceneWith(revised, QStringLiteral("ROBERT"))))
            shots << shot.description;
        EXPECT_EQ(shots.join(u',').toStdString(), "Wide,Anna pours,The dog");
        ASSERT_EQ(value.schedule.days.size(), 2);
        // The cut kitchen's slot went with its records: ROBERT's scene keeps its own day.
        EXPECT_EQ(kitchensOf(value.schedule.days[0].sceneRefs), Names{"Later."});
        EXPECT_EQ(kitchensOf(value.schedule.days[1].sceneRefs), Names{"ROBERT"});
        EXPECT_EQ(value.castProfiles.keys().join(u',').toStdString(), "ROBERT");
        EXPECT_EQ(value.castProfiles.value(QStringLiteral("ROBERT")).performer, QStringLiteral("Tom Jones"));

        // The registers name a scene by its number; the cut kitchen's links went with its other
        // records to ROBERT's scene.
        std::vector<std::pair<std::string, std::string>> linked;
        const auto link = [&](const QString &record, const QStringList &refs) {
            for (const QString &ref : refs) {
                std::string target = ref.toStdString();
                for (const SceneRekey::SceneIdentity &scene : SceneRekey::scenesOf(revised)) {
                    if (scene.registerRef == ref)
                        target = kitchenOf(scene.key);
                }
                linked.emplace_back(record.toStdString(), target);
            }
        };
        for (const MusicCue &cue : value.musicCues.cues)
            link(cue.title, cue.sceneRefs);
        for (const BackgroundBucket &bucket : value.background.buckets)
            link(bucket.name, bucket.sceneRefs);
        for (const ProductionFlag &flag : value.productionFlags.flags)
            link(flag.summary, flag.sceneRefs);
        std::sort(linked.begin(), linked.end());
        EXPECT_EQ(linked, (std::vector<std::pair<std::string, std::string>>{{"Dog on set", "Later."},
                                                                            {"Dog on set", "ROBERT"},
                                                                            {"Kettle song", "ROBERT"},
                                                                            {"Neighbours", "ROBERT"}}));

        std::vector<std::pair<std::string, std::string>> noted;
        for (const ReviewComment &comment : value.comments.items)
            noted.emplace_back(comment.body.toStdString(), comment.sceneKey ? kitchenOf(*comment.sceneKey) : "the script");
        std::sort(noted.begin(), noted.end());
        EXPECT_EQ(noted, (std::vector<std::pair<std::string, std::string>>{{"Bob too cheerful.", "ROBERT"},
                                                                           {"Bob's kitchen.", "ROBERT"},
                                                                           {"First kitchen.", "Kettle on."},
                                                                           {"Last kitchen.", "Later."}}));
    }
    // The paperwork calls ROBERT, and those reattached, for Day 2.
    const CallSheet sheets = SchedulePaperwork::callSheets(window->derived(), document->value());
    const auto called = [&sheets](size_t day) {
        QStringList names;
        for (const CallSheetCastGroup &group : sheets.days.at(day).castByTier)
            names << group.names;
        names.sort();
        return names.join(QStringLiteral(", ")).toStdString();
    };
    EXPECT_EQ(called(0), "ANNA");
    EXPECT_EQ(called(1), "ANNA, DOG, ROBERT");
}

/// `scenes` without the one at `gone`.
std::vector<SceneRecords> without(std::vector<SceneRecords> scenes, size_t gone)
{
    scenes.erase(scenes.begin() + qsizetype(gone));
    return scenes;
}

/// Where kitchen `k` (0 to 3) of the script starts.
qsizetype startOfKitchen(int k)
{
    const QString kitchens[] = {kitchen1, kitchen2, kitchen3, kitchen4};
    qsizetype start = 0;
    for (int i = 0; i < k; ++i)
        start += kitchens[i].size();
    return start;
}

// Each kitchen deleted (by Delete or by Cut), the deletion undone, done again and undone again,
// then the document saved: every record, the music cue, the flags and the slots on their days
// included, is back on its own kitchen, and none waits as of a deleted scene.
TEST_F(ScriptEditRecords, ASceneDeletedUndoneRedoneAndUndoneAgainKeepsEveryRecordThroughASave)
{
    QTextEdit *editor = window->editor();
    const QString kitchens[] = {kitchen1, kitchen2, kitchen3, kitchen4};
    for (int k = 0; k < 4; ++k) {
        for (const bool viaCut : {false, true}) {
            SCOPED_TRACE("kitchen " + std::to_string(k + 1) + (viaCut ? ", cut" : ", deleted"));
            now += 2000;
            select(editor, startOfKitchen(k), startOfKitchen(k) + kitchens[k].size());
            if (viaCut)
                QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
            else
                QTest::keyClick(editor, Qt::Key_Delete);
            const TolvexDocument deleted = document->value();
            EXPECT_EQ(recordsOfScenes(deleted), without(expected, size_t(k)));
            now += 2000;
            document->undoStack()->undo();
            EXPECT_EQ(recordsOfScenes(document->value()), expected) << "undone";
            document->undoStack()->redo();
            EXPECT_EQ(document->value(), deleted) << "redone";
            document->undoStack()->undo();
            EXPECT_EQ(recordsOfScenes(document->value()), expected) << "undone again";
            EXPECT_EQ(setAside(document->value()), QStringList()) << "undone again";
            const TolvexDocument reopened = savedAndReopened();
            EXPECT_EQ(recordsOfScenes(reopened), expected) << "saved";
            EXPECT_EQ(setAside(reopened), QStringList()) << "saved";
            undoAll();
            ASSERT_EQ(document->value(), before);
        }
    }
}

// Regression: the last kitchen cut and pasted above the second or the third, then set apart
// from the heading it ran into with Return, left its slot and its flag set aside as of a deleted
// scene and took the records of the kitchen it ran into, which lost them. Every kitchen, cut
// and pasted above or below each other, keeps its own records, saved too; undoing the paste
// sets the cut one's records aside again, and undoing the cut brings everything back.
TEST_F(ScriptEditRecords, ASceneCutAndPastedAmongScenesOfItsHeadingKeepsItsOwnRecordsThroughUndoAndSave)
{
    QTextEdit *editor = window->editor();
    const QString kitchens[] = {kitchen1, kitchen2, kitchen3, kitchen4};
    for (int k = 0; k < 4; ++k) {
        std::vector<size_t> rest{0, 1, 2, 3};
        rest.erase(rest.begin() + k);
        for (int at = 0; at <= 3; ++at) {
            SCOPED_TRACE("kitchen " + std::to_string(k + 1) + " pasted as the scene " + std::to_string(at + 1));
            now += 2000;
            select(editor, startOfKitchen(k), startOfKitchen(k) + kitchens[k].size());
            QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
            const TolvexDocument cut = document->value();
            qsizetype pasteAt = 0;
            for (int i = 0; i < at; ++i)
                pasteAt += kitchens[rest[size_t(i)]].size();
            now += 2000;
            select(editor, pasteAt, pasteAt);
            // At the end, after a scene without a blank line below it, the writer makes one.
            if (at == 3 && !document->value().text.endsWith(u"\n\n")) {
                QTest::keyClick(editor, Qt::Key_Return);
                now += 2000;
            }
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            // The last kitchen ends without a blank line: pasted above a heading, it runs into it
            // until the writer presses Return there.
            if (keysOf(document->value().text).size() < 4) {
                now += 2000;
                QTest::keyClick(editor, Qt::Key_Return);
            }
            ASSERT_EQ(keysOf(document->value().text).size(), 4);
            std::vector<size_t> order = rest;
            order.insert(order.begin() + at, size_t(k));
            std::vector<SceneRecords> moved;
            for (const size_t i : order)
                moved.push_back(expected[i]);
            EXPECT_EQ(recordsOfScenes(document->value()), moved);
            EXPECT_EQ(setAside(document->value()), QStringList());
            EXPECT_EQ(recordsOfScenes(savedAndReopened()), moved) << "saved";

            now += 2000;
            while (document->value().text != cut.text && document->undoStack()->index() > startIndex)
                document->undoStack()->undo();
            EXPECT_EQ(recordsOfScenes(document->value()), recordsOfScenes(cut)) << "the paste undone";
            EXPECT_EQ(setAside(document->value()), setAside(cut)) << "the paste undone";
            const TolvexDocument reopened = savedAndReopened();
            EXPECT_EQ(recordsOfScenes(reopened), recordsOfScenes(cut)) << "the paste undone, saved";
            EXPECT_EQ(setAside(reopened), setAside(cut)) << "the paste undone, saved";
            undoAll();
            ASSERT_EQ(document->value(), before);
            EXPECT_EQ(recordsOfScenes(savedAndReopened()), expected) << "the cut undone, saved";
        }
    }
}

} // namespace
} // namespace tolvex
