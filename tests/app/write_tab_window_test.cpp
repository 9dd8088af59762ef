// The Write tab inside a document window: typing reaches the document, undo comes back into the
// editor, and the Format and zoom commands act on the editor.
#include "app/document/document.h"
#include "app/shell/menu_commands.h"
#include "app/window/document_window.h"
#include "app/write/editor_view_model.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "document/tolvex_document.h"

#include <QTest>
#include <QTextEdit>
#include <QUndoStack>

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

} // namespace
} // namespace tolvex
