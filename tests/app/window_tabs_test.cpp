// The window's tabs hosted with their views, and the production tabs' edits written into the
// document as single undo steps that every window on the document sees.
#include "app/cast/cast_view.h"
#include "app/kit/field_commit.h"
#include "app/window/document_window.h"

#include "app/sheets/report_presenter.h"

#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/menu_commands.h"
#include "app/menus/action_registry.h"
#include "app/preview/preview_view.h"
#include "app/preview/title_page_editor_sheet.h"
#include "app/preview/title_page_page_view.h"
#include "app/production/breakdown_row_view.h"
#include "app/production/breakdown_view.h"
#include "app/production/chip_group_view.h"
#include "app/production/department_notes_view.h"
#include "app/production/schedule_view.h"
#include "app/production/shot_editor_sheet.h"
#include "app/production/stripboard_view.h"
#include "app/window/sheet_presenter.h"
#include "app/window/tab_content.h"
#include "app/window/tab_host.h"
#include "app/window/title_page_actions.h"
#include "app/window/title_tab.h"
#include "app/workspace/editor_view_model.h"
#include "app/workspace/window_action_group.h"

#include "app_test_support.h"
#include "open_document_windows.h"
#include "wait_for.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <functional>

namespace tolvex {
namespace {

using testing::AppTest;

// Runs the tabs of a document window: which view a command shows, where the keyboard goes, what
// derived data the views hold and how their edits reach the document. A test makes a document with
// openDocument, puts one or more windows on it with openWindow, switches tabs and reads the view
// back through shown. An edit goes from the view into the document as a named undo step, and from
// there into each window's derived data and the view on show. Steps are therefore counted on the
// document's undo stack, and results read from the document or the views.
const QString twoScenes = QStringLiteral("Title: Night Shift\n\nINT. KITCHEN - DAY #1#\n\nANNA\nMorning.\n\nBEN\nHi.\n\n"
                                         "EXT. PARK - NIGHT #2#\n\nBEN\nEvening.\n");

class WindowTabsTest : public AppTest
{
protected:
    // fromText splits off the title block, so "Title: Night Shift" becomes the title page's title.
    // With `linked` set, an imported resource is added, which makes the window refuse changes to
    // the text and title page.
    Document *openDocument(const QString &text, bool linked = false)
    {
        Document *document = controller.newDocument();
        TolvexDocument value = TolvexDocument::fromText(text);
        if (linked)
            value.importedResources[QStringLiteral("highland")] = FileNode::directory();
        document->setValue(value);
        // Setting the text must not count as an edit: tests count undo steps from zero and expect
        // an unmodified document.
        document->undoStack()->clear();
        document->undoStack()->setClean();
        return document;
    }

    DocumentWindow *openWindow(Document *document)
    {
        auto *window = new DocumentWindow(document, &controller);
        window->resize(900, 700);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, 30000));
        return window;
    }

    // Gives null when the tab on show has another kind of view, so a null check on the result also
    // checks which tab is open. Call it again after a change that may rebuild the tab instead of
    // keeping the pointer.
    template<typename View>
    static View *shown(DocumentWindow *window)
    {
        return qobject_cast<View *>(window->tabHost()->currentWidget());
    }

    // Runs before the fixture's members are destroyed, so the windows go while the controller they
    // were given still exists.
    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    DocumentController controller{prompts};
};

TEST_F(WindowTabsTest, OnlyTheShownTabDecidesHowNarrowTheContentCanBe)
{
    TabHost host;
    auto *roomy = new QWidget;
    roomy->setMinimumWidth(700);
    auto *narrow = new QWidget;
    narrow->setMinimumWidth(150);
    host.setView(AppTab::write, narrow);
    host.setView(AppTab::schedule, roomy);
    host.setActiveTab(AppTab::write);
    // A plain stacked layout takes the largest minimum of its pages and would say 700 here; the
    // host has to answer for the page on show, which asks for 150.
    EXPECT_EQ(host.minimumSizeHint().width(), 150) << "a roomy tab in the background widens nothing";
    host.setActiveTab(AppTab::schedule);
    EXPECT_EQ(host.minimumSizeHint().width(), 700);
}

// The tabs that show what the caches derive hold the caches' own parse and scene lengths, shared:
// a long script's parse is megabytes, and a copy of it held the window at every visit and every
// rebuild. A change of the script hands the shown tab the new ones.
TEST_F(WindowTabsTest, TheScriptTabsHoldTheCachesOwnParseAndLengthsThroughAChangeOfTheScript)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    // Each function tells whether the view shares the window's data, and answers false for null or
    // a view of another class, so it can be polled while the tab changes.
    const struct
    {
        AppTab tab;
        std::function<bool(QWidget *, const DerivedData &)> shares;
    } cases[] = {
        {AppTab::breakdown,
         [](QWidget *view, const DerivedData &caches) {
             auto *breakdown = qobject_cast<BreakdownView *>(view);
             // Addresses are compared, not contents: an equal copy of the parse has to fail.
             return breakdown && &breakdown->parsed() == caches.parse.get();
         }},
        {AppTab::stripboard,
         [](QWidget *view, const DerivedData &caches) {
             auto *strips = qobject_cast<StripboardView *>(view);
             return strips && strips->lengths() == caches.eighths;
         }},
        {AppTab::cast,
         [](QWidget *view, const DerivedData &caches) {
             auto *cast = qobject_cast<CastView *>(view);
             return cast && cast->inputs().parse == caches.parse;
         }},
    };
    // Counts the scenes the script should have. Each round adds one, with its number in the
    // heading: INT. HALL 3, then 4, then 5.
    int scenes = 2;
    for (const auto &c : cases) {
        SCOPED_TRACE(notificationName(c.tab).toStdString());
        window->setActiveTab(c.tab);
        WAIT_FOR_TRUE(c.shares(window->tabHost()->currentWidget(), window->derived()), 5000);
        // Holding the old parse keeps it alive, so the new one cannot be placed at the same
        // address and the EXPECT_NE below is a real test.
        const std::shared_ptr<const ParsedFountain> before = window->derived().parse;
        TolvexDocument value = document->value();
        value.text += QStringLiteral("\nINT. HALL %1 - DAY\n\nBEN\nLate.\n").arg(++scenes);
        document->setValue(value, QStringLiteral("Add Scene"));
        // The derived data is rebuilt some time after the edit. The scene count shows when it is
        // done, and only then are the parse and the view compared.
        WAIT_FOR_TRUE(window->derived().scenes.size() == size_t(scenes), 5000);
        EXPECT_NE(window->derived().parse, before);
        WAIT_FOR_TRUE(c.shares(window->tabHost()->currentWidget(), window->derived()), 5000);
    }
}

/// The actions of `menu` and of its submenus, separators left out.
QList<QAction *> actionsUnder(const QMenu *menu)
{
    // Goes down into submenus and collects their entries in menu order; the action that opens a
    // submenu is not itself in the list.
    QList<QAction *> found;
    for (QAction *action : menu->actions()) {
        if (action->menu())
            found << actionsUnder(action->menu());
        else if (!action->isSeparator())
            found << action;
    }
    return found;
}

// The reports, exports and tools are the document's, whichever tab shows it and whichever of the
// tab's own controls holds the keyboard: each is there from every tab, as the document allows.
TEST_F(WindowTabsTest, TheDocumentsMenusServeItFromEveryTab)
{
    DocumentWindow *window = openWindow(openDocument(twoScenes));
    QMap<QString, QMenu *> menus;
    for (QAction *item : window->menuBar()->actions()) {
        // The ampersand only marks the shortcut letter, so "&File" is stored as "File". text()
        // returns a copy, so the menu's own title stays as it was.
        if (item->menu())
            menus.insert(item->text().remove(u'&'), item->menu());
    }
    QList<QAction *> documentActions;
    // A title that is not in the bar gives a null menu, which actionsUnder cannot take, so these
    // names must match the menu bar.
    for (const QString &name : {u"Reports"_qs, u"Tools"_qs})
        documentActions << actionsUnder(menus.value(name));
    // Export is looked for among the entries of File, as it is a submenu there and not a menu of
    // the bar. Its text is compared as it stands, without removing an ampersand.
    for (const QString &name : {u"Export"_qs})
        for (QAction *item : menus.value(u"File"_qs)->actions())
            if (item->menu() && item->text() == name)
                documentActions << actionsUnder(item->menu());
    // Two readers need the cloud switched on, which these settings leave off.
    const QStringList needSwitchingOn{QLatin1String(Commands::openDeepRead), QLatin1String(Commands::openAskTolvex)};
    documentActions.removeIf([&](const QAction *action) { return needSwitchingOn.contains(action->objectName()); });
    // The loops below would pass on an empty list without checking a thing; this makes sure the
    // menus were really found.
    ASSERT_GT(documentActions.size(), 30);
    for (AppTab tab : allAppTabs()) {
        SCOPED_TRACE(menuName(tab).toStdString());
        window->setActiveTab(tab);
        // A tab may still be filling in after the switch, and its controls are searched next.
        WAIT_FOR_TRUE(!window->tabHost()->isUpdating(), 10000);
        QWidget *view = window->tabHost()->currentWidget();
        ASSERT_NE(view, nullptr);
        // The keyboard on the tab's first control that takes it, as a click or Tab puts it there.
        const QList<QWidget *> controls = view->findChildren<QWidget *>();
        // Takes the first visible, enabled widget that accepts the Tab key. A tab without one gets
        // the focus on its view instead.
        const auto control = std::find_if(controls.cbegin(), controls.cend(), [](const QWidget *widget) {
            return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
        });
        (control != controls.cend() ? *control : view)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        for (const QAction *action : std::as_const(documentActions))
            EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    }

    // Regression: once a sheet of a tab closed (a day's details on the Schedule tab), no window
    // had the keyboard where no window manager hands it back: the window stayed in front with
    // the reports and the exports grey until the writer clicked into it.
    window->setActiveTab(AppTab::schedule);
    WAIT_FOR_TRUE(!window->tabHost()->isUpdating(), 10000);
    auto *schedule = qobject_cast<ScheduleView *>(window->tabHost()->currentWidget());
    ASSERT_NE(schedule, nullptr);
    WAIT_FOR_TRUE(!window->document()->value().schedule.days.isEmpty(), 5000);
    schedule->openDayDetails(window->document()->value().schedule.days.front().id);
    ASSERT_NE(schedule->dayDetailsSheet(), nullptr);
    // The sheet must have taken activation first. Otherwise the wait after reject() could pass at
    // once, with the window never having lost it.
    WAIT_FOR_TRUE(!window->isActiveWindow(), 5000);
    schedule->dayDetailsSheet()->reject();
    WAIT_FOR_TRUE(window->isActiveWindow(), 5000);
    // The same actions are checked once more, with no click into the window since the sheet
    // closed.
    for (const QAction *action : std::as_const(documentActions))
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
}

TEST_F(WindowTabsTest, EachTabCommandShowsThatTabsOwnView)
{
    DocumentWindow *window = openWindow(openDocument(twoScenes));
    // Class names are compared in full, namespace included, so a view of a derived class would not
    // pass. The Write tab comes last, when other tabs have been shown, so its row is a real switch
    // too.
    const struct
    {
        const char *command;
        const char *viewClass;
    } cases[] = {
        {"tolvex.showPreviewTab", "tolvex::preview::PreviewView"},
        {"tolvex.showTitlePageTab", "tolvex::TitleTab"},
        {"tolvex.showBreakdownTab", "tolvex::BreakdownView"},
        {"tolvex.showStripboardTab", "tolvex::StripboardView"},
        {"tolvex.showNotesTab", "tolvex::DepartmentNotesView"},
        {"tolvex.showScheduleTab", "tolvex::ScheduleView"},
        {"tolvex.showWriteTab", "tolvex::WriteView"},
    };
    for (const auto &tab : cases) {
        postMenuCommand(QLatin1String(tab.command));
        QWidget *current = window->tabHost()->currentWidget();
        ASSERT_NE(current, nullptr) << tab.command;
        EXPECT_STREQ(current->metaObject()->className(), tab.viewClass) << tab.command;
        EXPECT_TRUE(current->isVisible()) << tab.command;
    }

    // The views show the script's own content.
    postMenuCommand(QStringLiteral("tolvex.showStripboardTab"));
    ASSERT_EQ(shown<StripboardView>(window)->shownStrips().size(), 2u);
    // The second cell is the heading. The scene number that the script writes as #2# is not part
    // of it.
    EXPECT_EQ(StripboardView::cellTexts(shown<StripboardView>(window)->shownStrips()[1])[1], QStringLiteral("EXT. PARK - NIGHT"));
    postMenuCommand(QStringLiteral("tolvex.showTitlePageTab"));
    EXPECT_EQ(shown<TitleTab>(window)->pageView()->page()->titlePage().title, QStringLiteral("Night Shift"));
}

TEST_F(WindowTabsTest, ATabSwitchLeavesTheKeysOutOfEveryFieldTheWriterDidNotClick)
{
    // Regression: the page stack handed the keys, when they were in the script, to the first
    // field of the tab shown, and the Stripboard's filter took what the writer typed next.
    DocumentWindow *window = openWindow(openDocument(twoScenes));
    const char *commands[] = {"tolvex.showStripboardTab", "tolvex.showBreakdownTab", "tolvex.showCastTab",
                              "tolvex.showNotesTab",      "tolvex.showScheduleTab",  "tolvex.showTitlePageTab",
                              "tolvex.showPreviewTab"};
    for (const char *command : commands) {
        postMenuCommand(QStringLiteral("tolvex.showWriteTab"));
        // Every round starts with the keys in the script, because the outcome of a switch depends
        // on where they were before it.
        ASSERT_EQ(QApplication::focusWidget(), window->editor());
        postMenuCommand(QLatin1String(command));
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << command << ": the window's shortcuts need the keys in it";
        EXPECT_TRUE(window->tabHost()->isAncestorOf(focused)) << command << ": the keys go with the tab shown";
        // These are the kinds of widget that would take typed letters as text; a list or button
        // may have the focus. A spin box is tested for separately because it holds the focus
        // itself, on behalf of the line edit inside it.
        const bool field = qobject_cast<QLineEdit *>(focused) || qobject_cast<QTextEdit *>(focused)
            || qobject_cast<QPlainTextEdit *>(focused) || qobject_cast<QAbstractSpinBox *>(focused);
        EXPECT_FALSE(field) << command << " gave the keys to a " << focused->metaObject()->className();
    }

    // The writer's click still puts the keys in the filter.
    postMenuCommand(QStringLiteral("tolvex.showStripboardTab"));
    auto *strips = shown<StripboardView>(window);
    ASSERT_NE(strips, nullptr);
    QTest::mouseClick(strips->filterField(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), strips->filterField());
    // The keys go to whichever widget has the focus, as they would for a writer, not straight to
    // the filter. "park" leaves one of the two strips.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("park"));
    ASSERT_EQ(strips->shownStrips().size(), 1u);
    EXPECT_EQ(strips->shownStrips()[0].breakdown.heading, QStringLiteral("EXT. PARK - NIGHT"));
}

TEST_F(WindowTabsTest, APreviewShownWhileTheScriptChangesFollowsIt)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    postMenuCommand(QStringLiteral("tolvex.showPreviewTab"));
    auto *preview = shown<preview::PreviewView>(window);
    ASSERT_NE(preview, nullptr);
    const qsizetype before = preview->displayedPages().size();

    // Another window (or an action) adds a page break and a scene.
    TolvexDocument value = document->value();
    // A line of === forces a page break in Fountain, and the short scene after it fits on one
    // page, so the count must grow by exactly one.
    value.text += QStringLiteral("\n===\n\nINT. ROOF - DAY\n\nWind.\n");
    document->setValue(value);
    // Brings the derived data up to date now instead of waiting for the delayed rebuild; the
    // preview must have followed by the time this returns.
    window->ensureDerivedCurrent();
    EXPECT_EQ(preview->displayedPages().size(), before + 1);
}

TEST_F(WindowTabsTest, BreakdownCorrectionIsOneUndoStepThatEveryWindowAndTabSees)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *other = openWindow(document);
    // Opened second so that it is the active window, the one that the menu commands below reach.
    // `other` only looks on.
    DocumentWindow *window = openWindow(document);
    postMenuCommand(QStringLiteral("tolvex.showBreakdownTab"));
    auto *breakdown = shown<BreakdownView>(window);
    ASSERT_NE(breakdown, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(breakdown->rows().contains(0));
    ASSERT_EQ(window->derived().breakdownsWithOverrides[0].cast, (QStringList{"ANNA", "BEN"}));

    // Remove ANNA from the first scene's cast with the chip's own button.
    BreakdownRowView *row = breakdown->rows()[0];
    ASSERT_FALSE(row->chipGroups().isEmpty());
    // The first chip group is the cast and its first chip is ANNA, so BEN is left.
    QTest::mouseClick(row->chipGroups()[0]->removeButtons()[0], Qt::LeftButton);

    EXPECT_EQ(document->undoStack()->count(), 1);
    EXPECT_EQ(document->undoStack()->undoText(), QStringLiteral("Correct Breakdown"));
    EXPECT_EQ(window->derived().breakdownsWithOverrides[0].cast, QStringList{"BEN"});
    // The second window was never touched; it has to learn of the correction through the document
    // they share.
    EXPECT_EQ(other->derived().breakdownsWithOverrides[0].cast, QStringList{"BEN"});

    postMenuCommand(QStringLiteral("tolvex.showStripboardTab"));
    auto *strips = shown<StripboardView>(window);
    ASSERT_NE(strips, nullptr);
    EXPECT_EQ(strips->shownStrips()[0].breakdown.cast, QStringList{"BEN"});

    ActionRegistry::instance().action(QLatin1String(StandardCommands::undo))->trigger();
    // Undo has to remove the correction itself. A stored correction that lists both names again
    // would show the same cast but still be there.
    EXPECT_TRUE(document->value().breakdownOverrides.isEmpty());
    EXPECT_EQ(strips->shownStrips()[0].breakdown.cast, (QStringList{"ANNA", "BEN"}));
    EXPECT_EQ(other->derived().breakdownsWithOverrides[0].cast, (QStringList{"ANNA", "BEN"}));
}

TEST_F(WindowTabsTest, EachProductionEditIsOneNamedUndoStepAndUndoReachesTheShownView)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    // Each row gives the tab to show, an edit made there, the name its undo step must carry, and a
    // test that must hold after the edit and fail again once it is undone.
    const struct
    {
        const char *tab;
        std::function<void(DocumentWindow *)> edit;
        const char *actionName;
        std::function<bool(const TolvexDocument &)> edited;
    } cases[] = {
        {"tolvex.showNotesTab",
         [](DocumentWindow *w) {
             QTest::keyClicks(shown<DepartmentNotesView>(w)->editor(), QStringLiteral("Rain"));
             // The field holds typing back so that it makes one step, not one for each key; flush
             // writes what is waiting now, before the steps are counted.
             FieldCommit::flush(shown<DepartmentNotesView>(w)->editor());
         },
         "Edit Department Notes",
         [](const TolvexDocument &v) { return v.departmentNotes.values().contains(QStringLiteral("Rain")); }},
        {"tolvex.showScheduleTab",
         [](DocumentWindow *w) {
             // The default schedule the tab filled in is no step: the writer's move of a scene is.
             QMenu *menu = shown<ScheduleView>(w)->sceneMenu(0, 0);
             ASSERT_NE(menu, nullptr);
             // The submenus are filled when the menu is about to open. The test never opens it on
             // screen, so it sends the signal itself.
             emit menu->aboutToShow();
             for (QMenu *sub : menu->findChildren<QMenu *>()) {
                 for (QAction *action : sub->actions()) {
                     if (action->text() == QStringLiteral("Unscheduled"))
                         action->trigger();
                 }
             }
         },
         "Edit Schedule",
         [](const TolvexDocument &v) {
             return std::any_of(v.schedule.days.cbegin(), v.schedule.days.cend(), [](const ShootDay &day) {
                 // The unscheduled scenes are kept in a day of their own in the same list, so the
                 // move shows as that day holding a scene.
                 return day.isUnscheduledBucket() && !day.sceneRefs.isEmpty();
             });
         }},
        {"tolvex.showBreakdownTab",
         [](DocumentWindow *w) {
             ShotList shots;
             shots.entriesByScene[SceneKey{QStringLiteral("INT. KITCHEN - DAY"), QStringLiteral("1"), 0}] = {Shot{}};
             // Sends the view's own signal without going through its editor, so this row tests
             // only how the window turns the signal into a named step.
             emit shown<BreakdownView>(w)->shotListEdited(shots);
         },
         "Edit Shots", [](const TolvexDocument &v) { return !v.shotList.entriesByScene.isEmpty(); }},
        {"tolvex.showBreakdownTab",
         [](DocumentWindow *w) {
             ConsolidationData data;
             data.locations.groups.append(LocationGroup{});
             emit shown<BreakdownView>(w)->consolidationEdited(data);
         },
         "Group Locations", [](const TolvexDocument &v) { return !v.consolidation.locations.groups.isEmpty(); }},
    };
    for (const auto &edit : cases) {
        // Emptied before the tab is shown, so a step made by merely opening the tab would be
        // counted too and fail the check for exactly one.
        document->undoStack()->clear();
        postMenuCommand(QLatin1String(edit.tab));
        edit.edit(window);
        EXPECT_EQ(document->undoStack()->count(), 1) << edit.actionName;
        EXPECT_EQ(document->undoStack()->undoText(), QLatin1String(edit.actionName));
        EXPECT_TRUE(edit.edited(document->value())) << edit.actionName;
        // Goes back to the bottom of the stack; no trace of the edit may be left in the document.
        while (document->undoStack()->canUndo())
            document->undoStack()->undo();
        EXPECT_FALSE(edit.edited(document->value())) << edit.actionName;
    }
    // Undo reached the notes view shown at the time.
    postMenuCommand(QStringLiteral("tolvex.showNotesTab"));
    EXPECT_TRUE(shown<DepartmentNotesView>(window)->editor()->toPlainText().isEmpty());
}

// Opening the Schedule tab fills in the default schedule, and brings references to a renamed
// numbered scene up to date; neither is work of the user's, so closing asks nothing. A move on
// the tab is, and marks the document edited.
TEST_F(WindowTabsTest, ShowingTheScheduleLeavesAnUnchangedDocumentUnchanged)
{
    Document *fresh = openDocument(twoScenes);
    QPointer<DocumentWindow> window = openWindow(fresh);
    ASSERT_FALSE(fresh->isModified());
    postMenuCommand(QStringLiteral("tolvex.showScheduleTab"));
    ASSERT_NE(shown<ScheduleView>(window), nullptr);
    // The days were put into the document itself and yet it counts as unmodified: filling them in
    // must not go through the undo stack as an edit.
    EXPECT_FALSE(fresh->value().schedule.days.isEmpty()) << "the default schedule is in the document";
    EXPECT_FALSE(fresh->isModified());
    EXPECT_FALSE(window->isWindowModified());
    // The QPointer covers the case that closing deletes the window. A modified document would have
    // asked to be saved, which the next line counts.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompts.saveQuestions, 0);

    // A stored slot whose numbered scene was renamed since.
    TolvexDocument stale = TolvexDocument::fromText(twoScenes);
    ShootDay day;
    day.label = QStringLiteral("Kitchen");
    // The heading is out of date, but the number 1 still belongs to the kitchen scene, so the
    // reference can be matched by number and its heading renewed.
    day.sceneRefs = {SceneKey{QStringLiteral("INT. OLD KITCHEN - DAY"), QStringLiteral("1"), 0}};
    stale.schedule.days = {day};
    Document *saved = openDocument(QString());
    // openDocument only takes text, so the value with the stored day is set afterwards, and the
    // stack has to be emptied and marked clean a second time.
    saved->setValue(stale);
    saved->undoStack()->clear();
    saved->undoStack()->setClean();
    QPointer<DocumentWindow> other = openWindow(saved);
    postMenuCommand(QStringLiteral("tolvex.showScheduleTab"));
    // One day before and one day after: a schedule that already has days is kept, and the default
    // one is not put in its place.
    ASSERT_EQ(saved->value().schedule.days.size(), 1);
    EXPECT_EQ(saved->value().schedule.days[0].sceneRefs[0].heading, QStringLiteral("INT. KITCHEN - DAY"));
    EXPECT_FALSE(saved->isModified());

    ScheduleView *schedule = shown<ScheduleView>(other);
    ASSERT_NE(schedule, nullptr);
    QMenu *menu = schedule->sceneMenu(0, 0);
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    QAction *unschedule = nullptr;
    for (QMenu *sub : menu->findChildren<QMenu *>()) {
        for (QAction *action : sub->actions()) {
            if (action->text() == QStringLiteral("Unscheduled"))
                unschedule = action;
        }
    }
    // If the entry were renamed the loop would find nothing; without this check the test would go
    // on with a null action.
    ASSERT_NE(unschedule, nullptr);
    unschedule->trigger();
    EXPECT_TRUE(saved->isModified()) << "moving a scene is an edit";
}

// The default schedule is made for the writer, not by them: Undo on the tab takes back the
// writer's own last step, the days stay and the tab keeps showing them, and Redo puts the step
// back with the days still there.
TEST_F(WindowTabsTest, UndoOnTheScheduleTabTakesBackTheWritersStepAndKeepsTheDefaultSchedule)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    TolvexDocument noted = document->value();
    noted.departmentNotes[QStringLiteral("props")] = QStringLiteral("A kettle.");
    // This step is made before the schedule exists, so the value that undo goes back to has no
    // days in it. That is the case the rest of the test is about.
    document->setValue(noted, QStringLiteral("Edit Department Notes"));
    ASSERT_EQ(document->undoStack()->count(), 1);
    postMenuCommand(QStringLiteral("tolvex.showScheduleTab"));
    ScheduleView *schedule = shown<ScheduleView>(window);
    ASSERT_NE(schedule, nullptr);
    const QList<ShootDay> made = document->value().schedule.days;
    ASSERT_FALSE(made.isEmpty());
    // The newest step is still the note, so filling in the default schedule put none of its own on
    // top.
    EXPECT_EQ(document->undoStack()->undoText(), QStringLiteral("Edit Department Notes"));

    document->undoStack()->undo();
    EXPECT_TRUE(document->value().departmentNotes.isEmpty()) << "the writer's step is taken back";
    // Undo must not simply put the old value back, because that one had an empty schedule. The
    // days made since have to be carried over.
    EXPECT_EQ(document->value().schedule.days, made);
    // The note was the only step; a hidden one for the schedule would show up here.
    EXPECT_FALSE(document->undoStack()->canUndo());
    // The tab may be rebuilt after an undo, so the view is fetched anew on each try until it shows
    // days and no empty-state text.
    WAIT_FOR_TRUE(shown<ScheduleView>(window) && shown<ScheduleView>(window)->emptyStateTexts().isEmpty(), 30000);

    document->undoStack()->redo();
    EXPECT_FALSE(document->value().departmentNotes.isEmpty());
    EXPECT_EQ(document->value().schedule.days, made);
}

// The tab's cast is the call sheets' cast: an alias folds onto its character, and a part added
// in the Breakdown counts.
TEST_F(WindowTabsTest, TheScheduleTabCallsTheCastTheCallSheetsCall)
{
    Document *document = openDocument(QStringLiteral("INT. HALL - DAY\n\nBOB\nOne.\n\nBOBBY\nTwo.\n\nANNA\nThree.\n"));
    DocumentWindow *window = openWindow(document);
    postMenuCommand(QStringLiteral("tolvex.showScheduleTab"));
    // Rows replaced by a rebuild wait for deferred deletion and would still be found, so they are
    // removed first. When there is not exactly one row, the text returned says how many there
    // were, and the failure message shows it.
    const auto castShown = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QLabel *> labels = shown<ScheduleView>(window)->findChildren<QLabel *>(QStringLiteral("sceneCast"));
        return labels.size() == 1 ? labels[0]->toolTip() : QStringLiteral("<%1 rows>").arg(labels.size());
    };
    // The names are shown in alphabetical order; in the script BOB speaks first.
    EXPECT_EQ(castShown(), QStringLiteral("ANNA, BOB, BOBBY"));

    TolvexDocument value = document->value();
    value.castProfiles[QStringLiteral("BOBBY")].aliasOf = QStringLiteral("BOB");
    // The key is worked out from the window's own breakdown, so the correction below is stored for
    // the very scene on show.
    const SceneKey hall = SceneKey::keysForScenes(window->derived().breakdownsWithOverrides).value(0);
    BreakdownOverrideData dog;
    // A correction holds the whole cast, with BOBBY still under that name. Folding therefore has
    // to apply to corrected casts as well: four names become ANNA, BOB and DOG.
    dog.cast = QStringList{QStringLiteral("ANNA"), QStringLiteral("BOB"), QStringLiteral("BOBBY"), QStringLiteral("DOG")};
    value.breakdownOverrides.insert(hall, dog);
    document->setValue(value);
    window->ensureDerivedCurrent();
    EXPECT_EQ(castShown(), QStringLiteral("ANNA, BOB, DOG"));
    EXPECT_TRUE(shown<ScheduleView>(window)->cardTotalsText(0).endsWith(QStringLiteral("3 cast")));
}

// Typing a shot's description used to put one undo step per key on the document.
TEST_F(WindowTabsTest, TypingAShotDescriptionIsOneUndoStep)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    postMenuCommand(QStringLiteral("tolvex.showBreakdownTab"));
    auto *breakdown = shown<BreakdownView>(window);
    ASSERT_NE(breakdown, nullptr);
    ASSERT_FALSE(breakdown->rows().isEmpty());
    BreakdownRowView *row = breakdown->rows().first();
    row->openShotEditor();
    ShotEditorSheet *sheet = row->shotEditor();
    ASSERT_NE(sheet, nullptr);
    document->undoStack()->clear();
    sheet->appendNewShot();
    // Adding a shot is written at once as a step of its own, unlike typing, so the count starts at
    // one here.
    ASSERT_EQ(document->undoStack()->count(), 1);

    QTest::keyClicks(sheet->rows()[0]->descriptionField, QStringLiteral("Slow push"));
    // Nine keys were typed and the count has not moved: the text waits in the field and is not in
    // the document yet.
    EXPECT_EQ(document->undoStack()->count(), 1);
    // Closing the sheet writes the waiting typing as one step.
    sheet->findChild<QPushButton *>(QStringLiteral("doneButton"))->click();
    ASSERT_EQ(document->undoStack()->count(), 2);
    const auto description = [&] {
        const QList<Shot> shots = document->value().shotList.shotsForScene(row->sceneKey());
        // A scene without shots gets its own text, so that it cannot be mistaken for a shot whose
        // description is empty.
        return shots.isEmpty() ? QStringLiteral("<no shot>") : shots[0].description;
    };
    EXPECT_EQ(description(), QStringLiteral("Slow push"));
    document->undoStack()->undo();
    // One undo takes back the whole description and leaves the shot, which belongs to the step
    // before it.
    EXPECT_EQ(description(), QString());
}

TEST_F(WindowTabsTest, TitlePageEditorOpensFromTheMenuAndTheTabAndWritesOneStep)
{
    Document *document = openDocument(twoScenes);
    DocumentWindow *window = openWindow(document);
    postMenuCommand(QStringLiteral("tolvex.showTitlePageTab"));
    auto *title = shown<TitleTab>(window);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->editButton(), nullptr);
    EXPECT_EQ(title->editButton()->toolTip(), QStringLiteral("Edit Title Page"));

    QTest::mouseClick(title->editButton(), Qt::LeftButton);
    auto *sheet = qobject_cast<preview::TitlePageEditorSheet *>(window->sheets()->current());
    ASSERT_NE(sheet, nullptr);
    // Window modality blocks only the window that the sheet belongs to; other windows can still be
    // used.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // Asking again while the editor is open does not stack a second one.
    ActionRegistry::instance().action(QLatin1String(Commands::editTitlePage))->trigger();
    // A second request must not wait in line either, or another editor would open as soon as this
    // one closed.
    EXPECT_EQ(window->sheets()->pendingCount(), 0);

    auto *field = qobject_cast<QLineEdit *>(sheet->field(QStringLiteral("Title")));
    ASSERT_NE(field, nullptr);
    // With all of the old title selected, typing replaces "Night Shift" instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Day Shift"));
    sheet->updateButton()->click();
    EXPECT_EQ(document->value().titlePage.title, QStringLiteral("Day Shift"));
    EXPECT_EQ(document->undoStack()->count(), 1);
    EXPECT_EQ(shown<TitleTab>(window)->pageView()->page()->titlePage().title, QStringLiteral("Day Shift"));
    // The actions object may learn a little later that the sheet has closed. Until then the
    // request further down would be ignored as a repeat.
    WAIT_FOR_TRUE(!window->titlePageActions()->isEditingTitlePage(), 5000);

    // Closing a sheet does not always hand activation back to its window, and the menu action
    // needs an active document window to act on.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    ActionRegistry::instance().action(QLatin1String(Commands::editTitlePage))->trigger();
    EXPECT_TRUE(window->titlePageActions()->isEditingTitlePage());
}

class RecordingGroup : public WindowActionGroup
{
public:
    RecordingGroup(DocumentWindow *window, QStringList names) : WindowActionGroup(window), names(std::move(names)) {}
    QStringList commands() const override { return names; }
    bool handleCommand(const QString &name) override
    {
        handled << name;
        return true;
    }
    QStringList names;
    QStringList handled;
};

TEST_F(WindowTabsTest, LinkedDocumentRefusesTextAndTitleCommandsButNotTheRest)
{
    DocumentWindow *window = openWindow(openDocument(twoScenes, true));
    const QString before = window->document()->value().text;
    // The commands are given to the window directly, not through menu entries that may be greyed
    // out, so the refusal itself is tested. The unchanged text covers the numbering commands and
    // bold.
    for (const char *command : {"tolvex.addSceneNumbers", "tolvex.removeSceneNumbers", "tolvex.editTitlePage",
                                "tolvex.formatBold", "tolvex.exportFountain", "tolvex.showNotesTab"})
        window->handleCommand(QLatin1String(command));
    EXPECT_EQ(window->document()->value().text, before);   // the numbering commands were refused
    ASSERT_EQ(prompts.exportPanels.size(), 1u);             // the export was not
    EXPECT_EQ(prompts.exportPanels[0].title, QStringLiteral("Export Fountain"));
    EXPECT_FALSE(window->titlePageActions()->isEditingTitlePage());
    // The last command in the list still took effect, so the refusals before it did not stop the
    // window from taking others.
    EXPECT_EQ(window->activeTab(), AppTab::notes);

    // The Title tab has no edit button and ignores clicks on the page.
    postMenuCommand(QStringLiteral("tolvex.showTitlePageTab"));
    auto *title = shown<TitleTab>(window);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->editButton(), nullptr);
    QTest::mouseClick(title->pageView()->page(), Qt::LeftButton, {}, title->pageView()->page()->rect().center());
    EXPECT_EQ(window->sheets()->current(), nullptr);

    // Once the link is gone, the edit button comes back on the shown tab.
    TolvexDocument value = window->document()->value();
    value.importedResources.clear();
    window->document()->setValue(value);
    // The button is asked for through shown again, not through `title`, since the change may have
    // rebuilt the tab.
    EXPECT_NE(shown<TitleTab>(window)->editButton(), nullptr);
}

TEST_F(WindowTabsTest, TabExportsRunTheMenusCommandAndAreDisabledWithoutOne)
{
    DocumentWindow *window = openWindow(openDocument(twoScenes));
    // One spy for each kind of preview, set up before the first export, because a report may come
    // out either as pages or as CSV.
    QSignalSpy pdfs(&ReportPresenter::of(window), &ReportPresenter::reportPreviewShown);
    QSignalSpy csvs(&ReportPresenter::of(window), &ReportPresenter::csvPreviewShown);
    int triggered = 0;
    const auto exportMenuActions = [](QToolButton *button) {
        QList<QAction *> actions;
        for (QAction *action : button->menu()->actions())
            if (action->data().isValid())
                actions << action;
        return actions;
    };

    postMenuCommand(QStringLiteral("tolvex.showBreakdownTab"));
    for (QAction *action : exportMenuActions(shown<BreakdownView>(window)->exportButton())) {
        // The entry's data is the number of a BreakdownExport, which is turned into the name of
        // the command that the menus use.
        const QString command = TabContent::command(BreakdownExport(action->data().toInt()));
        // This holds both ways: an entry is greyed out exactly when the window does not carry out
        // its command.
        EXPECT_EQ(action->isEnabled(), window->carriesOut(command)) << command.toStdString();
        if (action->isEnabled()) {
            action->trigger();
            // The background scan opens its entry sheet rather than a report.
            if (command != QLatin1String(Commands::exportBackgroundScanPDF))
                ++triggered;
        }
    }
    postMenuCommand(QStringLiteral("tolvex.showScheduleTab"));
    for (QAction *action : exportMenuActions(shown<ScheduleView>(window)->exportButton())) {
        if (action->isEnabled()) {
            action->trigger();
            ++triggered;
        }
    }
    // Each enabled tab export reached its report's preview, as its menu command does.
    EXPECT_GE(triggered, 2);
    // There is no wait before this count, so each export must have announced its preview by the
    // time trigger() returned, and only once.
    EXPECT_EQ(pdfs.size() + csvs.size(), triggered);
}

TEST_F(WindowTabsTest, AlertsFallBackToTheirFixedTextsAndTheExportMessageIsCleared)
{
    DocumentWindow *window = openWindow(openDocument(twoScenes));
    // Each kind is shown once with a text and once without. The import calls end with a text and
    // the export calls with none, so the stored messages checked at the end differ: one is kept,
    // the other is empty.
    window->showImportError(std::nullopt);
    window->showImportError(QStringLiteral("The source is gone."));
    window->showExportError(QStringLiteral("Disk full."));
    window->showExportError(std::nullopt);
    EXPECT_EQ(prompts.errors, (QStringList{"Import Error", "Import Error", "Export Error", "Export Error"}));
    // Details are listed in the order of the calls: a call without a text gives the fixed sentence
    // of its kind, and a call with one passes it on unchanged.
    EXPECT_EQ(prompts.errorDetails, (QStringList{"An unknown error occurred.", "The source is gone.", "Disk full.",
                                                 "Export failed."}));
    EXPECT_EQ(window->importError(), QStringLiteral("The source is gone."));
    EXPECT_EQ(window->exportErrorMessage(), std::nullopt);
}

} // namespace
} // namespace tolvex
