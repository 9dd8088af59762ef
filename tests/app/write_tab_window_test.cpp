// The Write tab inside a document window: typing reaches the document, undo comes back into the
// editor, and the Format and zoom commands act on the editor.
#include "app/document/document.h"
#include "app/kit/menu_commands.h"
#include "app/window/document_window.h"
#include "app/workspace/editor_view_model.h"
#include "app/write/fountain_highlighter.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "core/fountain_line_classifier.h"
#include "document/tolvex_document.h"

#include "wait_for.h"

#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QUndoStack>

#include <cmath>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

struct WindowFixture
{
    Document document;
    DocumentWindow *window;

    explicit WindowFixture(const QString &text)
        : document(TolvexDocument::fromText(text))
        , window(new DocumentWindow(&document, nullptr))
    {
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(900, 600);
        window->show();
    }
    ~WindowFixture() { delete window; }
    void placeCaret(int anchor, int position)
    {
        QTextCursor cursor = window->editor()->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        window->editor()->setTextCursor(cursor);
    }
};

TEST(WriteTabWindowTest, TypingAndUndoRoundTripThroughTheDocument)
{
    WindowFixture fixture(u"INT. HALL - DAY\n\nShe waits."_qs);
    fixture.placeCaret(27, 27);
    QTest::keyClicks(fixture.window->editor(), u" Long."_qs);
    EXPECT_EQ(fixture.document.value().text, u"INT. HALL - DAY\n\nShe waits. Long."_qs);

    fixture.document.undoStack()->undo();
    EXPECT_EQ(fixture.window->editor()->toPlainText(), u"INT. HALL - DAY\n\nShe waits."_qs);
    EXPECT_EQ(fixture.window->editor()->textCursor().position(), 27);
}

TEST(WriteTabWindowTest, ComingBackToWriteAfterAnUndoMadeInAnotherTabKeepsTheScriptLaidOut)
{
    // Long enough that laying the script out again from the top takes many turns.
    QString script;
    for (int scene = 0; scene < 1500; ++scene)
        script += QStringLiteral("INT. ROOM %1 - DAY\n\nCara waits by the door of room %1.\n\n").arg(scene);
    WindowFixture fixture(script);
    QTextEdit *editor = fixture.window->editor();
    // A line of its own, so that taking it back makes the page shorter while Write is hidden.
    fixture.placeCaret(33, 33);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, u"Rain."_qs);
    WAIT_FOR_TRUE(editor->height() == int(std::ceil(editor->document()->size().height())), 5000);
    const int tallerPage = editor->height();

    fixture.window->setActiveTab(AppTab::cast);
    // The line break and the word typed after it may be steps of their own.
    while (fixture.document.value().text != script && fixture.document.undoStack()->canUndo())
        fixture.document.undoStack()->undo();
    WAIT_FOR_TRUE(editor->toPlainText() == script, 5000);
    WAIT_FOR_TRUE(editor->height() < tallerPage, 5000);
    const int pageAfterUndo = editor->height();

    // Shown again, the page keeps the whole script's height at once: laid out anew from the top,
    // it would shrink to the few lines laid out so far and the writer's place would be lost.
    fixture.window->setActiveTab(AppTab::write);
    EXPECT_EQ(editor->height(), pageAfterUndo);
    EXPECT_EQ(editor->document()->pageSize().width(), editor->viewport()->width());
    const QTextBlock caretLine = editor->textCursor().block();
    EXPECT_GT(caretLine.layout()->lineCount(), 0);
}

/// The types the editor's lines show, and the types a reading of the whole script gives them.
std::pair<std::vector<LineType>, std::vector<LineType>> shownAndRead(const QTextEdit &editor, const QString &script)
{
    std::vector<LineType> shown;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
        shown.push_back(FountainBlockHighlighter::lineType(block).value_or(LineType::blank));
    return {shown, FountainLineClassifier::classifyBody(script)};
}

TEST(WriteTabWindowTest, TabTurnsTheLineAndTheSpeechUnderItAtOnceAndUndoesAsOneStep)
{
    const QString script = u"INT. HALL - DAY\n\nShe waits.\n\nmary\nHello there.\n\nThe door opens."_qs;
    WindowFixture fixture(script);
    QTextEdit *editor = fixture.window->editor();
    const int name = int(script.indexOf(u"mary")) + 4;
    fixture.placeCaret(name, name);
    const QUndoStack *history = fixture.document.undoStack();
    const int steps = history->count();

    QTest::keyClick(editor, Qt::Key_Tab);
    const QString turned = u"INT. HALL - DAY\n\nShe waits.\n\nMARY\nHello there.\n\nThe door opens."_qs;
    EXPECT_EQ(fixture.document.value().text, turned);
    EXPECT_EQ(history->count(), steps + 1) << "one step";
    const QTextBlock cue = editor->document()->findBlock(name);
    EXPECT_EQ(FountainBlockHighlighter::lineType(cue), LineType::character) << "no wait for the pause";
    EXPECT_EQ(FountainBlockHighlighter::lineType(cue.next()), LineType::dialogue);
    const auto [shown, read] = shownAndRead(*editor, turned);
    EXPECT_EQ(shown, read);

    fixture.document.undoStack()->undo();
    EXPECT_EQ(editor->toPlainText(), script);
    EXPECT_EQ(fixture.document.value().text, script);
    QTRY_VERIFY(!fixture.window->writeView()->editor()->hasPendingRestyle());
    EXPECT_EQ(FountainBlockHighlighter::lineType(editor->document()->findBlock(name)), LineType::action);
    const auto [shownBack, readBack] = shownAndRead(*editor, script);
    EXPECT_EQ(shownBack, readBack);
}

TEST(WriteTabWindowTest, EditsKeepEveryCharacterTheyDoNotTouchAndDrawBoldItalic)
{
    // The view's own plain text turns no-break spaces into spaces, separators into line feeds
    // and drops the carriage returns; none of that may reach the document.
    const QString script = u"INT. HALL - DAY\r\n\r\nMrs.\u00A0Jones waits.\u2028She ***really*** waits.\r\n\r\n"
                           u"A door\u2029opens."_qs;
    WindowFixture fixture(script);
    QTextEdit *editor = fixture.window->editor();
    FountainTextEditor *textEditor = fixture.window->writeView()->editor();
    QString expected = script;

    const int afterWaits = int(script.indexOf(u"waits.")) + 6;
    fixture.placeCaret(afterWaits, afterWaits);
    QTest::keyClicks(editor, u" Long\u00A0now"_qs);
    expected.insert(afterWaits, u" Long\u00A0now"_qs);
    EXPECT_EQ(fixture.document.value().text, expected);

    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Up);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    const int door = int(expected.indexOf(u"door"));
    expected.chop(1);
    EXPECT_EQ(fixture.document.value().text, expected);

    fixture.placeCaret(door, door + 4);
    ASSERT_TRUE(fixture.window->handleCommand(QString::fromLatin1(Commands::formatItalic)));
    expected.replace(door, 4, u"*door*"_qs);
    EXPECT_EQ(fixture.document.value().text, expected);
    EXPECT_EQ(textEditor->text(), expected);

    // The runs as drawn, with the caret away from them.
    fixture.placeCaret(0, 0);
    textEditor->flushPendingRestyle();
    const QTextDocument &shown = *editor->document();
    const auto drawn = [&](qsizetype index) { return FountainBlockHighlighter::formatAt(shown, index); };
    const int really = int(expected.indexOf(u"really"));
    EXPECT_GE(drawn(really).fontWeight(), QFont::DemiBold);
    EXPECT_TRUE(drawn(really).fontItalic());
    for (int marker : {really - 3, really - 1, really + 6, really + 8})
        EXPECT_TRUE(FountainBlockHighlighter::isHidden(drawn(marker))) << marker;
    EXPECT_TRUE(drawn(door + 1).fontItalic());
    EXPECT_LT(drawn(door + 1).fontWeight(), QFont::DemiBold);
    EXPECT_EQ(fixture.document.value().text, expected) << "styling never writes the text";
}

TEST(WriteTabWindowTest, FormatCommandsEditTheScriptOnlyWhenEditable)
{
    WindowFixture fixture(u"She waits."_qs);
    fixture.placeCaret(4, 9);
    EXPECT_TRUE(fixture.window->handleCommand(QString::fromLatin1(Commands::formatBold)));
    EXPECT_EQ(fixture.document.value().text, u"She **waits**."_qs);
    EXPECT_TRUE(fixture.window->handleCommand(QString::fromLatin1(Commands::formatInsertSection)));
    EXPECT_EQ(fixture.document.value().text, u"# She **waits**."_qs);
}

TEST(WriteTabWindowTest, ZoomCommandsStepTheEditorFont)
{
    WindowFixture fixture(u"Text."_qs);
    FountainTextEditor *editor = fixture.window->writeView()->editor();
    fixture.window->handleCommand(QString::fromLatin1(Commands::zoomIn));
    EXPECT_EQ(fixture.window->editorViewModel()->zoom(), 110);
    EXPECT_NEAR(editor->fontSize(), 15.4, 1e-9);
    fixture.window->handleCommand(QString::fromLatin1(Commands::zoomReset));
    EXPECT_EQ(editor->fontSize(), 14);
    EXPECT_EQ(fixture.window->zoom(), 1.0);
}

TEST(WriteTabWindowTest, EveryZoomInKeyZoomsIn)
{
    // Ctrl+= is the unshifted key of Ctrl++; both zoom in. (Ctrl+Shift+= arrives as Ctrl++ where "+"
    // needs Shift; that one press never also matches a second zoom key, see MenuBarTest.)
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } presses[] = {
        {Qt::Key_Equal, Qt::ControlModifier},
        {Qt::Key_Plus, Qt::ControlModifier},
    };
    for (const auto &press : presses) {
        WindowFixture fixture(u"Text."_qs);
        fixture.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fixture.window, 30000));
        QTest::keyClick(fixture.window->editor(), press.key, press.modifiers);
        EXPECT_EQ(fixture.window->editorViewModel()->zoom(), 110) << press.key << " " << press.modifiers;
    }
}

} // namespace
} // namespace tolvex
