// The sidebar in a real document window: it shows the script's lists, goes with the tabs that
// have it, follows edits, and a click moves the editor.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/sidebar/cast_panels.h"
#include "app/sidebar/scene_list_view.h"
#include "app/sidebar/sidebar_row.h"
#include "app/sidebar/sidebar_view.h"
#include "app/window/document_window.h"
#include "app/write/editor_view_model.h"
#include "app/write/write_view.h"
#include "app_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QUndoStack>

namespace tolvex {
namespace {

const QString script = QStringLiteral("INT. KITCHEN - DAY #1#\n\nANNA\nMorning.\n\n"
                                      "EXT. PARK - NIGHT #2#\n\nBen waits. [[fix the light]]\n\nBEN\nEvening.\n");

class SidebarWindowTest : public testing::AppTest
{
protected:
    DocumentWindow *openWindow(const QString &text)
    {
        Document *document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = text;
        document->setValue(value);
        document->undoStack()->clear();
        window = new DocumentWindow(document, &controller);
        window->resize(1000, 600);
        window->show();
        return window;
    }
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
    ASSERT_NE(scenes->row("s1"), nullptr);

    scenes->row("s1")->click();
    EXPECT_EQ(window->editorViewModel()->activeSceneIndex(), 1);
    EXPECT_TRUE(scenes->row("s1")->isHighlighted());
    ASSERT_TRUE(window->writeView()->scrollTarget());
    EXPECT_EQ(window->writeView()->scrollTarget()->location, script.indexOf("EXT. PARK"));

    // The scene already highlighted, clicked again after the editor moved away, brings it back.
    QApplication::processEvents();
    window->editor()->moveCursor(QTextCursor::Start);
    ASSERT_FALSE(window->writeView()->scrollTarget());
    scenes->row("s1")->click();
    ASSERT_TRUE(window->writeView()->scrollTarget()) << "clicking the highlighted scene jumps to it";
    EXPECT_EQ(window->writeView()->scrollTarget()->location, script.indexOf("EXT. PARK"));

    const qsizetype note = script.indexOf("[[fix");
    for (int click = 0; click < 2; ++click) {
        scenes->row("n" + QString::number(note))->click();
        ASSERT_TRUE(window->writeView()->scrollTarget()) << click;
        EXPECT_EQ(window->writeView()->scrollTarget()->location, note) << "the same note twice moves again";
        window->editor()->moveCursor(QTextCursor::Start);
    }

    sidebar()->segment(SidebarTab::characters)->click();
    sidebar()->charactersPanel()->characterRow("ANNA")->click();
    const QList<sidebar::Row *> annaScenes = sidebar()->charactersPanel()->sceneRows("ANNA");
    ASSERT_EQ(annaScenes.size(), 1);
    annaScenes.front()->click();
    EXPECT_EQ(window->editorViewModel()->activeSceneIndex(), 0);
}

TEST_F(SidebarWindowTest, ShowsOnlyBesideTheWritingTabsAndFollowsEdits)
{
    openWindow(script);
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
    EXPECT_NE(sidebar()->sceneList()->row("s2"), nullptr);

    window->editorViewModel()->toggleSidebar();
    EXPECT_FALSE(sidebar()->isVisible());
    window->editorViewModel()->toggleSidebar();
    EXPECT_TRUE(sidebar()->isVisible());
}

} // namespace
} // namespace tolvex
