// Keys typed in a long script after a pause take what the pause made on a pool thread (a copy of
// the script, the scenes read again): the script, its records and its undo history come out
// exactly as typing without it makes them, and what anything else holds of the script is left
// as it was.
#include "app/document/document.h"
#include "app/document/typing_preparation.h"
#include "document/tolvex_document.h"

#include "held_threads.h"
#include "scene_records.h"
#include "wait_for.h"

#include <QSignalSpy>
#include <QThreadPool>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using testing::keysOf;
using testing::recordsOfScenes;

const QString kitchenA = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nFirst.\n\n");
const QString kitchenB = QStringLiteral("INT. KITCHEN - DAY\n\nBEN\nSecond.\n\n");
const QString yard = QStringLiteral("EXT. YARD - NIGHT\n\nANNA\nThird.\n");

/// Past the length from which a pause prepares the keys: three scenes, the second holding most
/// of the script.
QString longScript()
{
    QString filler;
    const QString paragraph = QStringLiteral("The rain goes on and on against the window.\n\n");
    while (filler.size() < TypingPreparation::longScriptChars)
        filler += paragraph;
    return kitchenA + kitchenB + filler + yard;
}

/// A correction on each scene, told apart by the cast it names.
TolvexDocument withCorrections(const QString &text)
{
    TolvexDocument value = TolvexDocument::fromText(QString());
    value.text = text;
    const QList<SceneKey> keys = keysOf(text);
    const QStringList extras{QStringLiteral("DOG"), QStringLiteral("CAT"), QStringLiteral("OWL")};
    for (qsizetype i = 0; i < keys.size(); ++i) {
        BreakdownOverrideData correction;
        correction.cast = QStringList{extras[i]};
        value.breakdownOverrides.insert(keys[i], correction);
    }
    return value;
}

/// Waits until the pause after the last write has prepared the next keys.
void waitForThePause(Document &document)
{
    QSignalSpy prepared(&document.typingPreparation(), &TypingPreparation::prepared);
    WAIT_FOR_TRUE(!prepared.isEmpty(), 60000);
}

TEST(TypingPreparationTest, KeysAfterPausesKeepTheScriptRecordsAndHistoryExact)
{
    const QString script = longScript();
    Document document(withCorrections(script));
    qint64 now = 0;
    document.setTypingClock([&now] { return now; });
    document.typingPreparation().setPauseMs(0);
    const auto before = recordsOfScenes(document.value());
    ASSERT_EQ(before.size(), 3u);
    // What a save or a recovery copy under way holds of the document meanwhile.
    const TolvexDocument held = document.value();

    // A step of keys on the second scene's heading, then one in its action, each after a pause.
    QString text = script;
    const auto typeAt = [&](qsizetype at, const QString &key) {
        text.insert(at, key);
        document.setTyping(text, TextEdit{at, 0, key});
        now += 100;
    };
    waitForThePause(document);
    const qsizetype headingEnd = kitchenA.size() + QStringLiteral("INT. KITCHEN - DAY").size();
    qsizetype at = headingEnd;
    for (const QChar key : QStringLiteral(" - 2"))
        typeAt(at++, QString(key));
    now += 5000;
    waitForThePause(document);
    typeAt(headingEnd, QStringLiteral(" - LATER"));
    now += 5000;
    waitForThePause(document);
    typeAt(kitchenA.size() + kitchenB.size() + 4, QStringLiteral("heavy "));

    ASSERT_EQ(document.value().text, text);
    EXPECT_EQ(held.text, script);
    EXPECT_EQ(recordsOfScenes(document.value()), before) << "every correction stays on its scene";

    while (document.undoStack()->canUndo())
        document.undoStack()->undo();
    EXPECT_EQ(document.value().text, script);
    EXPECT_EQ(recordsOfScenes(document.value()), before);
    waitForThePause(document);
    while (document.undoStack()->canRedo())
        document.undoStack()->redo();
    EXPECT_EQ(document.value().text, text);
    EXPECT_EQ(recordsOfScenes(document.value()), before);
    EXPECT_EQ(held.text, script);
}

// Keys typed before any pause, while a recovery copy or a save holds the script: each step's
// first key copies it into the room made ahead, and the script, its records and its history come
// out as typing makes them, the held value untouched.
TEST(TypingPreparationTest, KeysBeforeAnyPauseInAHeldScriptLandExactly)
{
    const QString script = longScript();
    Document document(withCorrections(script));
    qint64 now = 0;
    document.setTypingClock([&now] { return now; });
    document.typingPreparation().setPauseMs(24 * 3600 * 1000);
    WAIT_FOR_TRUE(document.scriptRoom().isReadyFor(script.size()), 60000);
    const auto before = recordsOfScenes(document.value());
    ASSERT_EQ(before.size(), 3u);

    QString text = script;
    const auto typeAt = [&](qsizetype at, const QString &key) {
        text.insert(at, key);
        document.setTyping(text, TextEdit{at, 0, key});
        now += 100;
    };
    const qsizetype headingEnd = kitchenA.size() + QStringLiteral("INT. KITCHEN - DAY").size();
    std::vector<TolvexDocument> held{document.value()};
    qsizetype at = headingEnd;
    for (const QChar key : QStringLiteral(" - 2")) {
        typeAt(at++, QString(key));
        held.push_back(document.value());
    }
    now += 5000;
    WAIT_FOR_TRUE(document.scriptRoom().isReadyFor(text.size()), 60000);
    typeAt(kitchenA.size() + kitchenB.size() + 8, QStringLiteral("heavy "));

    ASSERT_EQ(document.value().text, text);
    EXPECT_EQ(held.front().text, script) << "what the copy holds is left as it was";
    EXPECT_EQ(held.back().text, QString(script).insert(headingEnd, QStringLiteral(" - 2")));
    EXPECT_EQ(recordsOfScenes(document.value()), before) << "every correction stays on its scene";
    while (document.undoStack()->canUndo())
        document.undoStack()->undo();
    EXPECT_EQ(document.value().text, script);
    EXPECT_EQ(recordsOfScenes(document.value()), before);
    while (document.undoStack()->canRedo())
        document.undoStack()->redo();
    EXPECT_EQ(document.value().text, text);
    EXPECT_EQ(recordsOfScenes(document.value()), before);
}

TEST(TypingPreparationTest, WhatWasMadeForAScriptWrittenOverSinceIsNeverGiven)
{
    QString script = longScript();
    quint64 writes = 0;
    int looks = 0;
    TypingPreparation preparation({[&]() -> const QString & { ++looks; return script; }, [&] { return writes; },
                                   [] { return true; }});
    preparation.setPauseMs(0);
    // The pool is held busy: the pause's work, started on the script as it is, waits there while
    // the script is written over.
    testing::HeldThreads held({QThreadPool::globalInstance()});
    const int looked = looks;
    WAIT_FOR_TRUE(looks > looked, 5000);
    script.replace(0, 3, QStringLiteral("EXT"));
    ++writes;
    preparation.scriptWritten();
    held.release();
    WAIT_FOR_TRUE(preparation.isPreparedFor(writes), 20000);
    EXPECT_FALSE(preparation.takeSpare(writes - 1));
    const std::optional<QString> spare = preparation.takeSpare(writes);
    ASSERT_TRUE(spare);
    EXPECT_EQ(*spare, script);
    EXPECT_NE(spare->constData(), script.constData()) << "the copy is of its own";
    EXPECT_FALSE(preparation.takeSpare(writes)) << "taken once";
}

} // namespace
} // namespace tolvex
