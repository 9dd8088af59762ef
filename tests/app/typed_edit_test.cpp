// A keystroke taken in as the edit the editor made rather than as a new whole script: the change,
// the script and its undo history come out as the whole-text path makes them.
#include "app/document/document.h"
#include "app/document/document_change.h"
#include "app/write/fountain_text_editor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

QString edited(const QString &before, const TextEdit &edit)
{
    return QString(before).replace(edit.from, edit.removed, edit.inserted);
}

struct EditCase
{
    const char *name;
    QString before;
    TextEdit edit;
};

const QString scene = u"INT. HOUSE - DAY\n\nShe waits by the door.\n\nMARY\nWho is it?\n"_qs;

std::vector<EditCase> editCases()
{
    return {
        {"a key at the start", scene, {0, 0, u"x"_qs}},
        {"a key mid-line", scene, {25, 0, u"x"_qs}},
        {"a key at the end", scene, {scene.size(), 0, u"x"_qs}},
        {"a backspace at the end", scene, {scene.size() - 1, 1, {}}},
        {"a key beside a run of the same letter", u"Aaaah.\n"_qs, {1, 0, u"a"_qs}},
        {"a letter taken out of a run", u"Aaaah.\n"_qs, {2, 1, {}}},
        {"a selection typed over by the same text", scene, {18, 3, u"She"_qs}},
        {"a selection typed over, sharing its ends", scene, {22, 5, u"wants"_qs}},
        {"a report wider than the change", scene, {18, 8, u"She wait"_qs + u"s"_qs}},
        {"a paste of several lines mid-script", scene,
         {40, 0, u"\n\nEXT. GARDEN - NIGHT\n\nRain.\n\nMARY\n(quietly)\nHello?"_qs}},
        {"lines taken out across a heading", scene, {10, 30, {}}},
        {"a heading typed into", scene, {16, 0, u" - LATER"_qs}},
        {"a line break put in", scene, {29, 0, u"\n"_qs}},
        {"into an empty script", QString(), {0, 0, u"FADE IN:"_qs}},
    };
}

TEST(TypedEditTest, AnEditGivesTheChangeTheWholeTextsGive)
{
    for (const EditCase &c : editCases()) {
        const QString after = edited(c.before, c.edit);
        const DocumentChange whole = DocumentChange::ofText(c.before, after);
        const DocumentChange local = DocumentChange::ofEdit(c.before, c.edit);
        EXPECT_EQ(local.scriptChanges(), whole.scriptChanges()) << c.name;
        TolvexDocument value = TolvexDocument::fromText(c.before);
        local.redo(value);
        EXPECT_EQ(value.text, after) << c.name;
        local.undo(value);
        EXPECT_EQ(value.text, c.before) << c.name;
    }
}

// Each edit typed in turn into two documents, one told the edit and one only the new text:
// both hold the same script and the same undo history throughout.
TEST(TypedEditTest, TypingByTheEditKeepsTheScriptAndHistoryOfTypingByTheText)
{
    qint64 now = 0;
    Document byEdit(TolvexDocument::fromText(scene));
    Document byText(TolvexDocument::fromText(scene));
    for (Document *document : {&byEdit, &byText})
        document->setTypingClock([&now] { return now; });
    QString text = scene;
    std::vector<QString> steps{text};
    for (const EditCase &c : editCases()) {
        if (c.before != scene)
            continue;
        // Each case's offsets are of the scene; they are taken at the end of the script as it
        // now stands when they reach past it.
        TextEdit edit = c.edit;
        edit.from = std::min(edit.from, text.size());
        edit.removed = std::min(edit.removed, text.size() - edit.from);
        const QString after = edited(text, edit);
        byEdit.setTyping(after, edit);
        byText.setTyping(after);
        text = after;
        ASSERT_EQ(byEdit.value().text, text) << c.name;
        ASSERT_EQ(byText.value().text, text) << c.name;
        ASSERT_EQ(byEdit.undoStack()->count(), byText.undoStack()->count()) << c.name;
        now += 2000;   // each case a step of its own
    }
    // An edit that does not make the text it comes with is not trusted: the text is.
    const QString stale = text + u"!"_qs;
    byEdit.setTyping(stale, TextEdit{0, 0, u"?"_qs});
    byText.setTyping(stale);
    EXPECT_EQ(byEdit.value().text, stale);

    ASSERT_EQ(byEdit.undoStack()->count(), byText.undoStack()->count());
    for (int step = byEdit.undoStack()->count(); step > 0; --step) {
        byEdit.undoStack()->undo();
        byText.undoStack()->undo();
        ASSERT_EQ(byEdit.value().text, byText.value().text) << "undo to step " << step - 1;
    }
    EXPECT_EQ(byEdit.value().text, scene);
    while (byEdit.undoStack()->canRedo()) {
        byEdit.undoStack()->redo();
        byText.undoStack()->redo();
        ASSERT_EQ(byEdit.value().text, byText.value().text);
    }
    EXPECT_EQ(byEdit.value().text, stale);
}

// Steps of keys on a heading, each after a pause: every step's first key changes the script
// where it stands, rather than copying all of it to fresh memory because the step's base (what
// the records are re-keyed from) shares it. The base still holds the script the step started
// from: the records follow their scene through a heading typed over.
TEST(TypedEditTest, AStepOnAHeadingChangesTheScriptWhereItStands)
{
    QString text = scene;
    while (text.size() < 200000)
        text += u"\n\nINT. HALL - NIGHT\n\nShe listens.\n"_qs;
    const QString original = text;
    // The document's script of its own: a second holder would make every change copy it.
    Document document(TolvexDocument::fromText(QString(text.constData(), text.size())));
    qint64 now = 0;
    document.setTypingClock([&now] { return now; });
    const qsizetype headingEnd = QStringLiteral("INT. HOUSE - DAY").size();
    std::vector<const QChar *> startsOfSteps;
    for (const QString &word : {u" - LATER"_qs, u" AGAIN"_qs, u" STILL"_qs}) {
        const QChar *before = document.value().text.constData();
        qsizetype at = headingEnd;
        for (const QChar key : word) {
            text.insert(at, key);
            document.setTyping(text, TextEdit{at++, 0, QString(key)});
            now += 100;
        }
        startsOfSteps.push_back(before == document.value().text.constData() ? nullptr : before);
        ASSERT_EQ(document.value().text, text);
        now += 5000;
    }
    // The first step has no base before it to copy the script into.
    EXPECT_EQ(startsOfSteps[1], nullptr) << "the second step moved the script";
    EXPECT_EQ(startsOfSteps[2], nullptr) << "the third step moved the script";
    while (document.undoStack()->canUndo())
        document.undoStack()->undo();
    EXPECT_EQ(document.value().text, original);
}

// What the editor reports with each edit made of the text it reported before: every way the
// writer changes the script.
TEST(TypedEditTest, EveryEditTheEditorReportsMakesItsTextOfTheOneBefore)
{
    FountainTextEditor editor(scene, 14, false);
    editor.resize(800, 600);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, 30000));
    QSignalSpy edits(&editor, &FountainTextEditor::textEdited);
    QTextEdit *view = editor.textView();
    const auto placeCaret = [&](int position, int anchor = -1) {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(anchor < 0 ? position : anchor);
        if (anchor >= 0)
            cursor.setPosition(position, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
    };
    const auto end = [&] { return int(editor.text().size()); };
    const std::vector<std::pair<const char *, std::function<void()>>> actions{
        {"a key at the start", [&] { placeCaret(0); QTest::keyClick(view, Qt::Key_X); }},
        {"a key mid-script", [&] { placeCaret(30); QTest::keyClick(view, Qt::Key_Y); }},
        {"a key at the end", [&] { placeCaret(end()); QTest::keyClick(view, Qt::Key_Z); }},
        {"a backspace", [&] { QTest::keyClick(view, Qt::Key_Backspace); }},
        {"a selection typed over", [&] { placeCaret(24, 20); QTest::keyClick(view, Qt::Key_Q); }},
        {"a Return", [&] { placeCaret(28); QTest::keyClick(view, Qt::Key_Return); }},
        {"a Tab on a name", [&] { placeCaret(end() - 12); QTest::keyClick(view, Qt::Key_Tab); }},
        {"a paste of several lines", [&] {
             QGuiApplication::clipboard()->setText(u"EXT. GARDEN - NIGHT\n\nRain.\r\nMore rain."_qs);
             placeCaret(18);
             QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
         }},
        {"a selection across lines taken out", [&] { placeCaret(40, 5); QTest::keyClick(view, Qt::Key_Delete); }},
    };
    for (const auto &[name, act] : actions) {
        const QString before = editor.text();
        edits.clear();
        act();
        ASSERT_FALSE(edits.isEmpty()) << name;
        QString text = before;
        for (const QList<QVariant> &report : edits) {
            text = edited(text, report.at(1).value<TextEdit>());
            EXPECT_EQ(text, report.at(0).toString()) << name;
        }
        EXPECT_EQ(text, editor.text()) << name;
    }
}

} // namespace
} // namespace tolvex
