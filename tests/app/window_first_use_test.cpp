// A window builds the tabs and side panels its first frame does not show when they are first
// used, and each then shows the document as it is at that moment.
#include "app/cast/cast_view.h"
#include "app/checkup/checkup_view.h"
#include "app/comments/comments_panel.h"
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/menu_commands.h"
#include "app/materials/materials_panel.h"
#include "app/reference/reference_panel.h"
#include "app/window/document_window.h"
#include "app/window/tab_host.h"
#include "app/window/toolbar_items.h"
#include "app_test_support.h"
#include "settled_window.h"

#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <functional>

namespace tolvex {
namespace {

// Checks that a window leaves a tab or side panel unbuilt until someone opens it, and that the
// part then shows the document as it is at that moment. waitingParts is a table of five parts,
// each with functions that find, edit for, open and check it; one test uses only the finders,
// another runs the full order of edit, still unbuilt, open, check. Stored settings decide what a
// window shows at first, so a test that needs some writes them before it calls openWindow.
const QString script = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nMorning.\n");

/// One part of the window that waits for its first use.
struct WaitingPart
{
    const char *name;
    /// The part if it has been built, found without building it.
    std::function<QWidget *(DocumentWindow *)> built;
    /// A change to the document made before the part is built.
    std::function<void(TolvexDocument &)> edit;
    /// What a person does to see the part.
    std::function<void(DocumentWindow *)> open;
    /// That the part shows the document with the change.
    std::function<void(QWidget *)> showsEdit;
};

void clickTab(DocumentWindow *window, AppTab tab)
{
    // Clicks the bar's own button rather than setting the active tab, so the path from button to
    // view is tested as well.
    window->tabBar()->button(tab)->click();
}

void clickPanelSwitch(DocumentWindow *window, SidePanel panel)
{
    WindowToolbar::of(*window)->panelToggle(panel)->click();
}

QStringList listed(const QListWidget *list)
{
    // Reads the name stored under nameRole, from the top row down, so a comparison with the result
    // also checks the order.
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->data(CastView::nameRole).toString();
    return names;
}

const std::vector<WaitingPart> &waitingParts()
{
    // Built on the first call and shared by the tests after it. The functions capture nothing, so
    // no window or document is carried from one test to the next.
    static const std::vector<WaitingPart> parts{
        {"cast tab",
         [](DocumentWindow *w) -> QWidget * { return w->findChild<CastView *>(); },
         [](TolvexDocument &value) { value.text += QStringLiteral("\nINT. HALL - NIGHT\n\nZED\nHello.\n"); },
         [](DocumentWindow *w) { clickTab(w, AppTab::cast); },
         [](QWidget *part) {
             // static_cast is enough here: the pointer came from this row's own finder, which
             // looks for a CastView. ANNA is in the starting script and ZED only in the edit.
             EXPECT_EQ(listed(static_cast<CastView *>(part)->list()), (QStringList{"ANNA", "ZED"}));
         }},
        {"checkup tab, from the menu",
         [](DocumentWindow *w) -> QWidget * { return w->findChild<CheckupView *>(); },
         [](TolvexDocument &value) {
             // U+50000 does not fit in one 16-bit QChar, so it is made from UCS-4 and takes two
             // units in the string. The check below looks for it by its number.
             value.text += QStringLiteral("\nThe sign reads ") + QString::fromUcs4(U"\U00050000") + QStringLiteral(".\n");
         },
         [](DocumentWindow *) { postMenuCommand(QLatin1String(Commands::showCheckupTab)); },
         [](QWidget *part) {
             auto *view = static_cast<CheckupView *>(part);
             view->runCheckup();
             EXPECT_TRUE(view->shownText().contains(QStringLiteral("U+50000"))) << view->shownText().toStdString();
         }},
        {"comments panel",
         [](DocumentWindow *w) -> QWidget * { return w->findChild<CommentsPanel *>(); },
         [](TolvexDocument &value) {
             ReviewComment comment;
             comment.body = QStringLiteral("Tighten the opening.");
             comment.createdAt = QDateTime::currentDateTimeUtc();
             value.comments.items << comment;
         },
         [](DocumentWindow *w) { clickPanelSwitch(w, SidePanel::comments); },
         [](QWidget *part) {
             const auto &items = static_cast<CommentsPanel *>(part)->comments().items;
             // A failed ASSERT leaves only this function, not the test that called it; it guards
             // the front() below against an empty list.
             ASSERT_EQ(items.size(), 1);
             EXPECT_EQ(items.front().body, QStringLiteral("Tighten the opening."));
             EXPECT_EQ(static_cast<CommentsPanel *>(part)->countLabel()->text(), QStringLiteral("1"));
         }},
        {"materials panel",
         [](DocumentWindow *w) -> QWidget * { return w->findChild<MaterialsPanel *>(); },
         [](TolvexDocument &value) {
             Attachment note;
             note.id = QUuid::createUuid();
             note.filename = QStringLiteral("idea.md");
             note.category = Attachment::Category::document;
             note.title = QStringLiteral("Idea");
             note.addedAt = QDateTime::currentDateTimeUtc();
             value.attachments.items.push_back(note);
         },
         [](DocumentWindow *w) { clickPanelSwitch(w, SidePanel::materials); },
         [](QWidget *part) {
             EXPECT_EQ(static_cast<MaterialsPanel *>(part)->countLabel()->text(), QStringLiteral("1 material"));
         }},
        {"reference panel, from the menu",
         [](DocumentWindow *w) -> QWidget * { return w->findChild<ReferencePanel *>(); },
         [](TolvexDocument &) {},
         [](DocumentWindow *) { postMenuCommand(QLatin1String(Commands::toggleReference)); },
         [](QWidget *part) {
             auto *panel = static_cast<ReferencePanel *>(part);
             // The edit for this panel is empty, so the check is on its own content: with the
             // quickstart marked as seen, it opens on the markup page.
             EXPECT_EQ(panel->tab(), ReferencePanel::Tab::markup);
             EXPECT_TRUE(panel->currentContent()->isVisible());
             EXPECT_FALSE(panel->shownMarkupSections().isEmpty());
         }},
    };
    return parts;
}

class WindowFirstUseTest : public testing::AppTest
{
protected:
    /// A window on a new document, saved at `path` when one is given.
    DocumentWindow *openWindow(const QString &path = QString(), int width = 1200)
    {
        Document *document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = script;
        document->setValue(value);
        // The starting text must not count as an edit: the stack is emptied and marked clean, so
        // the document starts unmodified with nothing to undo.
        document->undoStack()->clear();
        document->undoStack()->setClean();
        // The path is set before the window is made, because the window looks up its stored panel
        // states by it when it opens.
        if (!path.isEmpty())
            document->setFilePath(path);
        window = new DocumentWindow(document, &controller);
        window->resize(width, 800);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, 30000));
        // Without this wait a check that a part is unbuilt could pass merely because the window
        // was still busy opening.
        EXPECT_TRUE(testing::waitUntilSettled(window));
        return window;
    }

    void TearDown() override
    {
        // The pointer is null when a test has deleted the window itself. Otherwise the window goes
        // here, while the controller it was given still exists.
        if (window) {
            window->document()->undoStack()->setClean();
            delete window.data();
        }
        AppTest::TearDown();
    }

    // Declared before the controller, which is built with it: members are built in this order and
    // destroyed in reverse, so the prompts are there for the controller's whole life.
    testing::ScriptedPrompts prompts;
    DocumentController controller{prompts};
    QPointer<DocumentWindow> window;
};

TEST_F(WindowFirstUseTest, AnOpenedWindowBuildsNoneOfWhatItDoesNotShow)
{
    // With this key unset the reference panel opens along with the window, as the next test shows,
    // and its finder would not return null.
    QSettings().setValue(QLatin1String(ReferencePanel::hasSeenQuickstartKey), true);
    DocumentWindow *w = openWindow();
    for (const WaitingPart &part : waitingParts())
        EXPECT_EQ(part.built(w), nullptr) << part.name;
    // Every panel switch still offers its panel.
    for (SidePanel panel : {SidePanel::reference, SidePanel::comments, SidePanel::materials})
        EXPECT_TRUE(WindowToolbar::of(*w)->panelToggle(panel)->isEnabled());
}

TEST_F(WindowFirstUseTest, TheFirstRunsReferencePanelBuildsOnlyItsQuickstart)
{
    // No setting is written first: the test needs the quickstart key unset, as on a first run.
    DocumentWindow *w = openWindow();
    auto *panel = w->findChild<ReferencePanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->tab(), ReferencePanel::Tab::quickstart);
    EXPECT_NE(panel->findChild<QWidget *>(QStringLiteral("quickstartPage")), nullptr);
    for (const char *waiting : {"markupPage", "palettePage", "shortcutsPage"})
        EXPECT_EQ(panel->findChild<QWidget *>(QLatin1String(waiting)), nullptr) << waiting;

    // The page is looked up straight after the click with no wait, so the click itself has to
    // build it.
    panel->segment(ReferencePanel::Tab::markup)->click();
    QWidget *markup = panel->findChild<QWidget *>(QStringLiteral("markupPage"));
    ASSERT_NE(markup, nullptr);
    EXPECT_EQ(panel->currentContent(), markup);
    EXPECT_TRUE(markup->isVisible());
    EXPECT_FALSE(panel->shownMarkupSections().isEmpty());
}

TEST_F(WindowFirstUseTest, EachWaitingPartShowsTheDocumentAsItIsWhenFirstOpened)
{
    for (const WaitingPart &part : waitingParts()) {
        SCOPED_TRACE(part.name);
        QSettings().setValue(QLatin1String(ReferencePanel::hasSeenQuickstartKey), true);
        // Each part gets a new document and window, so no earlier edit or built panel can affect
        // its result.
        DocumentWindow *w = openWindow();
        Document *document = w->document();
        TolvexDocument value = document->value();
        part.edit(value);
        document->setValue(value, QStringLiteral("Edit"));
        // Work that follows the edit is given time to finish first; only then does an unbuilt part
        // show that the edit did not build it.
        ASSERT_TRUE(testing::waitUntilSettled(w));
        EXPECT_EQ(part.built(w), nullptr) << "an edit builds nothing";

        part.open(w);
        QWidget *built = part.built(w);
        ASSERT_NE(built, nullptr);
        EXPECT_TRUE(built->isVisible());
        part.showsEdit(built);

        // The edit left the document modified, so it is marked clean before its window goes.
        // Deleting the window also empties the fixture's QPointer, ready for the next round.
        document->undoStack()->setClean();
        delete w;
    }
}

TEST_F(WindowFirstUseTest, PanelsASavedDocumentHadOpenAreBuiltAndShownWithIt)
{
    QSettings().setValue(QLatin1String(ReferencePanel::hasSeenQuickstartKey), true);
    // The test writes no script to this path; it serves as the document's name and as the key for
    // its stored window state.
    const QString path = scratch.filePath(QStringLiteral("Saved.tolvex"));
    QSettings settings;
    settings.beginGroup(DocumentWindow::sceneStorageGroup(path));
    settings.setValue(QStringLiteral("showComments"), true);
    settings.setValue(QStringLiteral("showSupportingMaterials"), true);
    settings.endGroup();
    // Writes the values out now, since `settings` stays alive until the end of the test, well
    // after the window has read them.
    settings.sync();

    // Wide enough for both panels beside the script's page column.
    DocumentWindow *w = openWindow(path, 1600);
    for (SidePanel panel : {SidePanel::comments, SidePanel::materials}) {
        QWidget *shown = w->builtSidePanel(panel);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_TRUE(WindowToolbar::of(*w)->panelToggle(panel)->isChecked());
    }
    // Only two panels were stored as open; the third has to stay unbuilt even though its
    // neighbours were built at the start.
    EXPECT_EQ(w->builtSidePanel(SidePanel::reference), nullptr) << "left closed, it waits";
}

} // namespace
} // namespace tolvex
