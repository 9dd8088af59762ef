// Text that leaves the editor (a copy, a cut, a drag) is the script's own, and text that comes
// into it (a paste, a drop, a Format command) is the writer's: a script with Windows line ends
// keeps every character through each, in the document, on the clipboard and on disk. A cut the
// document refuses leaves the clipboard as it was.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/menu_commands.h"
#include "app/menus/action_registry.h"
#include "app/window/document_window.h"
#include "app/workspace/derived_data.h"
#include "app/write/editor_spelling.h"
#include "app/write/format_actions.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "core/fountain_parser.h"
#include "document/file_limits.h"
#include "document/file_node.h"
#include "document/package_format.h"
#include "document/tolvex_document.h"

#include "app_test_support.h"
#include "line_end_text.h"
#include "open_document_windows.h"
#include "wait_for.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <functional>

namespace tolvex {
namespace {

using testing::AppTest;
using testing::holdsLoneCarriageReturn;
using testing::spelled;

const QString windowsScript = u"INT. HOUSE - DAY\r\n\r\nRain on the roof.\r\n\r\nHANK\r\nWho is there?\r\n\r\nCUT TO:\r\n"
                              u"\r\nEXT. GARDEN - NIGHT\r\n\r\nQuiet.\r\n"_qs;
/// From the cue to the end of the transition below it.
const QString cueToTransition = u"HANK\r\nWho is there?\r\n\r\nCUT TO:"_qs;
const QChar zeroWidthSpace(0x200B);

/// Writes at `path` a package whose script's file another program wrote: `script`, as it is.
void writePackage(const QString &path, const QString &script)
{
    FileNode package = TolvexDocument::fromText(QString()).fileNode(std::nullopt);
    FileNode *bundle = package.mutableEntry(package::bundleName);
    bundle->mutableEntry(package::resourcesFolderName)->removeEntry(package::titlePageFile);
    bundle->setEntry(package::textFileName, FileNode::file(script.toUtf8()));
    package.writeTo(path);
}

QByteArray scriptFileOf(const QString &path)
{
    QFile file(path + u'/' + package::bundleName + u'/' + package::textFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void post(const char *command)
{
    CommandBus::instance().post(QLatin1String(command));
    QCoreApplication::processEvents();
}

class ScriptClipboardTest : public AppTest
{
protected:
    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    DocumentWindow *openWindow(Document *document) { return testing::showWritingWindow(document, controller); }

    static void select(DocumentWindow &window, qsizetype from, qsizetype to)
    {
        QTextCursor cursor = window.editor()->textCursor();
        cursor.setPosition(int(from));
        cursor.setPosition(int(to), QTextCursor::KeepAnchor);
        window.editor()->setTextCursor(cursor);
    }

    static void selectCueToTransition(DocumentWindow &window, const Document &document)
    {
        const qsizetype cue = document.value().text.indexOf(u"HANK");
        select(window, cue, cue + cueToTransition.size());
    }

    /// Presses the mouse at `from` and drags it past the end of the line ending at `lineEnd`,
    /// the button still held.
    static void dragPastLineEnd(DocumentWindow &window, qsizetype from, qsizetype lineEnd)
    {
        QWidget *page = window.editor()->viewport();
        select(window, lineEnd, lineEnd);
        const QPoint past = window.editor()->cursorRect().center() + QPoint(200, 0);
        select(window, from, from);
        QTest::mousePress(page, Qt::LeftButton, {}, window.editor()->cursorRect().center());
        QMouseEvent move(QEvent::MouseMove, past, page->mapToGlobal(past), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(page, &move);
    }

    /// The right-click menu of the page, its item named `name` chosen.
    static void chooseFromPageMenu(DocumentWindow &window, const QString &name)
    {
        const QPoint inside = window.editor()->cursorRect().center();
        std::unique_ptr<QMenu> menu(window.writeView()->editor()->spelling()->contextMenu(inside));
        for (QAction *item : menu->actions()) {
            if (item->objectName() == name) {
                item->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no " << name.toStdString() << " in the page's menu";
    }

    DocumentController controller{prompts};
};

// Regression: the page shows a Windows line end by a zero-width space, and that stand-in left
// the page with the text: cut and pasted back, the saved script carried U+200B before each line
// end, its cue and transition read as action, and the clipboard carried the stand-ins to other
// programs. Cut, pasted, saved and opened again, the script is the writer's to the character.
TEST_F(ScriptClipboardTest, ACueAndTransitionCutAndPastedInAScriptWithWindowsLineEndsStayACueAndATransition)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Rain.qndl"));
    writePackage(path, windowsScript);
    Document *document = controller.openDocument(path);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->value().text, windowsScript);
    DocumentWindow *window = openWindow(document);
    QTextEdit *editor = window->editor();

    selectCueToTransition(*window, *document);
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), cueToTransition);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    const qsizetype cue = windowsScript.indexOf(u"HANK");
    const QString moved = QString(windowsScript).remove(cue, cueToTransition.size()) + u"\r\n"_qs + cueToTransition;
    EXPECT_EQ(document->value().text, moved);

    post(StandardCommands::save);
    WAIT_FOR_TRUE(!document->isModified(), 5000);
    const QByteArray saved = scriptFileOf(path);
    EXPECT_FALSE(saved.contains("\xE2\x80\x8B")) << saved.toStdString();
    EXPECT_TRUE(saved.endsWith(cueToTransition.toUtf8())) << saved.toStdString();
    delete window;

    // Opened again: the cue speaks and the transition cuts, in the parse and in the window's counts.
    controller.closeDocument(document);
    Document *reopened = controller.openDocument(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->value().text, moved);
    QStringList read;
    for (const FountainElement &element : FountainParser::parseBody(reopened->value().text).elements) {
        if (element.type == FountainElementType::character || element.type == FountainElementType::transition)
            read << element.text;
    }
    EXPECT_EQ(read, (QStringList{u"HANK"_qs, u"CUT TO:"_qs}));
    DocumentWindow *again = openWindow(reopened);
    again->ensureDerivedCurrent();
    ASSERT_EQ(again->derived().characters.size(), 1u);
    EXPECT_EQ(again->derived().characters.front(), NameCount(u"HANK"_qs, 1));
}

// Every way text leaves the page and comes into it, on a script with Windows line ends: the
// script is what the writer made of it, character for character, and the clipboard holds the
// script's own text.
TEST_F(ScriptClipboardTest, EveryWayTextLeavesAndEntersThePageKeepsTheScriptsOwnCharacters)
{
    const qsizetype cue = windowsScript.indexOf(u"HANK");
    const QString cut = QString(windowsScript).remove(cue, cueToTransition.size());
    struct Way
    {
        const char *name;
        std::function<void(DocumentWindow &window, Document &document)> act;
        QString script;      ///< what the script is after it
        QString clipboard;   ///< what the clipboard holds after it, when it is the way's to fill
    };
    const auto atTheEnd = [](DocumentWindow &window) {
        QTest::keyClick(window.editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(window.editor(), Qt::Key_Return);
    };
    const Way ways[] = {
        {"copied with Ctrl+C and pasted with Ctrl+V",
         [&](DocumentWindow &w, Document &d) {
             selectCueToTransition(w, d);
             QTest::keyClick(w.editor(), Qt::Key_C, Qt::ControlModifier);
             atTheEnd(w);
             QTest::keyClick(w.editor(), Qt::Key_V, Qt::ControlModifier);
         },
         windowsScript + u"\r\n"_qs + cueToTransition, cueToTransition},
        {"cut and pasted from the Edit menu",
         [&](DocumentWindow &w, Document &d) {
             selectCueToTransition(w, d);
             post(StandardCommands::cut);
             atTheEnd(w);
             post(StandardCommands::paste);
         },
         cut + u"\r\n"_qs + cueToTransition, cueToTransition},
        {"cut and pasted from the page's own menu",
         [&](DocumentWindow &w, Document &d) {
             selectCueToTransition(w, d);
             chooseFromPageMenu(w, u"edit-cut"_qs);
             atTheEnd(w);
             chooseFromPageMenu(w, u"edit-paste"_qs);
         },
         cut + u"\r\n"_qs + cueToTransition, cueToTransition},
        {"copied and pasted over a selection of its own",
         [&](DocumentWindow &w, Document &d) {
             selectCueToTransition(w, d);
             QTest::keyClick(w.editor(), Qt::Key_C, Qt::ControlModifier);
             QTest::keyClick(w.editor(), Qt::Key_V, Qt::ControlModifier);
         },
         windowsScript, cueToTransition},
        {"dropped from another program",
         [&](DocumentWindow &w, Document &) {
             QMimeData data;
             data.setText(cueToTransition + u"\r\n\r\n"_qs);
             QWidget *page = w.editor()->viewport();
             QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(page, &enter);
             QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(page, &drop);
         },
         cueToTransition + u"\r\n\r\n"_qs + windowsScript, QString()},
        // What the page does when the writer drags a selection below: takes it out of its place
        // and puts it in at the drop, in one change of its text.
        {"moved within the page",
         [&](DocumentWindow &w, Document &) {
             QTextCursor move(w.editor()->document());
             move.beginEditBlock();
             move.setPosition(int(cue));
             move.setPosition(int(cue + cueToTransition.size()), QTextCursor::KeepAnchor);
             const QString dragged = move.selectedText();
             move.removeSelectedText();
             move.movePosition(QTextCursor::End);
             move.insertText(u"\n"_qs + dragged);
             move.endEditBlock();
         },
         cut + u'\n' + cueToTransition, QString()},
        {"made bold across its lines",
         [&](DocumentWindow &w, Document &d) {
             selectCueToTransition(w, d);
             w.handleCommand(QString::fromLatin1(Commands::formatBold));
         },
         QString(windowsScript).replace(cueToTransition, u"**"_qs + cueToTransition + u"**"_qs), QString()},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        QGuiApplication::clipboard()->setText(u"kept"_qs);
        auto *document = new Document(TolvexDocument::fromText(windowsScript), &controller);
        ASSERT_EQ(document->value().text, windowsScript);
        DocumentWindow *window = openWindow(document);
        way.act(*window, *document);
        QCoreApplication::processEvents();
        EXPECT_EQ(document->value().text, way.script);
        EXPECT_FALSE(document->value().text.contains(zeroWidthSpace));
        EXPECT_EQ(window->writeView()->editor()->text(), document->value().text);
        if (!way.clipboard.isEmpty()) {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), way.clipboard);
        }
        EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
        delete window;
    }
}

// Regression: a cut the document refused (one that would bring back more scenes than a document
// may hold) still put the refused text on the clipboard, over what the writer had copied there.
// Asked first, a refused cut leaves the clipboard and the script as they were, by each way of
// cutting.
TEST_F(ScriptClipboardTest, ARefusedCutLeavesTheClipboardAsItWas)
{
    const QString boneyard = u"/*\nINT. A - DAY\n\nINT. B - DAY\n*/\n\n"_qs;
    const QString script = u"Rain.\n\n"_qs + boneyard
        + u"INT. S - DAY\n\n"_qs.repeated(FileLimits::maximumDocumentCounts.scenes);
    const qsizetype opener = script.indexOf(u"/*");
    const QString refusal = u"The text wasn\u2019t cut: without it, the script would be past a limit."_qs;
    const std::pair<const char *, std::function<void(DocumentWindow &)>> ways[] = {
        {"Ctrl+X", [](DocumentWindow &w) { QTest::keyClick(w.editor(), Qt::Key_X, Qt::ControlModifier); }},
        {"the Edit menu", [](DocumentWindow &) { post(StandardCommands::cut); }},
        {"the page's own menu", [](DocumentWindow &w) { chooseFromPageMenu(w, u"edit-cut"_qs); }},
    };
    auto *document = new Document(TolvexDocument::fromText(script), &controller);
    DocumentWindow *window = openWindow(document);
    for (const auto &[name, cutting] : ways) {
        SCOPED_TRACE(name);
        prompts.errors.clear();
        QGuiApplication::clipboard()->setText(u"copied before"_qs);
        select(*window, opener, opener + 2);
        cutting(*window);
        QCoreApplication::processEvents();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u"copied before"_qs);
        EXPECT_EQ(document->value().text, script);
        EXPECT_EQ(window->writeView()->editor()->text(), script);
        EXPECT_EQ(prompts.errors, QStringList{refusal});
    }
    // A cut that fits goes in, and onto the clipboard.
    prompts.errors.clear();
    select(*window, 0, 5);
    QTest::keyClick(window->editor(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Rain."_qs);
    EXPECT_EQ(document->value().text, script.mid(5));
    EXPECT_TRUE(prompts.errors.isEmpty());
}

// Regression: in a script of Windows line ends, End (or a click past a line) put the cursor after
// the line's hidden "\r", so a letter typed there went between "\r" and "\n": one line in the
// editor, two on the page and in every other program. Shift+End took the "\r" into a copy, and
// handed it alone to the primary selection (taken while the key still moved the cursor). A drag
// held past a line's end, typed over, copied or cut, took the "\r" without its "\n" or the "\n"
// without its "\r".
TEST_F(ScriptClipboardTest, NothingTypedOrCopiedSplitsAWindowsLineEnd)
{
    const QString script = u"INT. HALL - DAY\r\n\r\nJon waits.\r\n\r\nJON\r\nWhere is she?\r\n"_qs;
    const qsizetype waits = script.indexOf(u"Jon waits.");
    const qsizetype waitsEnd = waits + 10;
    const struct
    {
        const char *name;
        std::function<void(DocumentWindow &)> act;
        QString typed;    ///< typed after the act, or nothing
        QString expect;   ///< what the script then holds, or the clipboard when nothing is typed
    } cases[] = {
        {"End", [&](DocumentWindow &w) { select(w, waits, waits); QTest::keyClick(w.editor(), Qt::Key_End); },
         u"Q"_qs, u"Jon waits.Q\r\n"_qs},
        {"a click past the line's end",
         [&](DocumentWindow &w) {
             select(w, waitsEnd, waitsEnd);
             const QPoint past = w.editor()->cursorRect().center() + QPoint(200, 0);
             QTest::mouseClick(w.editor()->viewport(), Qt::LeftButton, {}, past);
         },
         u"Q"_qs, u"Jon waits.Q\r\n"_qs},
        {"Right from the line's end",
         [&](DocumentWindow &w) { select(w, waitsEnd, waitsEnd); QTest::keyClick(w.editor(), Qt::Key_Right); },
         u"Q"_qs, u"Jon waits.\r\nQ\r\nJON"_qs},
        {"Shift+End copied",
         [&](DocumentWindow &w) {
             select(w, waits, waits);
             QTest::keyClick(w.editor(), Qt::Key_End, Qt::ShiftModifier);
             QTest::keyClick(w.editor(), Qt::Key_C, Qt::ControlModifier);
         },
         QString(), u"Jon waits."_qs},
        {"Edit > Copy with a drag held past the line's end",
         [&](DocumentWindow &w) {
             dragPastLineEnd(w, waits, waitsEnd);
             w.handleCommand(QString::fromLatin1(StandardCommands::copy));
         },
         QString(), u"Jon waits."_qs},
        {"a drag past the line's end, typed over with the button held",
         [&](DocumentWindow &w) { dragPastLineEnd(w, waits, waitsEnd); }, u"Q"_qs, u"\r\n\r\nQ\r\n\r\nJON"_qs},
        {"a drag from past a line's end into the next, typed over with the button held",
         [&](DocumentWindow &w) { dragPastLineEnd(w, waitsEnd + 4, waitsEnd); }, u"Q"_qs, u"Jon waits.QJON"_qs},
        {"Edit > Cut with a drag held from past a line's end into the next",
         [&](DocumentWindow &w) {
             dragPastLineEnd(w, waitsEnd + 4, waitsEnd);
             w.handleCommand(QString::fromLatin1(StandardCommands::cut));
         },
         QString(), u"\r\n\r\n"_qs},
        {"Shift+End on a blank line",
         [&](DocumentWindow &w) {
             select(w, waitsEnd + 2, waitsEnd + 2);
             QTest::keyClick(w.editor(), Qt::Key_End, Qt::ShiftModifier);
         },
         u"Q"_qs, u"Jon waits.\r\nQ\r\nJON"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *document = new Document(TolvexDocument::fromText(script), &controller);
        DocumentWindow *window = openWindow(document);
        const QString before = u"copied before"_qs;
        QGuiApplication::clipboard()->setText(before);
        c.act(*window);
        if (c.typed.isEmpty()) {
            // The copy may come by the Edit menu, on the next turn of the events.
            WAIT_FOR_TRUE(QGuiApplication::clipboard()->text() != before, 5000);
            EXPECT_EQ(spelled(QGuiApplication::clipboard()->text()), spelled(c.expect));
        } else {
            QTest::keyClicks(window->editor(), c.typed);
            EXPECT_TRUE(document->value().text.contains(c.expect)) << document->value().text.toStdString();
        }
        EXPECT_FALSE(holdsLoneCarriageReturn(document->value().text)) << spelled(document->value().text);
        // The selection the page hands to the window system as it changes, which a middle click
        // pastes in another program (on systems that have one).
        if (QGuiApplication::clipboard()->supportsSelection()) {
            const QString primary = QGuiApplication::clipboard()->text(QClipboard::Selection);
            EXPECT_FALSE(holdsLoneCarriageReturn(primary)) << spelled(primary);
        }
        QTest::mouseRelease(window->editor()->viewport(), Qt::LeftButton);
        testing::deleteOpenDocumentWindows();
    }
}

// Regression: a cut refused because it would join a line to one near the longest a line may be
// told the writer to break the line up "and open the file again", the words of a file refused at
// its open: the writer's file was never touched, and opening it again changes nothing. The
// refusal names the line and the limit and leaves the clipboard as it was.
TEST_F(ScriptClipboardTest, ACutRefusedForTheLineItWouldMakeAsksNoOpenAgain)
{
    const QString shortLine = u"Short line here."_qs;
    const QString script = u"INT. ROOM - DAY\n\n"_qs + shortLine + u'\n'
        + QString(FileLimits::maximumDocumentLineLength - 5, u'w') + u'\n';
    const qsizetype lineEnd = script.indexOf(shortLine) + shortLine.size();
    auto *document = new Document(TolvexDocument::fromText(script), &controller);
    DocumentWindow *window = openWindow(document);
    QGuiApplication::clipboard()->setText(u"copied before"_qs);
    select(*window, lineEnd, lineEnd + 1);
    QTest::keyClick(window->editor(), Qt::Key_X, Qt::ControlModifier);
    QCoreApplication::processEvents();

    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"copied before"_qs);
    EXPECT_EQ(document->value().text, script);
    ASSERT_EQ(prompts.errorDetails.size(), 1);
    const QString detail = prompts.errorDetails[0];
    EXPECT_TRUE(detail.contains(u"Line 3 of"_qs)) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QLocale::system().toString(FileLimits::maximumDocumentLineLength)))
        << detail.toStdString();
    EXPECT_FALSE(detail.contains(u"open the file again"_qs)) << detail.toStdString();
}

} // namespace
} // namespace tolvex
