// A menu command acts in the window it was given in: the keyboard going to another window while
// the command runs leaves that window's document as it was.
#include "app/document/document.h"
#include "app/kit/menu_commands.h"
#include "app/menus/action_registry.h"
#include "app/shell/app_delegate.h"
#include "app/window/document_window.h"

#include "app_test_support.h"
#include "open_document_windows.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace tolvex {
namespace {

using testing::AppTest;

class CommandWindowTest : public AppTest
{
protected:
    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    /// A saved script named `name`, open in its own window, with a word typed and not saved.
    Document *openTyped(const QString &name)
    {
        const QString path = QDir(scratch.path()).filePath(name + QStringLiteral(".qndl"));
        TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.")).save(path);
        delegate.open({path});
        Document *document = delegate.controller().documentForPath(path);
        if (!document) {
            ADD_FAILURE() << "did not open " << path.toStdString();
            return nullptr;
        }
        writeIn(document, QStringLiteral(" typed"));
        return document;
    }

    DocumentWindow *windowOf(const Document *document) { return delegate.windowsOf(document).value(0); }

    /// The writer clicks into the document's window and types at the script's end.
    void writeIn(const Document *document, const QString &letters)
    {
        DocumentWindow *window = windowOf(document);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
        window->editor()->setFocus();
        window->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(window->editor(), letters);
    }

    AppDelegate delegate{prompts};
};

// Regression: Ctrl+S in one window, then a click into another while the save waited with the
// window's events running, saved the other window's document as well, or put up its Save As
// panel: each window asked whether it was active as the command reached it, not as it was given.
TEST_F(CommandWindowTest, ACommandLeavesTheWindowTheKeyboardWentToWhileItRan)
{
    const struct {
        const char *name;
        const char *command;
    } cases[] = {
        {"save", StandardCommands::save},
        {"save as", StandardCommands::saveAs},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The window opened first hears the command first, and goes to its save first.
        Document *given = openTyped(QStringLiteral("Given %1").arg(QLatin1String(row.name)));
        Document *other = openTyped(QStringLiteral("Other %1").arg(QLatin1String(row.name)));
        ASSERT_TRUE(given && other);
        writeIn(given, QStringLiteral(" more"));
        prompts.saveLocations = {QDir(scratch.path()).filePath(QStringLiteral("Copy %1.qndl").arg(QLatin1String(row.name)))};
        prompts.saveSuggestions.clear();

        // The click into the other window comes while the given one's save runs.
        DocumentWindow *clickedInto = windowOf(other);
        QTimer::singleShot(0, clickedInto, [clickedInto] {
            clickedInto->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(clickedInto, 30000));
        });
        CommandBus::instance().post(QLatin1String(row.command));

        EXPECT_FALSE(given->isModified()) << "the window the command was given in did not save";
        EXPECT_TRUE(other->isModified()) << "the window clicked into was saved by a command given elsewhere";
        EXPECT_LE(prompts.saveSuggestions.size(), 1) << "a Save As panel came up for the window clicked into";
        testing::deleteOpenDocumentWindows();
        delegate.controller().closeUnasked(given);
        delegate.controller().closeUnasked(other);
    }
}

} // namespace
} // namespace tolvex
