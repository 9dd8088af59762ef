// Typing and pasting in the script keep every production record on the scene it was made for,
// in the same undo step as the edit; a deleted scene's records are set aside and marked, never
// handed to the scene that takes its place.
#include "app/document/document.h"
#include "app/production/breakdown_view.h"
#include "app/window/document_window.h"
#include "core/fountain_parser.h"
#include "document/scene_rekey.h"
#include "production/breakdown_engine.h"
#include "production/scene_key.h"

#include "export_test_support.h"
#include "scene_records.h"

#include <QApplication>
#include <QRegularExpression>
#include <QUuid>
#include <QTest>
#include <QTextEdit>
#include <QUndoStack>

#include <functional>
#include <iterator>
#include <random>

namespace tolvex {
namespace {

using testing::keysOf;
using testing::recordsOfScenes;
using testing::SceneRecords;
using testing::typeAt;

using TypingRecordsTest = testing::SampleWindowTest;

// No scene numbers, and three kitchens: only their order tells the kitchens apart.
const QString kitchenA = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nFirst.\n\n");
const QString kitchenB = QStringLiteral("INT. KITCHEN - DAY\n\nBEN\nSecond.\n\n");
const QString yard = QStringLiteral("EXT. YARD - NIGHT\n\nANNA\nThird.\n\n");
const QString kitchenC = QStringLiteral("INT. KITCHEN - DAY\n\nBEN\nFourth.\n");

/// Production work on every scene: corrections, shots, schedule slots, review notes, music
/// cues, background and flags.
TolvexDocument withProductionWork(const QString &text)
{
    TolvexDocument value = TolvexDocument::fromText(QString());
    value.text = text;
    const QList<SceneKey> keys = keysOf(text);
    BreakdownOverrideData dog;
    dog.cast = QStringList{QStringLiteral("ANNA"), QStringLiteral("DOG")};
    value.breakdownOverrides.insert(keys[0], dog);
    BreakdownOverrideData cat;
    cat.cast = QStringList{QStringLiteral("BEN"), QStringLiteral("CAT")};
    value.breakdownOverrides.insert(keys[1], cat);
    BreakdownOverrideData props;
    props.elements = BreakdownElements{{QStringLiteral("props"), {QStringLiteral("rake")}}};
    value.breakdownOverrides.insert(keys[2], props);
    Shot hands;
    hands.number = QStringLiteral("1");
    hands.description = QStringLiteral("Anna's hands");
    value.shotList = value.shotList.setShots(keys[0], {hands});
    Shot stove;
    stove.number = QStringLiteral("1");
    stove.description = QStringLiteral("Ben at the stove");
    value.shotList = value.shotList.setShots(keys[3], {stove});
    ShootDay one;
    one.label = QStringLiteral("Day 1");
    one.sceneRefs = {keys[1], keys[2]};
    ShootDay two;
    two.label = QStringLiteral("Day 2");
    two.sceneRefs = {keys[3], keys[0]};
    value.schedule.days = {one, two};
    ReviewComment warmer;
    warmer.sceneKey = keys[0];
    warmer.body = QStringLiteral("Warmer.");
    ReviewComment tighter;
    tighter.sceneKey = keys[3];
    tighter.body = QStringLiteral("Tighter.");
    value.comments.items = {warmer, tighter};
    MusicCue song;
    song.title = QStringLiteral("Night song");
    song.sceneRefs = {QStringLiteral("3")};
    value.musicCues.cues = {song};
    BackgroundBucket diners;
    diners.name = QStringLiteral("Diners");
    diners.sceneRefs = {QStringLiteral("2")};
    value.background.buckets = {diners};
    ProductionFlag knife;
    knife.summary = QStringLiteral("Knife");
    knife.sceneRefs = {QStringLiteral("1"), QStringLiteral("4")};
    value.productionFlags.flags = {knife};
    return value;
}

/// Selects [from, to) and takes it out with Backspace.
void eraseSpan(QTextEdit *editor, qsizetype from, qsizetype to)
{
    QTextCursor selection = editor->textCursor();
    selection.setPosition(int(from));
    selection.setPosition(int(to), QTextCursor::KeepAnchor);
    editor->setTextCursor(selection);
    QTest::keyClick(editor, Qt::Key_Backspace);
}

void undoUntil(Document *document, const QString &text)
{
    QUndoStack *stack = document->undoStack();
    while (document->value().text != text && stack->canUndo())
        stack->undo();
}

class TypingRecords : public TypingRecordsTest
{
protected:
    void SetUp() override
    {
        TypingRecordsTest::SetUp();
        before = withProductionWork(kitchenA + kitchenB + yard + kitchenC);
        document->setValue(before);
        window->ensureDerivedCurrent();
        expected = recordsOfScenes(before);
        ASSERT_EQ(expected.size(), 4u);
        ASSERT_TRUE(expected[1].correction && expected[3].shots.size() == 1 && expected[0].notes.size() == 1);
        window->editor()->setFocus();
    }

    TolvexDocument before;
    std::vector<SceneRecords> expected;
};

// A kitchen typed in above the second kitchen, and one pasted above the third: before the fix
// the second kitchen's cast correction, shots and slots slid onto the new scene, and every
// register link after it pointed one scene too early.
TEST_F(TypingRecords, ScenesWrittenAboveRepeatedHeadingsLeaveEveryRecordOnItsScene)
{
    QTextEdit *editor = window->editor();
    const QString typed = QStringLiteral("\n\nINT. KITCHEN - DAY\n\nDOG\nWoof.");
    typeAt(editor, kitchenA.indexOf(QStringLiteral("First.")) + 6, typed);
    ASSERT_EQ(keysOf(document->value().text).size(), 5);
    std::vector<SceneRecords> shifted = expected;
    shifted.insert(shifted.begin() + 1, SceneRecords{});
    EXPECT_EQ(recordsOfScenes(document->value()), shifted) << "typed";
    window->ensureDerivedCurrent();
    EXPECT_EQ(window->derived().breakdownsWithOverrides[2].cast, (QStringList{"BEN", "CAT"}));
    EXPECT_EQ(window->derived().breakdownsWithOverrides[1].cast, (QStringList{"DOG"}));

    // Pasted as one piece, right at the start of the last kitchen's heading.
    const QString pasted = QStringLiteral("INT. KITCHEN - DAY\n\nEVE\nPasted.\n\n");
    QTextCursor caret = editor->textCursor();
    caret.setPosition(int(document->value().text.lastIndexOf(kitchenC)));
    editor->setTextCursor(caret);
    editor->insertPlainText(pasted);
    ASSERT_EQ(keysOf(document->value().text).size(), 6);
    shifted.insert(shifted.begin() + 4, SceneRecords{});
    EXPECT_EQ(recordsOfScenes(document->value()), shifted) << "pasted";

    undoUntil(document, before.text);
    EXPECT_EQ(document->value(), before) << "Undo takes back the text and the records with it";
}

// Deleting the first kitchen gives the second one its key: before the fix the deleted scene's
// correction, shots, slot and note went on to the second kitchen, and a ghost slot stayed.
TEST_F(TypingRecords, ADeletedScenesRecordsAreMarkedNotMoved)
{
    QTextEdit *editor = window->editor();
    eraseSpan(editor, 0, kitchenA.size());
    const TolvexDocument &after = document->value();
    ASSERT_EQ(after.text, kitchenB + yard + kitchenC);
    EXPECT_EQ(recordsOfScenes(after), std::vector<SceneRecords>(expected.begin() + 1, expected.end()));

    // What the first kitchen held is still there, under a key no scene has.
    const auto setAside = [](const SceneKey &key) {
        return key.isOfDeletedScene() && key.heading == QStringLiteral("INT. KITCHEN - DAY");
    };
    QList<SceneKey> corrections = after.breakdownOverrides.keys();
    ASSERT_EQ(corrections.size(), 3);
    const auto cut = std::find_if(corrections.cbegin(), corrections.cend(), setAside);
    ASSERT_NE(cut, corrections.cend());
    EXPECT_EQ(after.breakdownOverrides.value(*cut), before.breakdownOverrides.value(keysOf(before.text)[0]));
    EXPECT_EQ(after.shotList.shotsForScene(*cut), expected[0].shots);
    EXPECT_TRUE(setAside(after.schedule.days[1].sceneRefs.value(1))) << "its slot stays on Day 2, marked";
    EXPECT_TRUE(setAside(*after.comments.items[0].sceneKey));
    EXPECT_EQ(after.productionFlags.flags[0].sceneRefs, (QStringList{"1 (deleted)", "3"}));
    window->ensureDerivedCurrent();
    EXPECT_EQ(window->derived().breakdownsWithOverrides[0].cast, (QStringList{"BEN", "CAT"}));

    // The breakdown tab says what is kept for the deleted scene, the flag linked to it too: it
    // goes with the rest when the writer gives the records to a scene.
    window->setActiveTab(AppTab::breakdown);
    QApplication::processEvents();
    auto *breakdown = window->findChild<BreakdownView *>(QStringLiteral("breakdownView"));
    ASSERT_NE(breakdown, nullptr);
    EXPECT_EQ(breakdown->deletedScenesText(),
              QStringLiteral("Kept from deleted scenes: INT. KITCHEN - DAY (deleted): breakdown correction, 1 shot, "
                             "1 register link"));

    document->undoStack()->undo();
    EXPECT_EQ(document->value(), before) << "one Undo brings the scene and its records back";
    window->ensureDerivedCurrent();
    QApplication::processEvents();
    EXPECT_EQ(breakdown->deletedScenesText(), QString());
}

// A scene cut and pasted elsewhere is the same scene: its records go with it.
TEST_F(TypingRecords, ASceneCutAndPastedTakesItsRecordsAlong)
{
    QTextEdit *editor = window->editor();
    const qsizetype yardStart = kitchenA.size() + kitchenB.size();
    eraseSpan(editor, yardStart, yardStart + yard.size());
    QTextCursor caret = editor->textCursor();
    caret.setPosition(0);
    editor->setTextCursor(caret);
    editor->insertPlainText(yard);
    ASSERT_EQ(document->value().text, yard + kitchenA + kitchenB + kitchenC);
    const std::vector<SceneRecords> now = recordsOfScenes(document->value());
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(now[0].correction, expected[2].correction);
    EXPECT_EQ(now[0].days, expected[2].days);
    EXPECT_EQ(now[1], expected[0]);
    EXPECT_EQ(now[2], expected[1]);
    EXPECT_EQ(now[3], expected[3]);
}

// Regression: a boneyard opened above scenes alike in heading and text, and taken out after a
// pause, brought their headings back but not their records: all the scenes' slots and
// corrections set aside went to the last of them, or stayed "Not in script".
TEST_F(TypingRecordsTest, ScenesAlikeHiddenByAMarkAndShownAgainTakeBackEachItsOwnRecords)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nSoup again.\n\n");
    const QString script = kitchen + kitchen + yard + kitchen;
    TolvexDocument value = TolvexDocument::fromText(QString());
    value.text = script;
    const QList<SceneKey> keys = keysOf(script);
    ASSERT_EQ(keys.size(), 4);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        BreakdownOverrideData correction;
        correction.cast = QStringList{QStringLiteral("EXTRA %1").arg(i + 1)};
        value.breakdownOverrides.insert(keys[i], correction);
        ShootDay day;
        day.label = QStringLiteral("Day %1").arg(i + 1);
        day.sceneRefs = {keys[i]};
        value.schedule.days.append(day);
    }
    const struct
    {
        const char *name;
        qsizetype markAt;
        qsizetype scenesHidden;
    } cases[] = {
        {"above every scene", 0, 4},
        {"at the second kitchen", kitchen.size(), 3},
    };
    qint64 now = 0;
    document->setTypingClock([&now] { return now; });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        document->setValue(value);
        const std::vector<SceneRecords> expected = recordsOfScenes(value);
        QTextEdit *editor = window->editor();
        typeAt(editor, c.markAt, QStringLiteral("/*"));
        ASSERT_EQ(keysOf(document->value().text).size(), keys.size() - c.scenesHidden);
        // A pause between the keys: the Backspaces make a step of their own.
        now += 60'000;
        eraseSpan(editor, c.markAt + 1, c.markAt + 2);
        eraseSpan(editor, c.markAt, c.markAt + 1);
        ASSERT_EQ(document->value().text, script);
        EXPECT_EQ(recordsOfScenes(document->value()), expected);
        EXPECT_TRUE(SceneRekey::setAsideKeys(document->value()).isEmpty()) << "a record stayed set aside";
        now += 60'000;
    }
}

// Whether a document holds anything a scene's move would carry along is told of each kind of
// record: a mark key skips the scenes' search only for a document that holds none.
TEST(SceneRecordsHeld, EveryKindOfRecordCountsAsHeldByScene)
{
    const QString script = kitchenA + kitchenB + yard + kitchenC;
    const TolvexDocument full = withProductionWork(script);
    TolvexDocument none = full;
    none.breakdownOverrides.clear();
    none.shotList = {};
    none.schedule.days.clear();
    none.comments.items.clear();
    none.musicCues.cues.clear();
    none.background.buckets.clear();
    none.productionFlags.flags.clear();
    EXPECT_TRUE(SceneRekey::holdsNothingByScene(none));
    ShootDay unplaced;
    unplaced.label = QStringLiteral("Day 3");
    ReviewComment general;
    general.body = QStringLiteral("Shorter overall.");
    TolvexDocument loose = none;
    loose.schedule.days = {unplaced};
    loose.comments.items = {general};
    EXPECT_TRUE(SceneRekey::holdsNothingByScene(loose)) << "a day with no scenes and a note on no scene";
    struct Kind
    {
        const char *name;
        std::function<void(TolvexDocument &)> keep;
    };
    const Kind kinds[] = {
        {"breakdown corrections", [&](TolvexDocument &d) { d.breakdownOverrides = full.breakdownOverrides; }},
        {"shots", [&](TolvexDocument &d) { d.shotList = full.shotList; }},
        {"schedule slots", [&](TolvexDocument &d) { d.schedule = full.schedule; }},
        {"review notes on a scene", [&](TolvexDocument &d) { d.comments = full.comments; }},
        {"music cues", [&](TolvexDocument &d) { d.musicCues = full.musicCues; }},
        {"background", [&](TolvexDocument &d) { d.background = full.background; }},
        {"flags", [&](TolvexDocument &d) { d.productionFlags = full.productionFlags; }},
        {"links set aside with a deleted scene",
         [&](TolvexDocument &d) { d.markedLinks = {SceneRekey::MarkedLinks{{}, QStringLiteral("2"), {QUuid::createUuid()}}}; }},
    };
    for (const Kind &kind : kinds) {
        TolvexDocument one = none;
        kind.keep(one);
        EXPECT_FALSE(SceneRekey::holdsNothingByScene(one)) << kind.name;
    }
}

// Marks typed and taken out in a script that holds no record (the scenes then go unread at the
// key) leave the document knowing the scenes a whole read gives: records put on every scene
// afterwards follow a heading typed over exactly as a comparison of the whole scripts moves them.
TEST(SceneRecordsHeld, RecordsMadeAfterMarkKeysFollowTheirScenesAsAWholeReadMovesThem)
{
    const QString script = kitchenA + QStringLiteral("[[a note]] /* aside\n\n") + kitchenB + yard
        + QStringLiteral("/* cut\n\nINT. CELLAR - DAY\n\n*/\n\n") + kitchenC;
    Document document(TolvexDocument::fromText(script));
    qint64 now = 0;
    document.setTypingClock([&now] { return now; });
    const auto type = [&](const TextEdit &edit) {
        now += 2000;   // each key a step of its own
        QString text = document.value().text;
        text.replace(edit.from, edit.removed, edit.inserted);
        document.setTyping(text, edit);
        ASSERT_EQ(document.value().text, text);
    };
    const QString marks[] = {QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral("[["), QStringLiteral("]]"),
                             QStringLiteral("/* "), QStringLiteral("\n/*")};
    std::mt19937 random(1215);
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        for (int key = 0; key < 3; ++key) {
            const QString &text = document.value().text;
            const qsizetype at = qsizetype(random() % quint32(text.size() + 1));
            const qsizetype mark = text.indexOf(QRegularExpression(QStringLiteral("\\[\\[|\\]\\]|/\\*|\\*/")), at);
            if (random() % 3 == 0 && mark >= 0)
                type({mark + qsizetype(random() % 2), 1, QString()});   // a mark broken
            else
                type({at, 0, marks[random() % std::size(marks)]});
        }
        TolvexDocument held = document.value();
        for (const SceneKey &key : keysOf(held.text)) {
            BreakdownOverrideData data;
            data.cast = QStringList{key.heading};
            held.breakdownOverrides.insert(key, data);
        }
        document.setValue(held, QStringLiteral("Corrections"));
        // The first letter of a heading typed over: its scene keeps its records.
        const qsizetype heading = held.text.indexOf(QStringLiteral("\nINT."));
        if (heading >= 0) {
            type({heading + 1, 1, QStringLiteral("E")});
            const TolvexDocument expected = SceneRekey::following(held.text, [&] {
                TolvexDocument after = held;
                after.text = document.value().text;
                return after;
            }());
            EXPECT_EQ(document.value().breakdownOverrides, expected.breakdownOverrides) << held.text.toStdString();
        }
        TolvexDocument cleared = document.value();
        cleared.breakdownOverrides.clear();
        cleared.markedLinks.clear();
        document.setValue(cleared, QStringLiteral("Clear"));
    }
}


// Whole-script writes (a Replace All, its Undo and Redo) in a script that holds no record leave
// the scenes unread; records put on every scene afterwards follow a heading typed over exactly
// as a comparison of the whole scripts moves them.
TEST(SceneRecordsHeld, RecordsMadeAfterWholeScriptWritesFollowTheirScenesAsAWholeReadMovesThem)
{
    const QString script = kitchenA + kitchenB + yard + kitchenC;
    struct Write
    {
        const char *name;
        QString find;
        QString replacement;
        bool undone;   ///< taken back, and put in again
    };
    const Write writes[] = {
        {"a heading renamed in every scene", QStringLiteral("KITCHEN"), QStringLiteral("GALLEY"), false},
        {"a scene's heading made action", QStringLiteral("EXT. YARD"), QStringLiteral("The yard"), false},
        {"speeches rewritten, taken back and put in again", QStringLiteral("BEN\n"), QStringLiteral("BEN\nWell.\n\nANNA\n"), true},
        {"headings made", QStringLiteral("First."), QStringLiteral("First.\n\nINT. HALL - DAY"), true},
    };
    for (const Write &write : writes) {
        SCOPED_TRACE(write.name);
        Document document(TolvexDocument::fromText(script));
        qint64 now = 0;
        document.setTypingClock([&now] { return now; });
        const QString replaced = QString(script).replace(write.find, write.replacement);
        std::vector<TextEdit> edits;
        for (qsizetype at = script.indexOf(write.find); at >= 0; at = script.indexOf(write.find, at + write.find.size()))
            edits.push_back({at, write.find.size(), write.replacement});
        document.setText(replaced, QStringLiteral("Replace All"), {}, &edits);
        ASSERT_EQ(document.value().text, replaced);
        if (write.undone) {
            document.undoStack()->undo();
            ASSERT_EQ(document.value().text, script);
            document.undoStack()->redo();
            ASSERT_EQ(document.value().text, replaced);
        }
        TolvexDocument held = document.value();
        for (const SceneKey &key : keysOf(held.text)) {
            BreakdownOverrideData data;
            data.cast = QStringList{key.heading};
            held.breakdownOverrides.insert(key, data);
        }
        ASSERT_FALSE(held.breakdownOverrides.isEmpty());
        document.setValue(held, QStringLiteral("Corrections"));
        // The first letter of the last heading typed over: its scene keeps its records.
        const qsizetype heading = held.text.lastIndexOf(QStringLiteral("\nINT."));
        ASSERT_GE(heading, 0);
        now += 2000;
        QString text = held.text;
        const TextEdit key{heading + 1, 1, QStringLiteral("E")};
        text.replace(key.from, key.removed, key.inserted);
        document.setTyping(text, key);
        ASSERT_EQ(document.value().text, text);
        const TolvexDocument expected = SceneRekey::following(held.text, [&] {
            TolvexDocument after = held;
            after.text = text;
            return after;
        }());
        EXPECT_EQ(document.value().breakdownOverrides, expected.breakdownOverrides);
    }
}

} // namespace
} // namespace tolvex
