#include "app/window/document_window.h"

#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/menus/action_registry.h"
#include "app/menus/focused_state.h"
#include "app/kit/menu_commands.h"
#include "app/sidebar/scene_list_view.h"
#include "app/sidebar/sidebar_view.h"
#include "app/window/sheet_presenter.h"
#include "app/workspace/editor_view_model.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "app/drafts/draft_actions.h"
#include "app/preview/title_page_editor_sheet.h"
#include "app/window/title_page_actions.h"
#include "document/disk_file.h"
#include "document/document_limits.h"
#include "document/file_limits.h"
#include "document/package_format.h"
#include "document/script_counts.h"
#include "app/window/tab_host.h"
#include "app/window/vitals_cluster.h"
#include "app/write/find_bar.h"
#include "app/workspace/window_action_group.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app_test_support.h"
#include "open_document_windows.h"
#include "material_on_disk.h"
#include "tab_indented_package.h"
#include "wait_for.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QScreen>
#include <QUndoStack>
#include <QVBoxLayout>

#include <functional>

namespace tolvex {
namespace {

using testing::AppTest;

/// Types like a person: each line, then Return.
void type(QWidget *editor, const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, lines[i]);
    }
}

const QString twoScenes = QStringLiteral("INT. KITCHEN - DAY #1#\n\nANNA\nMorning.\n\nEXT. PARK - NIGHT #2#\n\nBEN\nEvening.\n");

class DocumentWindowTest : public AppTest
{
protected:
    Document *openDocument(const QString &text)
    {
        Document *document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = text;
        document->setValue(value);
        document->undoStack()->clear();
        document->undoStack()->setClean();
        return document;
    }

    DocumentWindow *openWindow(Document *document)
    {
        auto *window = new DocumentWindow(document, &controller);
        window->resize(600, 400);
        window->show();
        return window;
    }

    static void activate(QWidget *window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    }

    /// A window on the package at `path` with "Rain." typed at the script's end, the files it
    /// left on disk read for their fingerprints; nullptr when it did not open.
    DocumentWindow *openWithRainTyped(const QString &path)
    {
        Document *document = controller.openDocument(path);
        if (!document)
            return nullptr;
        DocumentWindow *window = openWindow(document);
        activate(window);
        window->editor()->setFocus();
        window->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(window->editor(), QStringLiteral("Rain."));
        DiskFile::waitForFingerprints();
        return window;
    }

    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    DocumentController controller{prompts};
};

TEST_F(DocumentWindowTest, TypingWritesTheWholeTextAndRebuildsTheCaches)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    EXPECT_EQ(window->derived().scenes.size(), 2u);
    EXPECT_EQ(window->editor()->toPlainText(), twoScenes);

    window->editor()->moveCursor(QTextCursor::End);
    // Return at the end of a scene heading leaves the blank line after it by itself.
    type(window->editor(), QStringLiteral("\nINT. CAR - DAY\nDriving."));

    EXPECT_EQ(document->value().text, twoScenes + QStringLiteral("\nINT. CAR - DAY\n\nDriving."));
    EXPECT_EQ(window->derived().scenes.size(), 3u);
    // A typing step ends with each new line: the blank line, the heading, the action.
    EXPECT_EQ(document->undoStack()->count(), 3);
    EXPECT_TRUE(window->isWindowModified());
}

// Return gives a line a heading's blank line as the script reads the line: a heading word
// before prose is action in a script that writes its headings in capitals, a heading once a
// heading in mixed case is typed in it, and action again when Undo takes that heading back.
TEST_F(DocumentWindowTest, ReturnReadsAHeadingWordBeforeProseByTheScriptsHeadings)
{
    const QString script = QStringLiteral("INT. DINER - DAY\n\nInt. affairs called twice.\nLoud.\n");
    const qsizetype lineEnd = script.indexOf(u"\nLoud.");
    Document *document = openDocument(script);
    DocumentWindow *window = openWindow(document);
    // The line breaks Return puts in at the end of the line.
    const auto returnAtTheLine = [&] {
        QTextCursor cursor = window->editor()->textCursor();
        cursor.setPosition(int(lineEnd));
        window->editor()->setTextCursor(cursor);
        const qsizetype before = document->value().text.size();
        QTest::keyClick(window->editor(), Qt::Key_Return);
        return document->value().text.mid(lineEnd, document->value().text.size() - before);
    };
    EXPECT_EQ(returnAtTheLine(), QStringLiteral("\n"));
    // Taken out again, and the heading typed, key by key: the script's case follows the keys.
    QTest::keyClick(window->editor(), Qt::Key_Backspace);
    ASSERT_EQ(document->value().text, script);
    window->editor()->moveCursor(QTextCursor::End);
    type(window->editor(), QStringLiteral("\nInt. kitchen - day"));
    EXPECT_EQ(returnAtTheLine(), QStringLiteral("\n\n"));

    while (document->value().text != script && document->undoStack()->canUndo())
        document->undoStack()->undo();
    ASSERT_EQ(document->value().text, script);
    EXPECT_EQ(returnAtTheLine(), QStringLiteral("\n"));
    delete window;
}

// A Format command joined the typing around it into one undo step.
TEST_F(DocumentWindowTest, AFormatCommandIsAnUndoStepOfItsOwn)
{
    Document *document = openDocument(QString());
    DocumentWindow *window = openWindow(document);
    QTest::keyClicks(window->editor(), QStringLiteral("Hello"));
    QTest::keyClick(window->editor(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(window->handleCommand(QString::fromLatin1(Commands::formatBold)));
    window->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->editor(), QStringLiteral(" you"));
    ASSERT_EQ(document->value().text, QStringLiteral("**Hello** you"));

    QStringList afterEachUndo;
    while (document->undoStack()->canUndo()) {
        document->undoStack()->undo();
        afterEachUndo << document->value().text;
    }
    EXPECT_EQ(afterEachUndo, (QStringList{QStringLiteral("**Hello**"), QStringLiteral("Hello"), QString()}));
}

// A title set on two lines put a raw line feed into the title bar.
TEST_F(DocumentWindowTest, MultiLineTitleReadsAsOneLineInTheTitleBar)
{
    Document *document = openDocument(twoScenes);
    TolvexDocument value = document->value();
    value.titlePage.title = QStringLiteral("THE LONG\n  NIGHT\r\n\nSHIFT ");
    document->setValue(value);
    DocumentWindow *window = openWindow(document);
    static_cast<void>(window->derived()); // builds the derived data before the title is read

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled[*] \u2014 THE LONG NIGHT SHIFT"));
}

TEST_F(DocumentWindowTest, UndoFromTheMenuRestoresTheEditorAndTheCaches)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    activate(window);
    window->editor()->moveCursor(QTextCursor::End);
    type(window->editor(), QStringLiteral("\nEXT. ROOF - DAY\n"));
    ASSERT_EQ(window->derived().scenes.size(), 3u);

    // Each line typed is an undo step of its own: the blank line, then the heading.
    QAction *undo = ActionRegistry::instance().action(QLatin1String(StandardCommands::undo));
    undo->trigger();
    EXPECT_EQ(document->value().text, twoScenes + QStringLiteral("\n"));
    undo->trigger();

    EXPECT_EQ(document->value().text, twoScenes);
    EXPECT_EQ(window->editor()->toPlainText(), twoScenes);
    EXPECT_EQ(window->derived().scenes.size(), 2u);
    EXPECT_FALSE(window->isWindowModified());
}

// Undo and Redo wrote the editor as text from elsewhere, which keeps the caret's offset: after a
// Redo the next words went in where the redone text began, and after an undo above the caret
// it stood on another word.
TEST_F(DocumentWindowTest, AfterUndoAndRedoTheCaretStandsWhereTheWriterMeansToGoOn)
{
    QAction *undo = ActionRegistry::instance().action(QLatin1String(StandardCommands::undo));
    QAction *redo = ActionRegistry::instance().action(QLatin1String(StandardCommands::redo));
    qint64 now = 0;
    const auto typeAfterAPause = [&now](QWidget *editor, const QString &text) {
        now += 2000;
        QTest::keyClicks(editor, text);
    };

    {
        SCOPED_TRACE("undo and redo of the last words typed");
        Document *document = openDocument(QString());
        document->setTypingClock([&now] { return now; });
        DocumentWindow *window = openWindow(document);
        activate(window);
        typeAfterAPause(window->editor(), QStringLiteral("Alpha beta"));
        typeAfterAPause(window->editor(), QStringLiteral(" gamma delta"));
        undo->trigger();
        redo->trigger();
        typeAfterAPause(window->editor(), QStringLiteral("X"));
        EXPECT_EQ(document->value().text, QStringLiteral("Alpha beta gamma deltaX"));
        undo->trigger();
        undo->trigger();
        typeAfterAPause(window->editor(), QStringLiteral("!"));
        EXPECT_EQ(document->value().text, QStringLiteral("Alpha beta!"));
        delete window;
    }
    {
        SCOPED_TRACE("an undo above the caret");
        Document *document = openDocument(QStringLiteral("First line.\n\nSecond line here.\n"));
        document->setTypingClock([&now] { return now; });
        DocumentWindow *window = openWindow(document);
        activate(window);
        QTextCursor cursor = window->editor()->textCursor();
        cursor.setPosition(int(QStringLiteral("First line").size()));
        window->editor()->setTextCursor(cursor);
        typeAfterAPause(window->editor(), QStringLiteral(" and more"));
        cursor.setPosition(int(document->value().text.indexOf(QStringLiteral("here")) + 2));
        window->editor()->setTextCursor(cursor);
        undo->trigger();
        typeAfterAPause(window->editor(), QStringLiteral("Z"));
        EXPECT_EQ(document->value().text, QStringLiteral("First line.\n\nSecond line heZre.\n"));
        delete window;
    }
    {
        SCOPED_TRACE("an undo far below the caret, out of view");
        QString script;
        for (int scene = 1; scene <= 80; ++scene)
            script += QStringLiteral("INT. ROOM %1 - DAY\n\nSomeone waits.\n\n").arg(scene);
        Document *document = openDocument(script);
        document->setTypingClock([&now] { return now; });
        DocumentWindow *window = openWindow(document);
        activate(window);
        window->editor()->moveCursor(QTextCursor::End);
        typeAfterAPause(window->editor(), QStringLiteral("The end."));
        QTest::keyClick(window->editor(), Qt::Key_Home, Qt::ControlModifier);
        undo->trigger();
        EXPECT_EQ(window->editor()->textCursor().position(), script.size());
        FountainTextEditor *editor = window->writeView()->editor();
        const QPoint caret = editor->textView()->viewport()->mapTo(
            editor->scrollArea()->viewport(), window->editor()->cursorRect().center());
        EXPECT_TRUE(editor->scrollArea()->viewport()->rect().contains(caret)) << "the caret is shown";
        delete window;
    }
}

TEST_F(DocumentWindowTest, OnlyTheKeyWindowActsAndTwoWindowsShareOnlyTheDocument)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *first = openWindow(document);
    DocumentWindow *second = openWindow(document);
    activate(second);

    postMenuCommand(QStringLiteral("tolvex.showCastTab"));
    EXPECT_EQ(second->activeTab(), AppTab::cast);
    EXPECT_EQ(first->activeTab(), AppTab::write);

    second->editor()->moveCursor(QTextCursor::End);
    type(second->editor(), QStringLiteral("\nINT. HALL - DAY #3#\n"));
    EXPECT_EQ(first->editor()->toPlainText(), document->value().text);
    EXPECT_EQ(first->derived().scenes.size(), 3u);
    EXPECT_EQ(first->derived().sessionStartText, twoScenes);
    ASSERT_TRUE(first->derived().scriptCIReport && first->derived().scriptCIReport->delta);
    EXPECT_EQ(first->derived().scriptCIReport->delta->added, QStringList{QStringLiteral("3")});
}

/// Notes, in order, the window's paints and its rebuilds of the caches.
class PaintAndRebuildLog : public QObject
{
public:
    explicit PaintAndRebuildLog(DocumentWindow *window)
    {
        window->installEventFilter(this);
        connect(window, &DocumentWindow::derivedDataRebuilt, this, [this] { events << QStringLiteral("rebuild"); });
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            events << QStringLiteral("paint");
        return false;
    }

    QStringList events;
};

// Opening a long script derived every cache (parse, pages, breakdowns, checks, sidebar rows)
// before the window could paint, so the script took longer to appear than anything else did.
TEST_F(DocumentWindowTest, AnOpeningWindowPaintsBeforeItDerivesItsCaches)
{
    Document *document = openDocument(twoScenes);
    auto *window = new DocumentWindow(document, &controller);
    window->resize(600, 400);
    PaintAndRebuildLog log(window);
    window->show();
    EXPECT_TRUE(window->hasPendingRebuild()) << "nothing is derived while the window is shown";
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.events.contains(QStringLiteral("rebuild")); }, 5000));
    ASSERT_FALSE(log.events.isEmpty());
    EXPECT_EQ(log.events.first(), QStringLiteral("paint")) << log.events.join(u' ').toStdString();
    EXPECT_EQ(log.events.count(QStringLiteral("rebuild")), 1);
    EXPECT_FALSE(window->hasPendingRebuild());
    EXPECT_EQ(window->derived().scenes.size(), 2u);
    EXPECT_EQ(window->derived().sessionStartText, twoScenes);
}

TEST_F(DocumentWindowTest, BeforeItHasCountedTheScriptTheWindowClaimsNoCounts)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    ASSERT_TRUE(window->hasPendingRebuild());
    auto *sidebar = qobject_cast<SidebarView *>(window->sidebar());
    ASSERT_NE(sidebar, nullptr);
    auto *vitals = window->findChild<ScriptVitalsCluster *>(QStringLiteral("scriptVitalsCluster"));
    ASSERT_NE(vitals, nullptr);
    EXPECT_FALSE(sidebar->sceneList()->showsEmptyState()) << "no \"No scenes yet\" before the scenes are known";
    EXPECT_EQ(vitals->text(), QString()) << "no \"0 pages\" before the pages are counted";

    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->hasPendingRebuild(); }, 5000));
    EXPECT_TRUE(sidebar->sceneList()->entryIndex(QStringLiteral("s1")).isValid());
    EXPECT_TRUE(vitals->text().contains(QStringLiteral("2 sc"))) << vitals->text().toStdString();
}

TEST_F(DocumentWindowTest, CachesReadBeforeTheFirstPaintAreDerivedAtOnce)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    ASSERT_TRUE(window->hasPendingRebuild());
    EXPECT_EQ(window->derived().scenes.size(), 2u) << "reading the caches derives them";
    EXPECT_FALSE(window->hasPendingRebuild());
}

// Writing is where a new window starts: the Write tab at actual size, the sidebar showing the
// scene list with the first scene current.
TEST_F(DocumentWindowTest, ANewWindowOpensOnTheWriteTabAtActualSizeWithTheSceneList)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    EXPECT_EQ(window->activeTab(), AppTab::write);
    EXPECT_DOUBLE_EQ(window->zoom(), 1.0);
    auto *sidebar = window->findChild<SidebarView *>();
    ASSERT_NE(sidebar, nullptr);
    EXPECT_TRUE(sidebar->isVisible());
    EXPECT_TRUE(sidebar->segment(SidebarTab::scenes)->isChecked());
    auto *scenes = window->findChild<SceneListView *>();
    ASSERT_NE(scenes, nullptr);
    EXPECT_TRUE(scenes->isVisible());
    EXPECT_EQ(scenes->activeSceneIndex(), 0);
    auto *editor = window->findChild<FountainTextEditor *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isDarkMode()) << "nothing asked for a dark page";
    EXPECT_EQ(window->editor()->textCursor().position(), 0);
    delete window;
}

// The caches waited after every change as they do between keystrokes, though a command, Undo or
// a draft restored comes alone: the window sat idle before it showed the counts.
TEST_F(DocumentWindowTest, AChangeFromOutsideTheEditorIsDerivedWithoutTheTypingWait)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->hasPendingRebuild(); }, 5000));
    TolvexDocument value = document->value();
    value.text += QStringLiteral("\nINT. HALL - DAY #3#\n\nCARA\nLate.\n");
    const auto derivedWithinAFewTurns = [&] {
        for (int turn = 0; turn < 5 && window->hasPendingRebuild(); ++turn)
            QCoreApplication::processEvents();
        return !window->hasPendingRebuild();
    };
    document->setValue(value, QStringLiteral("Restore Draft"));
    EXPECT_TRUE(derivedWithinAFewTurns()) << "a command";
    EXPECT_EQ(window->derived().scenes.size(), 3u);
    document->undoStack()->undo();
    EXPECT_TRUE(derivedWithinAFewTurns()) << "Undo";
    EXPECT_EQ(window->derived().scenes.size(), 2u);
    window->writeView()->editor()->replaceRange({0, 3}, QStringLiteral("EXT"));
    EXPECT_TRUE(derivedWithinAFewTurns()) << "a replacement in the editor";
    EXPECT_TRUE(window->derived().scenes.front().heading.startsWith(QStringLiteral("EXT. KITCHEN")));
}

TEST_F(DocumentWindowTest, KeyWindowPublishesItsFocusedValues)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    activate(window);
    const FocusedValues &values = FocusedState::instance().values();
    ASSERT_TRUE(values.activeDocument.has_value());
    EXPECT_FALSE(values.activeDocument->isLinkedReadOnly);
    EXPECT_EQ(values.activeTab, AppTab::write);
    EXPECT_EQ(values.sidebarVisible, true);

    postMenuCommand(QStringLiteral("tolvex.showCastTab"));
    EXPECT_EQ(FocusedState::instance().values().sidebarVisible, false);
    EXPECT_EQ(ActionRegistry::instance().action(QStringLiteral("tolvex.toggleSidebar"))->text(),
              QStringLiteral("Show Sidebar"));
    EXPECT_FALSE(ActionRegistry::instance().action(QStringLiteral("tolvex.formatBold"))->isEnabled());

    QTextCursor cursor = window->editor()->textCursor();
    cursor.setPosition(int(twoScenes.indexOf(QLatin1String("BEN"))));
    window->editor()->setTextCursor(cursor);
    EXPECT_EQ(FocusedState::instance().values().activeCursorInfo, ActiveCursorInfo{1});

    delete window;
    EXPECT_EQ(FocusedState::instance().values(), FocusedValues{});
}

TEST_F(DocumentWindowTest, AClickOnThePageAwayFromTheTextPutsTheCaretAtTheNearestPlace)
{
    const QString text = QStringLiteral("INT. KITCHEN - DAY\n\nAnna waits by the window.");
    DocumentWindow *window = openWindow(openDocument(text));
    window->resize(900, 700);
    activate(window);
    QTextEdit *editor = window->editor();
    EXPECT_TRUE(editor->hasFocus());   // typing right after opening goes into the script
    QWidget *page = editor->parentWidget();
    QWidget *viewport = page->parentWidget();
    ASSERT_LT(editor->geometry().bottom() + 40, viewport->height()) << "the text must end above the window's bottom";
    editor->moveCursor(QTextCursor::Start);
    editor->clearFocus();

    // Far below the last line, level with the start of the line.
    const QPoint below(page->mapTo(viewport, editor->geometry().bottomLeft()).x() + 2, viewport->height() - 10);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, below);
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->textCursor().blockNumber(), editor->document()->blockCount() - 1);
    EXPECT_LE(editor->textCursor().positionInBlock(), 1);

    // Beside the page, right of the first line: the end of that line.
    editor->moveCursor(QTextCursor::End);
    const QPoint beside(viewport->width() - 5, page->mapTo(viewport, editor->geometry().topLeft()).y()
                                                   + editor->cursorRect(QTextCursor(editor->document())).center().y());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, beside);
    EXPECT_EQ(editor->textCursor().position(), int(text.indexOf(QLatin1Char('\n'))));
}

TEST_F(DocumentWindowTest, LinkedDocumentIsReadOnlyInTheEditor)
{
    Document *document = openDocument(twoScenes);
    TolvexDocument value = document->value();
    value.importedResources[QStringLiteral("fdx")] = FileNode::directory();
    document->setValue(value);
    DocumentWindow *window = openWindow(document);
    activate(window);
    EXPECT_TRUE(window->editor()->isReadOnly());
    EXPECT_FALSE(ActionRegistry::instance().action(QStringLiteral("tolvex.editTitlePage"))->isEnabled());
}

TEST_F(DocumentWindowTest, ClosingTheLastWindowOfAnEditedDocumentAsks)
{
    Document *document = openDocument(twoScenes);
    QPointer<DocumentWindow> window = openWindow(document);
    QPointer<DocumentWindow> other = openWindow(document);
    document->setTyping(QStringLiteral("Changed."));

    other->close();   // another window still shows the document: no question
    EXPECT_EQ(prompts.saveQuestions, 0);

    prompts.saveChoices.push_back(UserPrompts::SaveChoice::cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompts.saveQuestions, 1);
    EXPECT_EQ(controller.documents().size(), 1);

    prompts.saveChoices.push_back(UserPrompts::SaveChoice::discard);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST_F(DocumentWindowTest, ZoomStaysWithinItsBounds)
{
    DocumentWindow *window = openWindow(openDocument(QString()));
    activate(window);
    for (int i = 0; i < 40; ++i)
        postMenuCommand(QStringLiteral("tolvex.zoomIn"));
    EXPECT_DOUBLE_EQ(window->zoom(), 2.0);
    for (int i = 0; i < 40; ++i)
        postMenuCommand(QStringLiteral("tolvex.zoomOut"));
    EXPECT_DOUBLE_EQ(window->zoom(), 0.6);
    postMenuCommand(QStringLiteral("tolvex.zoomReset"));
    EXPECT_DOUBLE_EQ(window->zoom(), 1.0);
}

TEST_F(DocumentWindowTest, PanelSwitchesComeBackForTheSameSavedDocumentOnly)
{
    // The quickstart has been seen, so no window opens the Reference panel by itself.
    QSettings().setValue(QStringLiteral("hasSeenQuickstart"), true);
    const QString path = QDir(scratch.path()).filePath(QStringLiteral("Kept.qndl"));
    TolvexDocument::fromText(twoScenes).save(path);
    Document *saved = controller.openDocument(path);
    ASSERT_NE(saved, nullptr);
    QPointer<DocumentWindow> first = openWindow(saved);
    activate(first);
    postMenuCommand(QStringLiteral("tolvex.toggleReference"));
    first->setShowComments(true);
    delete first.data();

    DocumentWindow *again = openWindow(saved);
    EXPECT_TRUE(again->showReference());
    EXPECT_TRUE(again->showComments());
    EXPECT_FALSE(again->showMaterials());

    DocumentWindow *untitled = openWindow(openDocument(twoScenes));
    EXPECT_FALSE(untitled->showReference());
    const QStringList before = QSettings().childGroups();
    untitled->setShowReference(true);
    EXPECT_EQ(QSettings().childGroups(), before);
}

TEST_F(DocumentWindowTest, TabBarAndTabCommandsShowEachTabsOwnView)
{
    DocumentWindow *window = openWindow(openDocument(twoScenes));
    activate(window);
    auto *castView = new QLabel(QStringLiteral("cast"));
    window->setTabView(AppTab::cast, castView);

    window->tabBar()->button(AppTab::cast)->click();
    EXPECT_EQ(window->activeTab(), AppTab::cast);
    EXPECT_EQ(window->tabHost()->currentWidget(), castView);
    EXPECT_EQ(window->editorViewModel()->activeTab(), AppTab::cast);
    EXPECT_FALSE(window->isSidebarVisible());

    postMenuCommand(QStringLiteral("tolvex.showCheckupTab"));
    EXPECT_TRUE(window->tabBar()->button(AppTab::checkup)->isChecked());
    EXPECT_EQ(window->tabHost()->currentWidget()->objectName(), QStringLiteral("checkupView"));
    // A tab whose view is not hosted says so rather than showing another tab's content.
    window->setTabView(AppTab::checkup, nullptr);
    EXPECT_EQ(window->tabHost()->currentWidget()->objectName(), QStringLiteral("unavailableTab"));

    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(window->activeTab(), AppTab::write);
    EXPECT_TRUE(window->editor()->isVisible());
}

TEST_F(DocumentWindowTest, SheetsOpenOneAtATimeTheNextOnTheFollowingTurn)
{
    DocumentWindow *window = openWindow(openDocument(twoScenes));
    QPointer<QDialog> first = new QDialog;
    QPointer<QDialog> second = new QDialog;
    window->present(first);
    window->present(second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);

    first->accept();
    EXPECT_FALSE(second->isVisible());   // not while the first is still closing
    WAIT_FOR_TRUE(second && second->isVisible(), 5000);
    EXPECT_EQ(window->sheets()->current(), second.data());
    second->reject();
    WAIT_FOR_TRUE(!first && !second, 5000);       // both deleted once closed
}

// The Script Report asked for 620×640 and opened so on an 800×600 screen, its buttons below the
// edge; a sheet that never chose a size can grow as tall from its contents.
TEST_F(DocumentWindowTest, ASheetNeverOpensLargerThanTheScreen)
{
    DocumentWindow *window = openWindow(openDocument(twoScenes));
    const QSize screen = window->screen()->availableGeometry().size();

    QPointer<QDialog> sized = new QDialog;
    sized->setMinimumSize(560, 460);
    sized->resize(620, screen.height() + 40);
    struct TallContents : QWidget
    {
        QSize sizeHint() const override { return {300, 2000}; }   // a long list, say
    };
    QPointer<QDialog> grown = new QDialog;
    (new QVBoxLayout(grown))->addWidget(new TallContents);
    QPointer<QDialog> small = new QDialog;
    small->resize(300, 200);

    for (const QPointer<QDialog> &sheet : {sized, grown, small}) {
        window->present(sheet);
        ASSERT_TRUE(sheet->isVisible());
        EXPECT_LE(sheet->height(), screen.height());
        EXPECT_LE(sheet->width(), screen.width());
        if (sheet == small) {
            EXPECT_EQ(sheet->size(), QSize(300, 200));   // a sheet that fits keeps its size
        }
        sheet->reject();
        WAIT_FOR_TRUE(!sheet, 5000);
    }
}

class RecordingGroup : public WindowActionGroup
{
public:
    RecordingGroup(DocumentWindow *window, QString command) : WindowActionGroup(window), command(std::move(command)) {}
    QStringList commands() const override { return {command}; }
    bool handleCommand(const QString &name) override
    {
        handled << name;
        return true;
    }
    QStringList handled;
    QString command;
};

TEST_F(DocumentWindowTest, CommandsReachTheGroupThatClaimsThem)
{
    // A command name of the test's own, so that no group of the window claims it already.
    const QString command = QStringLiteral("tolvex.test.recorded");
    DocumentWindow *first = openWindow(openDocument(twoScenes));
    DocumentWindow *second = openWindow(openDocument(twoScenes));
    EXPECT_FALSE(first->carriesOut(command));
    auto *firstGroup = new RecordingGroup(first, command);
    auto *secondGroup = new RecordingGroup(second, command);
    first->addActionGroup(firstGroup);
    second->addActionGroup(secondGroup);
    EXPECT_TRUE(first->carriesOut(command));

    // A posted command goes to the group of the active window only.
    activate(first);
    CommandBus::instance().post(command);
    EXPECT_EQ(firstGroup->handled, QStringList{command});
    EXPECT_TRUE(secondGroup->handled.isEmpty());

    activate(second);
    CommandBus::instance().post(command);
    EXPECT_EQ(firstGroup->handled, QStringList{command});
    EXPECT_EQ(secondGroup->handled, QStringList{command});
}

TEST_F(DocumentWindowTest, NoEnabledMenuItemIsWithoutAHandler)
{
    DocumentWindow *window = openWindow(openDocument(twoScenes));
    activate(window);
    const ActionRegistry &registry = ActionRegistry::instance();
    QStringList orphans;
    for (const QString &id : registry.ids()) {
        // The Start window is the application delegate's.
        if (id == QLatin1String(Commands::showWelcomeWindow) || !id.startsWith(QLatin1String("tolvex.")))
            continue;
        if (registry.action(id)->isEnabled() && !window->carriesOut(id))
            orphans << id;
    }
    EXPECT_TRUE(orphans.isEmpty()) << orphans.join(QLatin1Char(' ')).toStdString();
}

// Regression: Edit › Undo and Redo were drawn enabled in a document with nothing to take back or
// put in again. Each is enabled while its document has a step for it.
TEST_F(DocumentWindowTest, UndoAndRedoAreEnabledOnlyWithAStepToTake)
{
    DocumentWindow *window = openWindow(openDocument(twoScenes));
    activate(window);
    QAction *undo = ActionRegistry::instance().action(QLatin1String(StandardCommands::undo));
    QAction *redo = ActionRegistry::instance().action(QLatin1String(StandardCommands::redo));
    const auto enabled = [&] { return std::pair(undo->isEnabled(), redo->isEnabled()); };
    EXPECT_EQ(enabled(), std::pair(false, false)) << "just opened";
    window->editor()->setFocus();
    window->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->editor(), QStringLiteral("Rain."));
    QCoreApplication::processEvents();
    EXPECT_EQ(enabled(), std::pair(true, false)) << "typed";
    CommandBus::instance().post(QLatin1String(StandardCommands::undo));
    QCoreApplication::processEvents();
    EXPECT_EQ(enabled(), std::pair(false, true)) << "taken back";
    CommandBus::instance().post(QLatin1String(StandardCommands::redo));
    QCoreApplication::processEvents();
    EXPECT_EQ(enabled(), std::pair(true, false)) << "put in again";
}

// Regression: the editor took any paste or drop, and a script pasted past what an open takes was
// saved and then refused whole. Such a paste is kept out with a message; one that fits goes in.
TEST_F(DocumentWindowTest, APasteThatWouldTakeTheScriptPastItsLimitsIsRefused)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    struct Case
    {
        const char *name;
        QString pasted;
        const char *refusal;   ///< part of the message, or nothing when the paste goes in
    };
    const Case cases[] = {
        {"lines", QStringLiteral("a\n").repeated(FileLimits::maximumDocumentLines), " lines."},
        {"line length", QString(FileLimits::maximumDocumentLineLength + 1, u'a'), " characters long."},
        {"scenes", QStringLiteral("INT. A - DAY\n\n").repeated(FileLimits::maximumDocumentCounts.scenes + 1), " scenes."},
        {"fits", QStringLiteral("\nINT. CAR - DAY\n\nDriving.\n"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        const QString before = document->value().text;
        auto *data = new QMimeData;
        data->setText(c.pasted);
        QGuiApplication::clipboard()->setMimeData(data);
        window->editor()->moveCursor(QTextCursor::End);
        window->editor()->paste();
        QCoreApplication::processEvents();
        if (!c.refusal) {
            EXPECT_TRUE(prompts.errors.isEmpty());
            EXPECT_TRUE(document->value().text.endsWith(QStringLiteral("INT. CAR - DAY\n\nDriving.\n")))
                << document->value().text.toStdString();
            continue;
        }
        EXPECT_EQ(document->value().text, before);
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_EQ(prompts.errors[0],
                  QStringLiteral("The text wasn\u2019t inserted: with it, the script would be past a limit."));
        EXPECT_TRUE(prompts.errorDetails[0].contains(QLatin1String(c.refusal))) << prompts.errorDetails[0].toStdString();
    }
}

// A paste is judged by the lines it changes, the script's counts carried from the change before:
// at the edge of a limit it is let in or refused exactly as a count of the whole script would,
// whether it adds lines after the caret or takes a selection's place, and after an Undo.
TEST_F(DocumentWindowTest, APasteAtTheEdgeOfTheLimitsIsLetInOrRefusedToTheLastLineAndScene)
{
    constexpr qsizetype mostLines = FileLimits::maximumDocumentLines;
    constexpr int mostScenes = FileLimits::maximumDocumentCounts.scenes;
    /// Three lines short of the most lines, every line "a".
    const QString nearMostLines = QStringLiteral("a\n").repeated(mostLines - 4) + u'a';
    /// One scene short of the most scenes.
    const QString nearMostScenes = QStringLiteral("INT. A - DAY\n\n").repeated(mostScenes - 1) + QStringLiteral("Rain.");
    const QString inserted = QStringLiteral("The text wasn\u2019t inserted: with it, the script would be past a limit.");
    struct Case
    {
        const char *name;
        const QString &script;
        qsizetype selectedLines;   ///< the last lines the paste takes the place of; none puts it at the end
        QString pasted;
        QString pastedBefore;   ///< pasted first and taken back with Undo, when any
        const char *refusal;   ///< part of the message's details, or nothing when the paste goes in
    };
    const QString b = QStringLiteral("\nb");
    const QString oneScene = QStringLiteral("\n\nINT. B - DAY");
    const QString twoHeadings = oneScene + QStringLiteral("\n\nINT. C - DAY");
    const Case cases[] = {
        {"two lines short of the most lines", nearMostLines, 0, b, {}, nullptr},
        {"at the most lines", nearMostLines, 0, b.repeated(3), {}, nullptr},
        {"one line past the most lines", nearMostLines, 0, b.repeated(4), {}, " lines."},
        {"at the most lines in a selection's place", nearMostLines, 2, b.repeated(5), {}, nullptr},
        {"one line past them in a selection's place", nearMostLines, 2, b.repeated(6), {}, " lines."},
        {"at the most lines once more after an Undo", nearMostLines, 0, b.repeated(3), b.repeated(3), nullptr},
        {"one line past them after an Undo", nearMostLines, 0, b.repeated(4), b.repeated(3), " lines."},
        {"at the most scenes", nearMostScenes, 0, oneScene, {}, nullptr},
        {"one scene past the most scenes", nearMostScenes, 0, twoHeadings, {}, " scenes."},
        {"at the most scenes once more after an Undo", nearMostScenes, 0, oneScene, oneScene, nullptr},
        {"one scene past them after an Undo", nearMostScenes, 0, twoHeadings, oneScene, " scenes."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Document *document = openDocument(c.script);
        DocumentWindow *window = openWindow(document);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTextEdit *editor = window->editor();
        QTextCursor selection(editor->document());
        selection.movePosition(QTextCursor::End);
        if (c.selectedLines > 0) {
            selection.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
            selection.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor, int(c.selectedLines) - 1);
            selection.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        }
        const QString expected = QString(c.script).replace(selection.selectionStart(),
                                                          selection.selectionEnd() - selection.selectionStart(), c.pasted);
        const auto paste = [&](const QString &text) {
            auto *data = new QMimeData;
            data->setText(text);
            QGuiApplication::clipboard()->setMimeData(data);
            editor->setTextCursor(selection);
            editor->paste();
            QCoreApplication::processEvents();
        };
        if (!c.pastedBefore.isEmpty()) {
            paste(c.pastedBefore);
            ASSERT_TRUE(prompts.errors.isEmpty()) << "the first paste fits";
            document->undoStack()->undo();
            QCoreApplication::processEvents();
            ASSERT_TRUE(document->value().text == c.script);
        }
        paste(c.pasted);
        if (!c.refusal) {
            EXPECT_TRUE(prompts.errors.isEmpty()) << (prompts.errorDetails.isEmpty() ? std::string() : prompts.errorDetails[0].toStdString());
            EXPECT_TRUE(document->value().text == expected);
            EXPECT_TRUE(editor->toPlainText() == expected);
        } else {
            EXPECT_TRUE(document->value().text == c.script);
            EXPECT_TRUE(editor->toPlainText() == c.script);
            ASSERT_EQ(prompts.errors.size(), 1);
            EXPECT_EQ(prompts.errors[0], inserted);
            EXPECT_TRUE(prompts.errorDetails[0].contains(QLatin1String(c.refusal))) << prompts.errorDetails[0].toStdString();
        }
        delete window;
    }
}

/// A clipboard another program owned, which quits right after it first answers: every later
/// look finds nothing there.
class VanishingClipboard : public QMimeData
{
public:
    explicit VanishingClipboard(QString held) : m_held(std::move(held)) {}

    QStringList formats() const override { return m_gone ? QStringList() : QStringList{QStringLiteral("text/plain")}; }
    bool hasFormat(const QString &format) const override { return formats().contains(format); }

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override
    {
        (void)type;
        if (m_gone || format != QLatin1String("text/plain"))
            return {};
        m_gone = true;
        return m_held;
    }

private:
    QString m_held;
    mutable bool m_gone = false;
};

// Regression: Ctrl+V with nothing on the clipboard, or after the program that copied had quit,
// ended the program: the view handed the clipboard's data, of no format, to the text control,
// which reads its first format unasked. A paste of nothing does nothing; one whose owner goes after the first look
// pastes what it held then.
TEST_F(DocumentWindowTest, APasteOfNothingDoesNothingAndAClipboardThatGoesMidwayPastesWhatItHeld)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    activate(window);
    struct Case
    {
        const char *name;
        std::function<void()> fill;
        QString pasted;   ///< what the script gains
    };
    const Case cases[] = {
        // What the system hands over when no program owns the clipboard: data of no format.
        {"nothing on the clipboard", [] { QGuiApplication::clipboard()->setMimeData(new QMimeData); }, QString()},
        {"the clipboard cleared", [] { QGuiApplication::clipboard()->clear(); }, QString()},
        {"a picture and no text",
         [] {
             auto *data = new QMimeData;
             data->setImageData(QImage(4, 4, QImage::Format_RGB32));
             QGuiApplication::clipboard()->setMimeData(data);
         },
         QString()},
        {"an owner that quits after the first look",
         [] { QGuiApplication::clipboard()->setMimeData(new VanishingClipboard(QStringLiteral("Later."))); },
         QStringLiteral("Later.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.errors.clear();
        const QString before = document->value().text;
        c.fill();
        window->editor()->setFocus();
        window->editor()->moveCursor(QTextCursor::End);
        // From the menu, and with the keys the editor itself reads.
        CommandBus::instance().post(QLatin1String(StandardCommands::paste));
        QCoreApplication::processEvents();
        EXPECT_EQ(document->value().text, before + c.pasted);
        c.fill();
        QTest::keyClick(window->editor(), Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(document->value().text, before + c.pasted + c.pasted);
        EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    }
}

// Regression: a paste past the limits was refused, but a Return at the last line a document may
// hold, a Backspace bringing back the scenes a boneyard hid, or a Replace All growing the script
// past its size went in, and the next save refused the whole document. Each is kept out with a
// message naming it; typing within the limits goes on.
TEST_F(DocumentWindowTest, AKeystrokeOrReplaceAllThatWouldTakeTheScriptPastItsLimitsIsRefused)
{
    const QString refusal = QStringLiteral("The text wasn\u2019t inserted: with it, the script would be past a limit.");
    const QString deletion = QStringLiteral("The text wasn\u2019t deleted: without it, the script would be past a limit.");
    const QString replacement = QStringLiteral("The replacement wasn\u2019t made: with it, the script would be past a limit.");
    {
        SCOPED_TRACE("Return at the line limit");
        Document *document = openDocument(QStringLiteral("a\n").repeated(FileLimits::maximumDocumentLines - 1) + u'a');
        DocumentWindow *window = openWindow(document);
        activate(window);
        window->editor()->setFocus();
        // Before the last letter: a line break after it would end the last line, opening none.
        window->editor()->moveCursor(QTextCursor::End);
        window->editor()->moveCursor(QTextCursor::Left);
        const QString before = document->value().text;
        QTest::keyClick(window->editor(), Qt::Key_Return);
        EXPECT_EQ(document->value().text, before);
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_EQ(prompts.errors[0], refusal);
        EXPECT_TRUE(prompts.errorDetails[0].contains(QLatin1String(" lines."))) << prompts.errorDetails[0].toStdString();
        // A letter adds no line: it goes in.
        prompts.errors.clear();
        QTest::keyClick(window->editor(), Qt::Key_B);
        EXPECT_EQ(document->value().text, before.chopped(1) + QStringLiteral("ba"));
        EXPECT_TRUE(prompts.errors.isEmpty());
        delete window;
    }
    {
        SCOPED_TRACE("Backspace opening up a boneyard of more scenes than an open takes");
        prompts.errors.clear();
        prompts.errorDetails.clear();
        // Made as it opens, not typed in: the whole text set over an empty one takes long.
        auto *document = new Document(
            TolvexDocument::fromText(QStringLiteral("Rain.\n\n/*\n")
                                     + QStringLiteral("INT. A - DAY\n\n").repeated(FileLimits::maximumDocumentCounts.scenes + 1)
                                     + QStringLiteral("*/\n")),
            &controller);
        DocumentWindow *window = openWindow(document);
        activate(window);
        window->editor()->setFocus();
        QTextCursor caret = window->editor()->textCursor();
        caret.setPosition(int(document->value().text.indexOf(u"/*") + 1));
        window->editor()->setTextCursor(caret);
        const QString before = document->value().text;
        QTest::keyClick(window->editor(), Qt::Key_Backspace);
        EXPECT_EQ(document->value().text, before);
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_EQ(prompts.errors[0], deletion);
        EXPECT_TRUE(prompts.errorDetails[0].contains(QLatin1String(" scenes."))) << prompts.errorDetails[0].toStdString();
        delete window;
    }
    {
        SCOPED_TRACE("Backspace taking the mark that keeps a line from being a heading, at the scene limit");
        prompts.errors.clear();
        prompts.errorDetails.clear();
        auto *document = new Document(
            TolvexDocument::fromText(QStringLiteral("INT. A - DAY\n\n").repeated(FileLimits::maximumDocumentCounts.scenes)
                                     + QStringLiteral("!INT. B - DAY\n")),
            &controller);
        DocumentWindow *window = openWindow(document);
        activate(window);
        window->ensureDerivedCurrent();
        window->editor()->setFocus();
        QTextCursor caret = window->editor()->textCursor();
        caret.setPosition(int(document->value().text.indexOf(u"!INT") + 1));
        window->editor()->setTextCursor(caret);
        const QString before = document->value().text;
        QTest::keyClick(window->editor(), Qt::Key_Backspace);
        EXPECT_EQ(document->value().text, before);
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_EQ(prompts.errors[0], deletion);
        EXPECT_TRUE(prompts.errorDetails[0].contains(QLatin1String(" scenes."))) << prompts.errorDetails[0].toStdString();
        // A letter typed at the end makes no heading: it goes in.
        prompts.errors.clear();
        window->editor()->moveCursor(QTextCursor::End);
        QTest::keyClick(window->editor(), Qt::Key_S);
        EXPECT_EQ(document->value().text, before + u's');
        EXPECT_TRUE(prompts.errors.isEmpty());
        delete window;
    }
    {
        SCOPED_TRACE("Replace All past the script's size");
        prompts.errors.clear();
        prompts.errorDetails.clear();
        const qsizetype lines = 10000;
        Document *document = openDocument(QStringLiteral("Word.\n\n").repeated(lines));
        DocumentWindow *window = openWindow(document);
        activate(window);
        FountainTextEditor *editor = window->writeView()->editor();
        const QString before = document->value().text;
        editor->openReplaceBar();
        editor->findBar()->field()->setText(QStringLiteral("Word."));
        editor->findBar()->replaceField()->setText(
            QString(qsizetype(FileLimits::maximumDocumentScriptSize / lines), u'w'));
        editor->findBar()->replaceAllButton()->click();
        EXPECT_EQ(document->value().text, before);
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_EQ(prompts.errors[0], replacement);
        // A replacement that fits goes in.
        prompts.errors.clear();
        editor->findBar()->replaceField()->setText(QStringLiteral("Words."));
        editor->findBar()->replaceAllButton()->click();
        EXPECT_EQ(document->value().text, QString(before).replace(QStringLiteral("Word."), QStringLiteral("Words.")));
        EXPECT_TRUE(prompts.errors.isEmpty());
    }
}

} // namespace
} // namespace tolvex

namespace tolvex {
namespace {

/// One way of changing the script, tried against a document at one of its limits: refused, or
/// let in when `letIn` gives the script it leaves of the one before it.
struct ScriptPath
{
    const char *name;
    std::function<void(DocumentWindow &window, Document &document)> act;
    QString refusal = {};   ///< the alert's message, naming what was refused
    std::function<QString(QString before)> letIn = {};   ///< the script the path leaves when it goes in
};

void placeCaret(DocumentWindow &window, qsizetype at, qsizetype selected = 0)
{
    QTextCursor caret = window.editor()->textCursor();
    caret.setPosition(int(at));
    caret.setPosition(int(at + selected), QTextCursor::KeepAnchor);
    window.editor()->setTextCursor(caret);
}

void typeAt(DocumentWindow &window, qsizetype at, const QString &keys)
{
    placeCaret(window, at);
    QTest::keyClicks(window.editor(), keys);
}

void keyAt(DocumentWindow &window, qsizetype at, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    placeCaret(window, at);
    QTest::keyClick(window.editor(), key, modifiers);
}

void pasteAt(DocumentWindow &window, qsizetype at, const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
    placeCaret(window, at);
    CommandBus::instance().post(QLatin1String(StandardCommands::paste));
}

/// Text dropped from another program at the top of the page.
void dropOnTop(DocumentWindow &window, const QString &text)
{
    QMimeData data;
    data.setText(text);
    QWidget *page = window.editor()->viewport();
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
    ASSERT_TRUE(drop.isAccepted());
}

/// What the editor does when the writer drags a selection elsewhere: takes it out of its place
/// and puts it in at the drop, in one change of its text.
void dragText(DocumentWindow &window, qsizetype from, qsizetype length, qsizetype to)
{
    QTextDocument *text = window.editor()->document();
    QTextCursor move(text);
    move.beginEditBlock();
    move.setPosition(int(from));
    move.setPosition(int(from + length), QTextCursor::KeepAnchor);
    const QString dragged = move.selectedText();
    move.removeSelectedText();
    move.setPosition(int(to - length));
    move.insertText(dragged);
    move.endEditBlock();
}

void commitInput(DocumentWindow &window, qsizetype at, const QString &text)
{
    placeCaret(window, at);
    QInputMethodEvent input;
    input.setCommitString(text);
    QApplication::sendEvent(window.editor(), &input);
}

void replaceOnce(DocumentWindow &window, const QString &find, const QString &with)
{
    FountainTextEditor *editor = window.writeView()->editor();
    editor->openReplaceBar();
    editor->findBar()->field()->setText(find);
    editor->findBar()->replaceField()->setText(with);
    placeCaret(window, 0);
    editor->replaceCurrent();   // selects the match
    editor->replaceCurrent();
    editor->findBar()->hide();
}

void replaceAll(DocumentWindow &window, const QString &find, const QString &with)
{
    FountainTextEditor *editor = window.writeView()->editor();
    editor->openReplaceBar();
    editor->findBar()->field()->setText(find);
    editor->findBar()->replaceField()->setText(with);
    editor->findBar()->replaceAllButton()->click();
    editor->findBar()->hide();
}

void restoreDraft(DocumentWindow &window, const QString &text)
{
    auto *drafts = window.findChild<DraftActions *>(QStringLiteral("draftActions"));
    ASSERT_NE(drafts, nullptr);
    bool restored = true;
    drafts->restoreText(text, &restored);
    EXPECT_FALSE(restored);
}

void post(const char *command)
{
    CommandBus::instance().post(QLatin1String(command));
}

// Regression: only the keys the keystroke check knew of were held to the limits. Cut, Control
// with Backspace or Delete, a drag that moves text, a drop and the commands that rewrite the
// script went past them (cutting a boneyard's "/*" at the scene limit showed its hidden scenes),
// and the size left the title page out: a script 100 bytes under the limit took 150 letters.
// Each then made every save refuse the document. Every path is held to them now, each refused
// at its step with a message naming what it refused, and the document stays one a save writes.
TEST_F(DocumentWindowTest, EveryPathThatChangesTheScriptIsHeldToTheLimitsTheSaveCounts)
{
    const QString inserted = QStringLiteral("The text wasn\u2019t inserted: with it, the script would be past a limit.");
    const QString deleted = QStringLiteral("The text wasn\u2019t deleted: without it, the script would be past a limit.");
    const QString cut = QStringLiteral("The text wasn\u2019t cut: without it, the script would be past a limit.");
    const QString replaced = QStringLiteral("The replacement wasn\u2019t made: with it, the script would be past a limit.");
    const QString retitled = QStringLiteral("The title page wasn\u2019t updated: with it, the script would be past a limit.");
    const QString restored = QStringLiteral("\u201cRestore Draft\u201d wasn\u2019t done: with it, the script would be past a limit.");
    const QString numbered = QStringLiteral("\u201cAdd Scene Numbers\u201d wasn\u2019t done: with it, the script would be past a limit.");
    // Text moved by hand within the editor's own text, as the test does it, is no key or drop
    // of the writer's.
    const QString changed = QStringLiteral("The change wasn\u2019t made: with it, the script would be past a limit.");
    struct Limit
    {
        const char *name;
        TolvexDocument document;
        const char *detail;   ///< what the open's message says of it
        std::vector<ScriptPath> paths;
        bool startsPast = false;   ///< past the limit as a save writes it, as opened from disk
    };

    // At the scene limit, with three more scenes in a boneyard and a line that a full stop makes
    // a heading.
    const QString boneyard = QStringLiteral("/*\nINT. A - DAY\n\nINT. B - DAY\n\nINT. C - DAY\n*/\n\n");
    const QString scenesText = QStringLiteral("Rain.\n\nINT. ROOM - DAY\n\nHall\n\n") + boneyard
        + QStringLiteral("INT. S - DAY\n\n").repeated(FileLimits::maximumDocumentCounts.scenes - 1);
    const qsizetype open = scenesText.indexOf(u"/*");
    const qsizetype hall = scenesText.indexOf(u"Hall");
    // At the line limit.
    const QString linesText = QStringLiteral("Rain\n") + QStringLiteral("a\n").repeated(FileLimits::maximumDocumentLines - 2)
        + u'a';
    // At the size limit once the title page's block is counted; under it without.
    TitlePageInfo titlePage;
    titlePage.title = QStringLiteral("THE LONG NIGHT");
    titlePage.credit = QStringLiteral("Written by");
    titlePage.author = QStringLiteral("Ana Ruiz");
    const qint64 beside = DocumentLimits::bytesBesideBody(titlePage);
    QString sizeText = QStringLiteral("Rain.\n\nINT. S - DAY\n\nHall\n\n");
    const qsizetype sizeHall = sizeText.indexOf(u"Hall");
    const QString line = QString(999, u'w') + u'\n';
    while (sizeText.size() + line.size() + beside <= FileLimits::maximumDocumentScriptSize)
        sizeText += line;
    sizeText += QString(qsizetype(FileLimits::maximumDocumentScriptSize - beside - sizeText.size()), u'w');

    // At the line limit with a line break ending the last line, as every editor saves a file.
    const QString endedText = QStringLiteral("Rain\n") + QStringLiteral("a\n").repeated(FileLimits::maximumDocumentLines - 1);
    // A line short of the limit, a heading on its second line: Return after it adds a blank line.
    const QString headingText = QStringLiteral("Rain\nINT. HOUSE - DAY\n")
        + QStringLiteral("a\n").repeated(FileLimits::maximumDocumentLines - 4) + u'a';
    const qsizetype headingEnd = headingText.indexOf(u"DAY") + 3;
    // A line short of the limit with a heading as its last line: Return after it has room for
    // the blank line, but not for the line the caret would land on after it.
    const QString headingLastText = QStringLiteral("Rain\n") + QStringLiteral("a\n").repeated(FileLimits::maximumDocumentLines - 3)
        + QStringLiteral("INT. END - DAY");
    // Past the size limit by six bytes, however it came to stand there.
    const QString pastText = sizeText + QStringLiteral("wwwwww");
    // A byte within the size limit as it stands on disk, where its title page's values are
    // indented with tabs, and as a save writes it back.
    QTemporaryDir packages;
    const QString tabbedPath = packages.filePath(QStringLiteral("Tabs.qndl"));
    ASSERT_EQ(testsupport::writeTabIndentedPackage(tabbedPath, FileLimits::maximumDocumentScriptSize - 1).toUtf8().size(),
              FileLimits::maximumDocumentScriptSize - 1);
    const TolvexDocument tabbed = TolvexDocument::open(tabbedPath);
    ASSERT_EQ(DocumentLimits::bytesBesideBody(tabbed.titlePage, tabbed.titleBlockAsRead) + tabbed.text.toUtf8().size(),
              FileLimits::maximumDocumentScriptSize - 1);
    const qsizetype tabbedHall = tabbed.text.indexOf(u"Hall");

    const auto documentOf = [](const QString &text, const TitlePageInfo &title = {}) {
        TolvexDocument document = TolvexDocument::fromText(QString());
        document.text = text;
        document.titlePage = title;
        return document;
    };
    const Limit limits[] = {
        {"scenes", documentOf(scenesText), " scenes.",
         {
             {"typing", [&](DocumentWindow &w, Document &) { typeAt(w, hall, QStringLiteral(".")); }, inserted},
             {"Return", [&](DocumentWindow &w, Document &) { keyAt(w, open + 1, Qt::Key_Return); }, inserted},
             {"Backspace", [&](DocumentWindow &w, Document &) { keyAt(w, open + 1, Qt::Key_Backspace); }, deleted},
             {"Delete", [&](DocumentWindow &w, Document &) { keyAt(w, open, Qt::Key_Delete); }, deleted},
             {"Control+Backspace",
              [&](DocumentWindow &w, Document &) { keyAt(w, open + 2, Qt::Key_Backspace, Qt::ControlModifier); }, deleted},
             {"Control+Delete",
              [&](DocumentWindow &w, Document &) { keyAt(w, open, Qt::Key_Delete, Qt::ControlModifier); }, deleted},
             {"Cut",
              [&](DocumentWindow &w, Document &) {
                  placeCaret(w, open, 2);
                  post(StandardCommands::cut);
              }, cut},
             {"Paste", [&](DocumentWindow &w, Document &) { pasteAt(w, 0, QStringLiteral("INT. P - DAY\n\n")); }, inserted},
             {"drag", [&](DocumentWindow &w, Document &d) { dragText(w, open, 2, d.value().text.size()); }, changed},
             {"drop", [&](DocumentWindow &w, Document &) { dropOnTop(w, QStringLiteral("INT. D - DAY\n\n")); }, inserted},
             {"input method", [&](DocumentWindow &w, Document &) { commitInput(w, hall, QStringLiteral(".")); }, inserted},
             {"Replace", [&](DocumentWindow &w, Document &) { replaceOnce(w, QStringLiteral("Hall"), QStringLiteral(".Hall")); }, replaced},
             {"Replace All", [&](DocumentWindow &w, Document &) { replaceAll(w, QStringLiteral("/*"), QString()); }, replaced},
             {"spelling",
              [&](DocumentWindow &w, Document &) {
                  w.writeView()->editor()->replaceRange({hall, 4}, QStringLiteral(".Hall"));
              }, replaced},
             {"restore", [&](DocumentWindow &w, Document &d) { restoreDraft(w, QString(d.value().text).remove(open, 2)); }, restored},
             {"undo", [&](DocumentWindow &, Document &) { post(StandardCommands::undo); }, QString()},
             {"redo", [&](DocumentWindow &, Document &) { post(StandardCommands::redo); }, QString()},
         }},
        {"lines", documentOf(linesText), " lines.",
         {
             {"Return", [&](DocumentWindow &w, Document &) { keyAt(w, 2, Qt::Key_Return); }, inserted},
             {"Paste", [&](DocumentWindow &w, Document &) { pasteAt(w, 0, QStringLiteral("a\nb")); }, inserted},
             {"drop", [&](DocumentWindow &w, Document &) { dropOnTop(w, QStringLiteral("a\nb")); }, inserted},
             {"input method", [&](DocumentWindow &w, Document &) { commitInput(w, 2, QStringLiteral("a\nb")); }, inserted},
             {"spelling",
              [&](DocumentWindow &w, Document &) { w.writeView()->editor()->replaceRange({0, 4}, QStringLiteral("Ha\nll")); }, replaced},
             {"restore", [&](DocumentWindow &w, Document &d) { restoreDraft(w, d.value().text + QStringLiteral("\nb")); }, restored},
             {"undo", [&](DocumentWindow &, Document &) { post(StandardCommands::undo); }, QString()},
             {"redo", [&](DocumentWindow &, Document &) { post(StandardCommands::redo); }, QString()},
         }},
        {"size with the title page", documentOf(sizeText, titlePage), "The script in ",
         {
             {"typing", [&](DocumentWindow &w, Document &) { typeAt(w, sizeHall, QStringLiteral("x")); }, inserted},
             {"Return", [&](DocumentWindow &w, Document &) { keyAt(w, sizeHall, Qt::Key_Return); }, inserted},
             {"Paste", [&](DocumentWindow &w, Document &) { pasteAt(w, sizeHall, QStringLiteral("Pasted.")); }, inserted},
             {"drop", [&](DocumentWindow &w, Document &) { dropOnTop(w, QStringLiteral("Dropped.")); }, inserted},
             {"input method", [&](DocumentWindow &w, Document &) { commitInput(w, sizeHall, QStringLiteral("\u00e9")); }, inserted},
             {"Replace", [&](DocumentWindow &w, Document &) { replaceOnce(w, QStringLiteral("Hall"), QStringLiteral("Halls")); }, replaced},
             {"Replace All", [&](DocumentWindow &w, Document &) { replaceAll(w, QStringLiteral("Hall"), QStringLiteral("Halls")); }, replaced},
             {"spelling",
              [&](DocumentWindow &w, Document &) { w.writeView()->editor()->replaceRange({sizeHall, 4}, QStringLiteral("Halls")); }, replaced},
             {"numbering", [&](DocumentWindow &, Document &) { post(Commands::addSceneNumbers); }, numbered},
             {"title page",
              [&](DocumentWindow &w, Document &d) {
                  const TitlePageInfo before = d.value().titlePage;
                  ASSERT_TRUE(w.titlePageActions()->beginTitlePageEdit());
                  auto *sheet = qobject_cast<preview::TitlePageEditorSheet *>(w.sheets()->current());
                  ASSERT_NE(sheet, nullptr);
                  auto *source = qobject_cast<QLineEdit *>(sheet->field(QStringLiteral("Source")));
                  ASSERT_NE(source, nullptr);
                  QTest::keyClicks(source, QStringLiteral("Based on the novel"));
                  sheet->updateButton()->click();
                  QCoreApplication::processEvents();
                  // Refused, the sheet stays up with what the writer typed in it.
                  EXPECT_TRUE(sheet->isVisible());
                  EXPECT_EQ(source->text(), QStringLiteral("Based on the novel"));
                  EXPECT_EQ(d.value().titlePage, before);
                  sheet->cancelButton()->click();
              },
              retitled},
             {"restore", [&](DocumentWindow &w, Document &d) { restoreDraft(w, d.value().text + u'w'); }, restored},
             {"undo", [&](DocumentWindow &, Document &) { post(StandardCommands::undo); }, QString()},
             {"redo", [&](DocumentWindow &, Document &) { post(StandardCommands::redo); }, QString()},
         }},
        // A line break that ends the script opens no line: what comes after it does.
        {"lines ending in a line break", documentOf(endedText), " lines.",
         {
             {"a letter after the last line break",
              [&](DocumentWindow &w, Document &d) { typeAt(w, d.value().text.size(), QStringLiteral("b")); }, inserted},
             {"Return after it", [&](DocumentWindow &w, Document &d) { keyAt(w, d.value().text.size(), Qt::Key_Return); }, inserted},
             {"Return", [&](DocumentWindow &w, Document &) { keyAt(w, 2, Qt::Key_Return); }, inserted},
             {"a letter on a line", [&](DocumentWindow &w, Document &) { typeAt(w, 2, QStringLiteral("x")); }, QString(),
              [](QString before) { return before.insert(2, u'x'); }},
             {"the last line break taken out",
              [&](DocumentWindow &w, Document &d) { keyAt(w, d.value().text.size(), Qt::Key_Backspace); }, QString(),
              [](QString before) { return before.chopped(1); }},
         }},
        // Return after a heading adds a blank line with its line break; one line short of the
        // limit it breaks the line alone.
        {"lines, a line short", documentOf(headingText), " lines.",
         {
             {"Return after a heading", [&](DocumentWindow &w, Document &) { keyAt(w, headingEnd, Qt::Key_Return); }, QString(),
              [&](QString before) { return before.insert(headingEnd, u'\n'); }},
             {"Return after it again", [&](DocumentWindow &w, Document &) { keyAt(w, headingEnd, Qt::Key_Return); }, inserted},
         }},
        // Regression: the two line breaks went in and every letter typed after them was refused.
        // Return puts in what the writer can type on.
        {"lines, a line short, a heading ending the script", documentOf(headingLastText), " lines.",
         {
             {"Return after the heading", [&](DocumentWindow &w, Document &d) { keyAt(w, d.value().text.size(), Qt::Key_Return); },
              QString(), [](QString before) { return before + u'\n'; }},
             {"a letter on the line it opened", [&](DocumentWindow &w, Document &) { QTest::keyClicks(w.editor(), QStringLiteral("S")); },
              QString(), [](QString before) { return before + u'S'; }},
         }},
        // A script that stands past the limit is edited: a change that takes it no further past
        // the limit goes in, and once it is back within the limit it saves.
        {"size past the limit", documentOf(pastText, titlePage), "The script in ",
         {
             {"typing", [&](DocumentWindow &w, Document &) { typeAt(w, sizeHall, QStringLiteral("x")); }, inserted},
             {"Return", [&](DocumentWindow &w, Document &) { keyAt(w, sizeHall, Qt::Key_Return); }, inserted},
             {"Paste", [&](DocumentWindow &w, Document &) { pasteAt(w, sizeHall, QStringLiteral("Pasted.")); }, inserted},
             {"Backspace", [&](DocumentWindow &w, Document &) { keyAt(w, sizeHall + 4, Qt::Key_Backspace); }, QString(),
              [&](QString before) { return before.remove(sizeHall + 3, 1); }},
             {"a letter typed over three",
              [&](DocumentWindow &w, Document &) {
                  placeCaret(w, sizeHall, 3);
                  QTest::keyClicks(w.editor(), QStringLiteral("H"));
              },
              QString(),
              [&](QString before) { return before.replace(sizeHall, 3, QStringLiteral("H")); }},
             {"Cut",
              [&](DocumentWindow &w, Document &) {
                  placeCaret(w, 0, 5);
                  post(StandardCommands::cut);
              },
              QString(),
              [](QString before) { return before.remove(0, 5); }},
             {"Replace All making it shorter",
              [&](DocumentWindow &w, Document &) { replaceAll(w, QStringLiteral("INT. S - DAY"), QStringLiteral("INT. S")); },
              QString(),
              [](QString before) { return before.replace(QStringLiteral("INT. S - DAY"), QStringLiteral("INT. S")); }},
         },
         true},
        // Regression: the open measured the script on disk and the editor as a save writes it, so
        // a title page indented with tabs opened a script the editor counted past the limit, and
        // the writer's first letter was refused. One measure holds at both: opened a byte within
        // the limit, the letter that fits goes in and saves, and Backspace always goes in.
        {"a tab-indented title page a byte within the size limit", tabbed, "The script in ",
         {
             {"a letter that fits", [&](DocumentWindow &w, Document &) { typeAt(w, tabbedHall, QStringLiteral("x")); },
              QString(), [&](QString before) { return before.insert(tabbedHall, u'x'); }},
             {"a second letter", [&](DocumentWindow &w, Document &) { typeAt(w, tabbedHall, QStringLiteral("y")); }, inserted},
             {"Backspace at the limit", [&](DocumentWindow &w, Document &) { keyAt(w, tabbedHall + 1, Qt::Key_Backspace); },
              QString(), [&](QString before) { return before.remove(tabbedHall, 1); }},
             {"the letter again", [&](DocumentWindow &w, Document &) { typeAt(w, tabbedHall, QStringLiteral("x")); },
              QString(), [&](QString before) { return before.insert(tabbedHall, u'x'); }},
         }},
    };
    for (const Limit &limit : limits) {
        SCOPED_TRACE(limit.name);
        if (DocumentLimits::problem(limit.document, QStringLiteral("Limits.qndl")).has_value() != limit.startsPast) {
            ADD_FAILURE() << "the document does not stand where the case needs it";
            continue;
        }
        auto *document = new Document(limit.document, &controller);
        DocumentWindow *window = openWindow(document);
        // A pause long enough for a snapshot comes only on a slow machine; what it would say of
        // a script past the limit is no path's answer.
        window->findChild<DraftActions *>(QStringLiteral("draftActions"))->setSnapshotDelay(24 * 60 * 60 * 1000);
        activate(window);
        window->ensureDerivedCurrent();
        window->editor()->setFocus();
        // Something of the writer's to undo and redo: a letter typed over another.
        placeCaret(*window, 0, 1);
        QTest::keyClicks(window->editor(), QStringLiteral("P"));
        if (!document->value().text.startsWith(u'P')) {
            ADD_FAILURE() << "a letter typed over another was refused";
            delete window;
            continue;
        }
        QCoreApplication::processEvents();
        window->ensureDerivedCurrent();
        for (const ScriptPath &path : limit.paths) {
            SCOPED_TRACE(path.name);
            prompts.errors.clear();
            prompts.errorDetails.clear();
            const QString before = document->value().text;
            const bool stepsHistory = QLatin1String(path.name) == QLatin1String("undo")
                || QLatin1String(path.name) == QLatin1String("redo");
            path.act(*window, *document);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (!limit.startsPast) {
                EXPECT_EQ(DocumentLimits::problem(document->value(), QStringLiteral("Limits.qndl")), std::nullopt);
            }
            EXPECT_EQ(window->writeView()->editor()->text(), document->value().text);
            if (stepsHistory)
                continue;   // back and forth over what was let in
            if (path.letIn) {
                EXPECT_TRUE(document->value().text == path.letIn(before)) << "the script is not the one it leaves";
                EXPECT_EQ(prompts.errors, QStringList{}) << prompts.errorDetails.join(u'\n').toStdString();
                continue;
            }
            EXPECT_EQ(prompts.errors, QStringList{path.refusal}) << prompts.errors.join(u'\n').toStdString();
            if (!prompts.errorDetails.isEmpty()) {
                EXPECT_TRUE(prompts.errorDetails[0].contains(QLatin1String(limit.detail)))
                    << prompts.errorDetails[0].toStdString();
            }
            if (document->value().text != before) {
                ADD_FAILURE() << "the script went past the limit";
                // Put back, so that the next path starts at the limit too.
                TolvexDocument value = document->value();
                value.text = before;
                document->setValue(value);
                QCoreApplication::processEvents();
            }
        }
        // And it saves, and opens again.
        QTemporaryDir folder;
        const QString saved = folder.filePath(QStringLiteral("Limits.qndl"));
        EXPECT_NO_THROW((void)document->saveTo(saved));
        EXPECT_NO_THROW((void)TolvexDocument::open(saved));
        delete window;
    }
}

} // namespace
} // namespace tolvex

namespace tolvex {
namespace {

using testing::materialRecord;
using testing::replaceBySparseFile;
using testing::rewriteAtItsSize;
using testing::saveWithClipOnDisk;
using testing::touchAnHourOn;

// Regression: a kept material another program replaced by a file of over a gigabyte (a video
// re-exported) was read through on the window's thread at Ctrl+S, then Save and Save As refused
// the whole document as larger than an open takes, without naming the file, and the edits lived
// only in the recovery copy. The file is set aside beside the package, named with why, and
// everything else is saved: by Save, by Save As and by the save at closing.
TEST_F(DocumentWindowTest, AMaterialAnotherProgramGrowsPastTheDocumentsSizeIsSetAsideAndTheRestSaved)
{
    const qint64 gigabyte = qint64(1024) * 1024 * 1024;
    struct Limit
    {
        const char *name;
        qint64 clip;    ///< what clip.mov grows to
        qint64 still;   ///< and still.tif, or 0 when it stays as it was
    };
    const Limit limits[] = {
        {"one material past the size", gigabyte + gigabyte / 10, 0},
        {"two materials past it together", gigabyte / 10 * 6, gigabyte / 10 * 5},
    };
    enum class Way { save, saveAs, closeWithSave };
    const std::pair<Way, const char *> ways[] = {
        {Way::save, "Save"}, {Way::saveAs, "Save As"}, {Way::closeWithSave, "saved at closing"}};
    for (const Limit &limit : limits) {
        for (const auto &[way, wayName] : ways) {
            SCOPED_TRACE(std::string(limit.name) + ", " + wayName);
            prompts.errors.clear();
            prompts.errorDetails.clear();
            QTemporaryDir folder;
            const QString path = folder.filePath(QStringLiteral("Film.qndl"));
            TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
            for (const QString &name : {QStringLiteral("clip.mov"), QStringLiteral("still.tif")}) {
                value.assetFiles[name] = FileNode::file(QByteArray(FileLimits::maximumHeldCarriedFileSize + 1, 'm'), name);
                value.attachments.items.push_back(materialRecord(name));
            }
            value.save(path);
            DocumentWindow *window = openWithRainTyped(path);
            ASSERT_NE(window, nullptr);
            Document *document = window->document();
            const QString assets = path + QStringLiteral("/Document.textbundle/assets/");
            replaceBySparseFile(assets + QStringLiteral("clip.mov"), limit.clip);
            if (limit.still > 0)
                replaceBySparseFile(assets + QStringLiteral("still.tif"), limit.still);

            QString saved = path;
            switch (way) {
            case Way::save:
                CommandBus::instance().post(QLatin1String(StandardCommands::save));
                break;
            case Way::saveAs:
                saved = folder.filePath(QStringLiteral("Film cut.qndl"));
                prompts.saveLocations.push_back(saved);
                CommandBus::instance().post(QLatin1String(StandardCommands::saveAs));
                break;
            case Way::closeWithSave:
                prompts.saveChoices.push_back(UserPrompts::SaveChoice::save);
                window->close();
                break;
            }
            QCoreApplication::processEvents();
            // A material of another size is known changed from its size, never read on this
            // thread for it (FilesOnDisk's tests); how long a save holds the window is the bench's
            // to tell, as a clock read here failed on a machine busy with other work.

            ASSERT_EQ(prompts.errors.size(), 1) << prompts.errors.join(u'\n').toStdString();
            EXPECT_TRUE(prompts.errors[0].contains(QStringLiteral("was saved with its files as they now stand on disk")))
                << prompts.errors[0].toStdString();
            const QString &details = prompts.errorDetails[0];
            EXPECT_TRUE(details.contains(QStringLiteral("\u201cclip.mov\u201d"))) << details.toStdString();
            EXPECT_TRUE(details.contains(QStringLiteral("would be larger than 1 GB"))) << details.toStdString();
            const QString kept = folder.filePath(QFileInfo(saved).completeBaseName() + QStringLiteral(" \u2013 clip.mov"));
            EXPECT_TRUE(details.contains(kept)) << details.toStdString();
            EXPECT_EQ(QFileInfo(kept).size(), limit.clip);

            const TolvexDocument reopened = TolvexDocument::open(saved);
            EXPECT_TRUE(reopened.text.contains(QStringLiteral("Rain.")));
            EXPECT_EQ(reopened.assetFiles.count(QStringLiteral("clip.mov")), 0u);
            EXPECT_EQ(reopened.assetFiles.count(QStringLiteral("still.tif")), 1u);
            ASSERT_EQ(reopened.attachments.items.size(), 1u);
            EXPECT_EQ(reopened.attachments.items[0].filename, QStringLiteral("still.tif"));
            if (way != Way::closeWithSave) {
                EXPECT_FALSE(document->isModified());
                delete window;
            }
        }
    }
}

// Regression: only materials at the top of "assets", side files and imported files were set
// aside; a file the package carries for another tool, or a material in a folder of its own,
// grown past the size an open takes made every save refuse the whole document ("wasn't saved
// ... larger than 1 GB"). Every file the package holds on disk is set aside by the same rule.
TEST_F(DocumentWindowTest, AnyFileOfThePackageGrownPastTheDocumentsSizeIsSetAsideAndTheRestSaved)
{
    const qint64 grown = qint64(1024) * 1024 * 1024 + qint64(100) * 1024 * 1024;
    struct Place
    {
        const char *label;
        const char *inPackage;   ///< where the file stands in the package
    };
    const Place places[] = {
        {"a file of another tool beside the script", "Document.textbundle/other-tool.bin"},
        {"a file of another tool at the package's top", "other-tool.bin"},
        {"a material in a folder of assets", "Document.textbundle/assets/stills/still.tif"},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n")).save(path);
        const QString file = path + u'/' + QLatin1String(place.inPackage);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        {
            // Past what a document holds in memory: it waits on disk while the document is open.
            QFile carried(file);
            ASSERT_TRUE(carried.open(QIODevice::WriteOnly));
            ASSERT_TRUE(carried.resize(FileLimits::maximumHeldCarriedFileSize + 1));
        }
        DocumentWindow *window = openWithRainTyped(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();
        replaceBySparseFile(file, grown);

        CommandBus::instance().post(QLatin1String(StandardCommands::save));
        QCoreApplication::processEvents();

        ASSERT_EQ(prompts.errors.size(), 1) << prompts.errors.join(u'\n').toStdString();
        EXPECT_TRUE(prompts.errors[0].contains(QStringLiteral("was saved with its files as they now stand on disk")))
            << prompts.errors[0].toStdString();
        const QString &details = prompts.errorDetails[0];
        const QString name = QFileInfo(file).fileName();
        EXPECT_TRUE(details.contains(u'\u201c' + name + u'\u201d')) << details.toStdString();
        EXPECT_TRUE(details.contains(QStringLiteral("would be larger than 1 GB"))) << details.toStdString();
        const QString kept = folder.filePath(QStringLiteral("Film \u2013 ") + name);
        EXPECT_TRUE(details.contains(kept)) << details.toStdString();
        EXPECT_EQ(QFileInfo(kept).size(), grown);
        EXPECT_FALSE(document->isModified());

        EXPECT_FALSE(QFileInfo::exists(file));
        const TolvexDocument reopened = TolvexDocument::open(path);
        EXPECT_TRUE(reopened.text.contains(QStringLiteral("Rain.")));
        delete window;
    }
}

TEST_F(DocumentWindowTest, AMaterialRewrittenAtItsSizeIsReadThroughWhileTheWindowRunsAndTheSaveTellsATouchFromAChange)
{
    // A cut re-rendered in place keeps its size: only its bytes tell it from one a backup client
    // touched, and reading half a gigabyte for that used to hold the window.
    const qint64 size = qint64(512) * 1024 * 1024;
    struct Case
    {
        const char *label;
        bool rewritten;
    };
    const Case cases[] = {{"touched", false}, {"rewritten in place", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        saveWithClipOnDisk(path, QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n"));
        const QString clip = path + QStringLiteral("/Document.textbundle/assets/clip.mov");
        replaceBySparseFile(clip, size);
        DocumentWindow *window = openWithRainTyped(path);
        ASSERT_NE(window, nullptr);
        Document *document = window->document();
        if (c.rewritten)
            rewriteAtItsSize(clip);
        else
            touchAnHourOn(clip);

        bool saveReturned = false;
        bool ranWhileSaving = false;
        bool closeRefused = false;
        QTimer::singleShot(0, window, [&] {
            ranWhileSaving = !saveReturned;
            // Closing the window while its document is saved would take the document from
            // under the save.
            if (ranWhileSaving)
                closeRefused = !window->close();
        });
        const bool saved = controller.save(document);
        saveReturned = true;
        QCoreApplication::processEvents();

        EXPECT_TRUE(ranWhileSaving);
        EXPECT_TRUE(closeRefused);
        ASSERT_TRUE(saved);
        EXPECT_FALSE(document->isModified());
        EXPECT_TRUE(controller.documents().contains(document));
        EXPECT_TRUE(window->isVisible());
        if (c.rewritten) {
            ASSERT_EQ(prompts.errors.size(), 1);
            const QString &details = prompts.errorDetails[0];
            EXPECT_TRUE(details.contains(clip)) << details.toStdString();
            EXPECT_TRUE(details.contains(QStringLiteral("as it now stands"))) << details.toStdString();
        } else {
            EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
        }
        const TolvexDocument reopened = TolvexDocument::open(path);
        EXPECT_TRUE(reopened.text.contains(QStringLiteral("Rain.")));
        ASSERT_EQ(reopened.assetFiles.count(QStringLiteral("clip.mov")), 1u);
        QFile kept(clip);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.size(), size);
        ASSERT_TRUE(kept.seek(size / 2));
        EXPECT_EQ(kept.read(3), c.rewritten ? QByteArray("cut") : QByteArray(3, '\0'));
        delete window;
    }
}

} // namespace
} // namespace tolvex
