// The editing keys in a script of Windows line ends: each takes or keeps a line end whole, so the
// script never holds a "\r" apart from its "\n", which the editor draws as nothing and every other
// program takes as a line end of its own.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/menu_commands.h"
#include "app/window/document_window.h"
#include "document/tolvex_document.h"

#include "app_test_support.h"
#include "line_end_text.h"
#include "open_document_windows.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>
#include <QUndoStack>

#include <functional>
#include <vector>

namespace tolvex {
namespace {

using testing::AppTest;
using testing::holdsLoneCarriageReturn;
using testing::spelled;

const QString script = u"INT. HALL - DAY\r\n\r\nJon waits.\r\n\r\nJON\r\nWhere is she?\r\n"_qs;

class WindowsLineEndKeysTest : public AppTest
{
protected:
    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    DocumentWindow *openWindow(Document *document) { return testing::showWritingWindow(document, controller); }

    static void putCaret(DocumentWindow &window, qsizetype at)
    {
        QTextCursor cursor = window.editor()->textCursor();
        cursor.setPosition(int(at));
        window.editor()->setTextCursor(cursor);
    }

    DocumentController controller{prompts};
};

// Regression: Delete at the end of a line took only its hidden "\r", so nothing changed on screen
// and the line end was turned into a Unix one; Backspace at a line's start took only the "\n" and
// left the "\r" inside the joined line, one line in the editor and two in every other program.
TEST_F(WindowsLineEndKeysTest, DeleteAndBackspaceTakeAWholeLineEnd)
{
    const qsizetype waitsEnd = script.indexOf(u"Jon waits.") + 10;
    const qsizetype cue = script.indexOf(u"JON\r\n");
    const qsizetype lastEnd = script.indexOf(u"she?") + 4;
    const struct
    {
        const char *name;
        qsizetype caret;
        QKeyCombination key;
        QString expect;   ///< what the script then holds
    } cases[] = {
        {"Delete at a line's end joins the blank line below", waitsEnd, Qt::Key_Delete,
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\nJON\r\nWhere is she?\r\n"_qs},
        {"Backspace at a line's start joins it to the blank line above", cue, Qt::Key_Backspace,
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\nJON\r\nWhere is she?\r\n"_qs},
        {"Backspace at a line's start joins it to the text above", cue + 5, Qt::Key_Backspace,
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\n\r\nJONWhere is she?\r\n"_qs},
        {"Delete at the last line's end takes the script's last line end", lastEnd, Qt::Key_Delete,
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\n\r\nJON\r\nWhere is she?"_qs},
        {"Shift+Backspace at a line's start, as Backspace", cue + 5, QKeyCombination(Qt::ShiftModifier, Qt::Key_Backspace),
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\n\r\nJONWhere is she?\r\n"_qs},
        {"Ctrl+Backspace at a line's start", cue + 5, QKeyCombination(Qt::ControlModifier, Qt::Key_Backspace),
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\n\r\nJONWhere is she?\r\n"_qs},
        {"Ctrl+Delete at a line's end", cue + 3, QKeyCombination(Qt::ControlModifier, Qt::Key_Delete),
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\n\r\nJONWhere is she?\r\n"_qs},
        {"Delete inside a line takes one letter", waitsEnd - 1, Qt::Key_Delete,
         u"INT. HALL - DAY\r\n\r\nJon waits\r\n\r\nJON\r\nWhere is she?\r\n"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *document = new Document(TolvexDocument::fromText(script), &controller);
        DocumentWindow *window = openWindow(document);
        putCaret(*window, c.caret);
        QTest::keyClick(window->editor(), c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(spelled(document->value().text), spelled(c.expect));
        // The undo of the key gives the line end back whole.
        window->document()->undoStack()->undo();
        EXPECT_EQ(spelled(document->value().text), spelled(script));
        testing::deleteOpenDocumentWindows();
    }
}

// Regression: End pressed where the cursor already stood before a line's hidden "\r" (a second End,
// End after a click past the line) took the cursor past the "\r" and then on to the next line, as an
// arrow moving on does: what was typed next landed at the start of the line below.
TEST_F(WindowsLineEndKeysTest, EndAtALinesEndStaysOnTheLine)
{
    const qsizetype waits = script.indexOf(u"Jon waits.");
    const qsizetype waitsEnd = waits + 10;
    const struct
    {
        const char *name;
        qsizetype caret;
        std::vector<QKeyCombination> keys;
        QString expect;   ///< what the script then holds around the letter typed
    } cases[] = {
        {"End twice", waits, {Qt::Key_End, Qt::Key_End}, u"Jon waits.Q\r\n\r\nJON"_qs},
        {"End at the line's end", waitsEnd, {Qt::Key_End}, u"Jon waits.Q\r\n\r\nJON"_qs},
        {"Shift+End at the line's end", waitsEnd,
         {QKeyCombination(Qt::ShiftModifier, Qt::Key_End), QKeyCombination(Qt::ShiftModifier, Qt::Key_End)},
         u"Jon waits.Q\r\n\r\nJON"_qs},
        {"Right from the line's end still moves on", waitsEnd, {Qt::Key_Right}, u"Jon waits.\r\nQ\r\nJON"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *document = new Document(TolvexDocument::fromText(script), &controller);
        DocumentWindow *window = openWindow(document);
        putCaret(*window, c.caret);
        for (const QKeyCombination key : c.keys)
            QTest::keyClick(window->editor(), key.key(), key.keyboardModifiers());
        QTest::keyClicks(window->editor(), u"Q"_qs);
        const QString text = document->value().text;
        EXPECT_TRUE(text.contains(c.expect)) << spelled(text);
        testing::deleteOpenDocumentWindows();
    }
}

// Regression: Return broke a line of a Windows script with a Unix line end, so the line the
// writer broke ended in another way than every other line: a file of mixed line ends, the line
// shown changed in every comparison with the file as it was.
TEST_F(WindowsLineEndKeysTest, ReturnBreaksALineWithTheScriptsLineEnd)
{
    const QString unix = u"INT. HALL - DAY\n\nJon waits.\n"_qs;
    const qsizetype waitsEnd = script.indexOf(u"Jon waits.") + 10;
    const struct
    {
        const char *name;
        QString script;
        qsizetype caret;
        Qt::KeyboardModifiers modifiers;
        QString expect;   ///< what the script then holds
    } cases[] = {
        {"Return at a line's end", script, waitsEnd, Qt::NoModifier,
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\nQ\r\n\r\nJON\r\nWhere is she?\r\n"_qs},
        {"Return inside a line", script, waitsEnd - 6, Qt::NoModifier,
         u"INT. HALL - DAY\r\n\r\nJon \r\nQwaits.\r\n\r\nJON"_qs},
        {"Return after a heading, with its blank line", u"INT. HALL - DAY\r\nJon waits.\r\n"_qs, 15, Qt::NoModifier,
         u"INT. HALL - DAY\r\n\r\nQ\r\nJon waits.\r\n"_qs},
        {"Shift+Return at a line's end", script, waitsEnd, Qt::ShiftModifier,
         u"Jon waits.\r\nQ\r\n\r\nJON"_qs},
        {"Return at the end of a last line without its line end", u"INT. HALL - DAY\r\n\r\nJon waits."_qs, 29,
         Qt::NoModifier, u"INT. HALL - DAY\r\n\r\nJon waits.\r\nQ"_qs},
        {"Return in a Unix script", unix, 27, Qt::NoModifier, u"INT. HALL - DAY\n\nJon waits.\nQ\n"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *document = new Document(TolvexDocument::fromText(c.script), &controller);
        DocumentWindow *window = openWindow(document);
        putCaret(*window, c.caret);
        QTest::keyClick(window->editor(), Qt::Key_Return, c.modifiers);
        QTest::keyClicks(window->editor(), u"Q"_qs);
        const QString text = document->value().text;
        EXPECT_TRUE(text.contains(c.expect)) << spelled(text);
        EXPECT_FALSE(holdsLoneCarriageReturn(text)) << spelled(text);
        testing::deleteOpenDocumentWindows();
    }
}

// Regression: Tab on a line in capitals (a name, a heading) rewrote the line with its hidden "\r",
// which trimming took away: the line turned into a parenthetical ended in a Unix line end, one line
// of another kind in the file, and Tab again kept it that way. The page must keep the "\r" with
// the script: a letter typed at the line's end afterwards took the script's "\r" away.
TEST_F(WindowsLineEndKeysTest, TabTurnsALineOverKeepingItsLineEnd)
{
    const qsizetype cue = script.indexOf(u"JON\r\n");
    const qsizetype waits = script.indexOf(u"Jon waits.");
    const struct
    {
        const char *name;
        qsizetype caret;
        int tabs;
        QString expect;   ///< what the script then holds
    } cases[] = {
        {"a name made a parenthetical", cue + 1, 1,
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\n\r\n(jon)\r\nWhere is she?\r\n"_qs},
        {"a name made a parenthetical, then capitals", cue + 1, 2,
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\n\r\n(JON)\r\nWhere is she?\r\n"_qs},
        {"action made capitals", waits + 1, 1,
         u"INT. HALL - DAY\r\n\r\nJON WAITS.\r\n\r\nJON\r\nWhere is she?\r\n"_qs},
        {"a heading made a parenthetical", 1, 1,
         u"(int. hall - day)\r\n\r\nJon waits.\r\n\r\nJON\r\nWhere is she?\r\n"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *document = new Document(TolvexDocument::fromText(script), &controller);
        DocumentWindow *window = openWindow(document);
        putCaret(*window, c.caret);
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(window->editor(), Qt::Key_Tab);
        EXPECT_EQ(spelled(document->value().text), spelled(c.expect));
        // The page holds the line end still: a letter typed at the line's end goes before it.
        QTest::keyClick(window->editor(), Qt::Key_End);
        QTest::keyClicks(window->editor(), u"Q"_qs);
        const qsizetype lineEnd = c.expect.indexOf(u"\r\n"_qs, c.caret);
        EXPECT_EQ(spelled(document->value().text), spelled(QString(c.expect).insert(lineEnd, u'Q')));
        window->document()->undoStack()->undo();
        for (int i = 0; i < c.tabs; ++i)
            window->document()->undoStack()->undo();
        EXPECT_EQ(spelled(document->value().text), spelled(script));
        testing::deleteOpenDocumentWindows();
    }
}

// Regression: Insert Page Break put its line in with Unix line ends, so the script of Windows ones
// held a line ending in another way, and a blank line after it that read as "\n\r\n".
TEST_F(WindowsLineEndKeysTest, APageBreakGoesInWithTheScriptsLineEnds)
{
    const qsizetype waits = script.indexOf(u"Jon waits.");
    const struct
    {
        const char *name;
        QString script;
        qsizetype caret;
        QString expect;   ///< what the script then holds
    } cases[] = {
        {"after a line", script, waits + 3,
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\n===\r\n\r\nJON\r\nWhere is she?\r\n"_qs},
        {"after a last line without its line end", u"INT. HALL - DAY\r\n\r\nJon waits."_qs, 22,
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\n===\r\n"_qs},
        {"in a Unix script", u"INT. HALL - DAY\n\nJon waits.\n"_qs, 20, u"INT. HALL - DAY\n\nJon waits.\n===\n"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *document = new Document(TolvexDocument::fromText(c.script), &controller);
        DocumentWindow *window = openWindow(document);
        putCaret(*window, c.caret);
        window->handleCommand(QString::fromLatin1(Commands::formatInsertPageBreak));
        EXPECT_EQ(spelled(document->value().text), spelled(c.expect));
        testing::deleteOpenDocumentWindows();
    }
}

// Regression: text pasted or dropped from another program came in with its own line ends, so a
// scene pasted from a Unix file into a script of Windows line ends was saved with lines ending in
// two ways, and each of its lines showed as changed in every comparison with the script's source.
TEST_F(WindowsLineEndKeysTest, PastedLinesTakeTheScriptsLineEnds)
{
    const QString unix = u"INT. HALL - DAY\n\nJon waits.\n"_qs;
    const qsizetype cue = script.indexOf(u"JON\r\n");
    const auto paste = [](DocumentWindow &window, const QString &text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(window.editor(), Qt::Key_V, Qt::ControlModifier);
    };
    const auto drop = [](DocumentWindow &window, const QString &text) {
        QMimeData data;
        data.setText(text);
        QWidget *page = window.editor()->viewport();
        const QPoint at = window.editor()->cursorRect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &dropped);
    };
    const struct
    {
        const char *name;
        QString script;
        qsizetype caret;
        std::function<void(DocumentWindow &, const QString &)> bring;
        QString incoming;
        QString expect;   ///< what the script then holds
    } cases[] = {
        {"Unix lines pasted", script, cue, paste, u"MARY\nHere.\n\n"_qs,
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\n\r\nMARY\r\nHere.\r\n\r\nJON\r\nWhere is she?\r\n"_qs},
        {"Unix lines dropped", script, cue, drop, u"MARY\nHere.\n\n"_qs,
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\n\r\nMARY\r\nHere.\r\n\r\nJON\r\nWhere is she?\r\n"_qs},
        {"old Mac lines pasted", script, cue, paste, u"MARY\rHere.\r\r"_qs,
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\n\r\nMARY\r\nHere.\r\n\r\nJON\r\nWhere is she?\r\n"_qs},
        {"Windows lines pasted in a Unix script", unix, 17, paste, u"MARY\r\nHere.\r\n\r\n"_qs,
         u"INT. HALL - DAY\n\nMARY\nHere.\n\nJon waits.\n"_qs},
        {"Windows lines pasted as they are", script, cue, paste, u"MARY\r\nHere.\r\n\r\n"_qs,
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\n\r\nMARY\r\nHere.\r\n\r\nJON\r\nWhere is she?\r\n"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *document = new Document(TolvexDocument::fromText(c.script), &controller);
        DocumentWindow *window = openWindow(document);
        putCaret(*window, c.caret);
        c.bring(*window, c.incoming);
        EXPECT_EQ(spelled(document->value().text), spelled(c.expect));
        testing::deleteOpenDocumentWindows();
    }
}

// Regression: text dropped past a line's end went in after the line's hidden "\r", between it and
// its "\n": a line the page showed as one and every other program as two, the "\r" left alone in
// the saved file. A selection dragged there within the page did the same.
TEST_F(WindowsLineEndKeysTest, TextDroppedPastALinesEndGoesBeforeItsLineEnd)
{
    const qsizetype waitsEnd = script.indexOf(u"Jon waits.") + 10;
    const struct
    {
        const char *name;
        QString incoming;
        QString expect;   ///< what the script then holds
    } cases[] = {
        {"a word", u" Still."_qs, u"INT. HALL - DAY\r\n\r\nJon waits. Still.\r\n\r\nJON\r\nWhere is she?\r\n"_qs},
        {"lines", u"\nMARY\nHere."_qs,
         u"INT. HALL - DAY\r\n\r\nJon waits.\r\nMARY\r\nHere.\r\n\r\nJON\r\nWhere is she?\r\n"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *document = new Document(TolvexDocument::fromText(script), &controller);
        DocumentWindow *window = openWindow(document);
        putCaret(*window, waitsEnd);
        const QPoint pastTheEnd = window->editor()->cursorRect().center() + QPoint(60, 0);
        putCaret(*window, 0);
        QMimeData data;
        data.setText(c.incoming);
        QWidget *page = window->editor()->viewport();
        QDragEnterEvent enter(pastTheEnd, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &enter);
        QDropEvent dropped(pastTheEnd, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &dropped);
        EXPECT_EQ(spelled(document->value().text), spelled(c.expect));
        // The caret is left after the text dropped: a letter typed there goes on the same line.
        QTest::keyClicks(window->editor(), u"Q"_qs);
        EXPECT_FALSE(holdsLoneCarriageReturn(document->value().text)) << spelled(document->value().text);
        testing::deleteOpenDocumentWindows();
    }
}

} // namespace
} // namespace tolvex
