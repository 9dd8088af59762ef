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
