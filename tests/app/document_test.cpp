#include "app/document/document.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

TEST(DocumentTest, ChangedPartsNameWhatDiffers)
{
    const TolvexDocument base = TolvexDocument::fromText(QStringLiteral("INT. ROOM - DAY\n"));
    TolvexDocument text = base;
    text.text += QStringLiteral("More.");
    TolvexDocument title = base;
    title.titlePage.title = QStringLiteral("T");
    TolvexDocument notes = base;
    notes.projectBrief = QStringLiteral("brief");
    TolvexDocument both = text;
    both.titlePage.title = QStringLiteral("T");

    EXPECT_EQ(changedParts(base, base), 0u);
    EXPECT_EQ(changedParts(base, text), unsigned(Document::Text));
    EXPECT_EQ(changedParts(base, title), unsigned(Document::TitlePage));
    EXPECT_EQ(changedParts(base, notes), unsigned(Document::Other));
    EXPECT_EQ(changedParts(base, both), unsigned(Document::Text | Document::TitlePage));
}

TEST(DocumentTest, TypingBurstIsOneUndoStepAndActionsAreTheirOwn)
{
    Document document(TolvexDocument::fromText(QString()));
    QSignalSpy changes(&document, &Document::changed);
    document.setTyping(QStringLiteral("I"));
    document.setTyping(QStringLiteral("IN"));
    document.setTyping(QStringLiteral("INT"));
    TolvexDocument titled = document.value();
    titled.titlePage.title = QStringLiteral("Title");
    document.setValue(titled, QStringLiteral("Edit Title Page"));

    EXPECT_EQ(document.undoStack()->count(), 2);
    EXPECT_TRUE(document.isModified());
    document.undoStack()->undo();
    EXPECT_TRUE(document.value().titlePage.title.isEmpty());
    EXPECT_EQ(document.value().text, QStringLiteral("INT"));
    document.undoStack()->undo();
    EXPECT_EQ(document.value().text, QString());
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(changes.count(), 6);   // three keystrokes, the title page, two undos
}

// Steady typing used to be a single undo step however long it went on: the pause that ends a
// step restarted with every keystroke, so one undo took back half a minute of work.
TEST(DocumentTest, TypingStepsEndAtAPauseAfterFiveSecondsAndAtANewLine)
{
    struct Key
    {
        qint64 at;   ///< milliseconds on the document's clock
        const char *text;   ///< the whole script after the key
    };
    const struct
    {
        const char *name;
        std::vector<Key> keys;
        std::vector<const char *> afterEachUndo;
    } cases[] = {
        {"a pause ends a step",
         {{0, "A"}, {200, "AB"}, {2000, "ABC"}, {2200, "ABCD"}},
         {"AB", ""}},
        {"a step ends after five seconds of steady typing",
         {{0, "a"}, {1000, "ab"}, {2000, "abc"}, {3000, "abcd"}, {4000, "abcde"}, {5000, "abcdef"},
          {6000, "abcdefg"}, {7000, "abcdefgh"}},
         {"abcdef", ""}},
        {"a new line ends a step, with the line break in it",
         {{0, "Hi"}, {100, "Hi\n"}, {200, "Hi\n\n"}, {300, "Hi\n\nBOB"}},
         {"Hi\n\n", "Hi\n", ""}},
        {"a pasted line break ends the step it joins",
         {{0, "x"}, {100, "x one\ntwo"}, {200, "x one\ntwo!"}},
         {"x one\ntwo", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Document document(TolvexDocument::fromText(QString()));
        qint64 now = 0;
        document.setTypingClock([&now] { return now; });
        for (const Key &key : c.keys) {
            now = key.at;
            document.setTyping(QString::fromUtf8(key.text));
        }
        ASSERT_EQ(document.undoStack()->count(), int(c.afterEachUndo.size()));
        for (const char *expected : c.afterEachUndo) {
            document.undoStack()->undo();
            EXPECT_EQ(document.value().text, QString::fromUtf8(expected));
        }
    }
}

// Typing after an undo, after another edit, or around a command that ends the step starts a
// new step instead of growing the one before.
TEST(DocumentTest, TypingNeverMergesAcrossAnUndoOrACommand)
{
    Document document(TolvexDocument::fromText(QString()));
    document.setTypingClock([] { return qint64(0); });
    document.setTyping(QStringLiteral("one"));
    document.setTyping(QStringLiteral("one two"));
    document.endTypingStep();
    document.setTyping(QStringLiteral("one **two**"));   // Format › Bold
    document.endTypingStep();
    document.setTyping(QStringLiteral("one **two** three"));
    document.undoStack()->undo();
    document.setTyping(QStringLiteral("one **two** 3"));
    ASSERT_EQ(document.undoStack()->count(), 3);
    document.undoStack()->undo();
    EXPECT_EQ(document.value().text, QStringLiteral("one **two**"));
    document.undoStack()->undo();
    EXPECT_EQ(document.value().text, QStringLiteral("one two"));
    document.undoStack()->undo();
    EXPECT_EQ(document.value().text, QString());
}

TEST(DocumentTest, WritingAnEqualValueRecordsNothing)
{
    Document document(TolvexDocument::fromText(QStringLiteral("Same.")));
    document.setValue(document.value());
    document.setTyping(document.value().text);
    EXPECT_EQ(document.undoStack()->count(), 0);
    EXPECT_FALSE(document.isModified());
}

TEST(DocumentTest, EveryEditAndItsUndoAnnounceThePartsTheEditTouched)
{
    TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. ROOM - DAY\n"));
    value.assetFiles[QStringLiteral("poster.png")] = FileNode::file(QByteArray(1 << 20, 'p'));
    Document document(value);
    QSignalSpy changes(&document, &Document::changed);
    const auto partsAnnounced = [&changes] {
        QList<unsigned> parts;
        for (const QList<QVariant> &change : changes)
            parts << change.at(0).toUInt();
        changes.clear();
        return parts;
    };

    document.setTyping(QStringLiteral("INT. ROOM - DAY\nA"));
    document.setTyping(QStringLiteral("INT. ROOM - DAY\nAB"));
    TolvexDocument briefed = document.value();
    briefed.projectBrief = QStringLiteral("A brief.");
    document.setValue(briefed, QStringLiteral("Edit Brief"));
    EXPECT_EQ(partsAnnounced(), (QList<unsigned>{Document::Text, Document::Text, Document::Other}));

    document.undoStack()->undo();
    document.undoStack()->undo();
    document.undoStack()->redo();
    EXPECT_EQ(partsAnnounced(), (QList<unsigned>{Document::Other, Document::Text, Document::Text}));

    // Equal bytes in a buffer of their own are still equal: no edit, no undo step.
    TolvexDocument copied = document.value();
    copied.assetFiles[QStringLiteral("poster.png")] = FileNode::file(QByteArray(1 << 20, 'p'));
    const int steps = document.undoStack()->count();
    document.setValue(copied);
    EXPECT_EQ(document.undoStack()->count(), steps);
    copied.assetFiles[QStringLiteral("poster.png")] = FileNode::file(QByteArray(1 << 20, 'q'));
    document.setValue(copied);
    EXPECT_EQ(partsAnnounced(), QList<unsigned>{Document::Other});
}

TEST(DocumentTest, LinkedReadOnlyFollowsTheImportedResources)
{
    const struct { const char *key; bool linked; } cases[] = {
        {"highland", true}, {"fdx", true}, {"Fdx", false}, {"other", false},
    };
    for (const auto &c : cases) {
        TolvexDocument value = TolvexDocument::fromText(QString());
        value.importedResources[QString::fromUtf8(c.key)] = FileNode::directory();
        EXPECT_EQ(Document(value).isLinkedReadOnly(), c.linked) << c.key;
    }
}

} // namespace
} // namespace tolvex
