// The editing keys in a script of Windows line ends: each takes or keeps a line end whole, so the
// script never holds a "\r" apart from its "\n", which the editor draws as nothing and every other
// program takes as a line end of its own.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/window/document_window.h"
#include "document/tolvex_document.h"

#include "app_test_support.h"
#include "open_document_windows.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextCursor>
#include <QUndoStack>

#include <functional>

namespace tolvex {
namespace {

using testing::AppTest;

const QString script = u"INT. HALL - DAY\r\n\r\nJon waits.\r\n\r\nJON\r\nWhere is she?\r\n"_qs;

/// Whether `text` holds a "\r" that does not end a line with the "\n" after it.
bool holdsLoneCarriageReturn(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r' && (i + 1 == text.size() || text.at(i + 1) != u'\n'))
            return true;
    }
    return false;
}

class WindowsLineEndKeysTest : public AppTest
{
protected:
    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    DocumentWindow *openWindow(Document *document)
    {
        auto *window = new DocumentWindow(document, &controller);
        window->resize(700, 500);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, 30000));
        window->editor()->setFocus();
        return window;
    }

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
        Qt::Key key;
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
        {"Delete inside a line takes one letter", waitsEnd - 1, Qt::Key_Delete,
         u"INT. HALL - DAY\r\n\r\nJon waits\r\n\r\nJON\r\nWhere is she?\r\n"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *document = new Document(TolvexDocument::fromText(script), &controller);
        DocumentWindow *window = openWindow(document);
        putCaret(*window, c.caret);
        QTest::keyClick(window->editor(), c.key);
        EXPECT_EQ(document->value().text.toStdString(), c.expect.toStdString());
        // The undo of the key gives the line end back whole.
        window->document()->undoStack()->undo();
        EXPECT_EQ(document->value().text.toStdString(), script.toStdString());
        testing::deleteOpenDocumentWindows();
    }
}

} // namespace
} // namespace tolvex
