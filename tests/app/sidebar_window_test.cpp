// The sidebar in a real document window: it shows the script's lists, goes with the tabs that
// have it, follows edits, and a click moves the editor.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/readaloud/kokoro_download_banner.h"
#include "app/readaloud/read_aloud_toolbar.h"
#include "app/sidebar/cast_panels.h"
#include "app/sidebar/scene_list_view.h"
#include "app/sidebar/sidebar_row.h"
#include "app/sidebar/sidebar_view.h"
#include "app/window/banner_strips.h"
#include "app/window/document_window.h"
#include "app/workspace/editor_view_model.h"
#include "app/write/write_view.h"
#include "app_test_support.h"
#include "scene_list_rows.h"
#include "settled_window.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

namespace tolvex {
namespace {

// Drives a real DocumentWindow over a short two-scene script and checks the sidebar from the
// outside: what its lists hold, when it is visible, where its read-aloud controls sit, and where a
// click sends the editor. The tests open their window through the fixture, which keeps it for
// them, and look the sidebar up from the window at each use. Clicks go in through list rows; the
// results come back from the editor view model and from the write view's scroll target, whose
// location is an offset into the script text. Expected rows and offsets therefore follow from the
// string below, and changing it changes them.
const QString script = QStringLiteral("INT. KITCHEN - DAY #1#\n\nANNA\nMorning.\n\n"
                                      "EXT. PARK - NIGHT #2#\n\nBen waits. [[fix the light]]\n\nBEN\nEvening.\n");

// The controller is built from the prompts, so the prompts must stay declared above it. TearDown
// deletes the window before any member is destroyed, so the window goes while its controller and
// document still exist.
class SidebarWindowTest : public testing::AppTest
{
protected:
    DocumentWindow *openWindow(const QString &text)
    {
        Document *document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = text;
        document->setValue(value);
        // Drops the undo step that setting the text may have left, so the window opens on a script
        // nobody has edited yet.
        document->undoStack()->clear();
        window = new DocumentWindow(document, &controller);
        window->resize(1000, 600);
        window->show();
        // EXPECT rather than ASSERT, because the ASSERT macros need a function that returns void.
        EXPECT_TRUE(testing::waitUntilSettled(window));
        return window;
    }
    // Gives null when the window has no sidebar or one of another type.
    SidebarView *sidebar() const { return qobject_cast<SidebarView *>(window->sidebar()); }

    void TearDown() override { delete window.data(); }

    testing::ScriptedPrompts prompts;
    DocumentController controller{prompts};
    QPointer<DocumentWindow> window;
};

TEST_F(SidebarWindowTest, ClickingAnEntryMovesTheEditor)
{
    openWindow(script);
    ASSERT_NE(sidebar(), nullptr);
    EXPECT_TRUE(sidebar()->isVisible());
    SceneListView *scenes = sidebar()->sceneList();
    // Entry ids are built from what they point at: s1 is the scene with index 1, here the park.
    ASSERT_TRUE(scenes->entryIndex("s1").isValid());

    testing::clickSceneRow(*scenes, "s1");
    EXPECT_EQ(window->editorViewModel()->activeSceneIndex(), 1);
    EXPECT_TRUE(testing::sceneRowHighlighted(*scenes, "s1"));
    ASSERT_TRUE(window->writeView()->scrollTarget());
    EXPECT_EQ(window->writeView()->scrollTarget()->location, script.indexOf("EXT. PARK"));

    // The scene already highlighted, clicked again after the editor moved away, brings it back.
    QApplication::processEvents();
    // Moving the cursor drops the scroll target, so a target seen after the next click can only
    // come from that click.
    window->editor()->moveCursor(QTextCursor::Start);
    ASSERT_FALSE(window->writeView()->scrollTarget());
    testing::clickSceneRow(*scenes, "s1");
    ASSERT_TRUE(window->writeView()->scrollTarget()) << "clicking the highlighted scene jumps to it";
    EXPECT_EQ(window->writeView()->scrollTarget()->location, script.indexOf("EXT. PARK"));

    // A note's id is n followed by the note's offset in the script. The park heading starts at 39,
    // its line and the blank one after it take 23 characters and "Ben waits. " takes 11, so the
    // row is n73.
    const qsizetype note = script.indexOf("[[fix");
    for (int click = 0; click < 2; ++click) {
        testing::clickSceneRow(*scenes, "n" + QString::number(note));
        ASSERT_TRUE(window->writeView()->scrollTarget()) << click;
        EXPECT_EQ(window->writeView()->scrollTarget()->location, note) << "the same note twice moves again";
        window->editor()->moveCursor(QTextCursor::Start);
    }

    sidebar()->segment(SidebarTab::characters)->click();
    CharactersPanel *cast = sidebar()->charactersPanel();
    testing::clickListRow(cast->listView(), cast->characterIndex("ANNA"));
    const QList<QModelIndex> annaScenes = cast->rowsUnder("ANNA");
    // Anna speaks in the kitchen only, so there is one scene row under her and it leads to scene
    // 0.
    ASSERT_EQ(annaScenes.size(), 1);
    testing::clickListRow(cast->listView(), annaScenes.front());
    EXPECT_EQ(window->editorViewModel()->activeSceneIndex(), 0);
}

TEST_F(SidebarWindowTest, ShowsOnlyBesideTheWritingTabsAndFollowsEdits)
{
    openWindow(script);
    // The rows run in order on one window. Titlepage after breakdown checks that a hidden sidebar
    // comes back, and write comes last so that the window ends on a tab that has it.
    const std::pair<AppTab, bool> tabs[] = {
        {AppTab::preview, true}, {AppTab::cast, false}, {AppTab::breakdown, false},
        {AppTab::titlepage, true}, {AppTab::checkup, false}, {AppTab::write, true},
    };
    for (const auto &[tab, shown] : tabs) {
        window->setActiveTab(tab);
        EXPECT_EQ(sidebar()->isVisible(), shown) << rawValue(tab).toStdString();
    }

    // An edit made while the sidebar is away shows as soon as it comes back.
    window->setActiveTab(AppTab::cast);
    TolvexDocument value = window->document()->value();
    value.text += QStringLiteral("\nINT. CAR - NIGHT\n\nDriving.\n");
    window->document()->setValue(value);
    window->ensureDerivedCurrent();
    window->setActiveTab(AppTab::write);
    // The script had scenes 0 and 1, so the appended car scene is s2.
    EXPECT_TRUE(sidebar()->sceneList()->entryIndex("s2").isValid());

    window->editorViewModel()->toggleSidebar();
    EXPECT_FALSE(sidebar()->isVisible());
    window->editorViewModel()->toggleSidebar();
    EXPECT_TRUE(sidebar()->isVisible());
}

TEST_F(SidebarWindowTest, ReadAloudControlsEndTheSidebarColumnNotTheWindowsBottomEdge)
{
    openWindow(script);
    QApplication::processEvents();
    auto *controls = window->findChild<ReadAloudToolbar *>();
    ASSERT_TRUE(controls);
    EXPECT_EQ(sidebar()->readAloudToolbar(), controls);
    EXPECT_TRUE(sidebar()->isAncestorOf(controls));
    for (const QToolBar *bar : window->findChildren<QToolBar *>())
        EXPECT_NE(window->toolBarArea(const_cast<QToolBar *>(bar)), Qt::BottomToolBarArea) << bar->objectName().toStdString();

    // Last in the column, across its width, every button inside it; at the narrowest sidebar too.
    for (const int width : {300, 200}) {
        SCOPED_TRACE(width);
        sidebar()->setFixedWidth(width);
        // Lets the layout take up the new width before any geometry is read.
        QApplication::processEvents();
        ASSERT_EQ(sidebar()->width(), width);
        // A widget's own position is relative to its parent, so both rectangles are mapped to the
        // window before they are compared.
        const QRect column(sidebar()->mapTo(window, QPoint(0, 0)), sidebar()->size());
        const QRect bar(controls->mapTo(window, QPoint(0, 0)), controls->size());
        EXPECT_TRUE(column.contains(bar)) << "controls outside the sidebar";
        // The check above keeps the bar inside the column, so this difference is the gap left
        // below it: two pixels at most.
        EXPECT_LE(column.bottom() - bar.bottom(), 2);
        EXPECT_GE(bar.width(), column.width() - 2);
        for (const QToolButton *button :
             {controls->playPauseButton(), controls->stopButton(), controls->optionsButton()}) {
            const QRect shown(button->mapTo(window, QPoint(0, 0)), button->size());
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(bar.contains(shown)) << button->toolTip().toStdString();
        }
    }

    // The voice download banner runs under the content instead, hidden while there is no news.
    auto *banner = qobject_cast<KokoroDownloadBanner *>(WindowBanners::of(*window)->bottomBanner());
    ASSERT_TRUE(banner);
    EXPECT_FALSE(sidebar()->isAncestorOf(banner));
    EXPECT_FALSE(banner->isVisible());

    // The controls go with the sidebar.
    window->setActiveTab(AppTab::cast);
    EXPECT_FALSE(controls->isVisible());
    window->setActiveTab(AppTab::write);
    EXPECT_TRUE(controls->isVisible());
}

} // namespace
} // namespace tolvex
