// The toolbar after the tab bar: the vitals text and status, the panel switches, the drafts
// button and the quickstart that opens the Reference panel on a first run.
#include "app/shell/app_delegate.h"
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/reference/reference_panel.h"
#include "app/workspace/derived_data.h"
#include "app/window/document_window.h"
#include "app/window/toolbar_items.h"
#include "app/window/vitals_cluster.h"
#include "app_test_support.h"
#include "settled_window.h"
#include "document/tolvex_document.h"
#include "wait_for.h"

#include <QLabel>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

namespace tolvex {
namespace {

// Tests the toolbar from the inside out: first the functions that word the vitals and the heading,
// fed with plain values or with DerivedData rebuilt by hand, then a ScriptVitalsCluster on its
// own, then the toolbar of a full DocumentWindow. Reports for the status button are put together
// from single checks, each either passed or failed and either advisory or not. The stored
// hasSeenQuickstart setting decides whether a new window starts with the Reference panel open, so
// tests that work the switches or measure the layout set it before they open a window. Layout is
// read only after the event loop has had a chance to run.
ScriptCI::Check check(bool ok, bool advisory)
{
    return {QStringLiteral("check"), ok, QString(), advisory};
}

// Taking the vector by value lets callers write the checks as a braced list, which is then moved
// into the report.
ScriptCI::BuildReport reportWith(std::vector<ScriptCI::Check> checks)
{
    ScriptCI::BuildReport report;
    report.checks = std::move(checks);
    return report;
}

// A runtime of nothing but whitespace loses its separator as well, so 3 pages and 2 scenes read
// "~3p · 2 sc" with no gap; other runtimes are trimmed. A scene count of zero is still written
// out.
TEST(VitalsText, JoinsPagesRuntimeAndScenes)
{
    const struct
    {
        int pages;
        QString runtime;
        int scenes;
        QString expected;
    } cases[] = {
        {98, "1h 35m", 42, QString::fromUtf8("~98p \u00B7 1h 35m \u00B7 42 sc")},
        {1, "", 0, QString::fromUtf8("~1p \u00B7 0 sc")},
        {3, " \t ", 2, QString::fromUtf8("~3p \u00B7 2 sc")},
        {3, "\t2 min ", 2, QString::fromUtf8("~3p \u00B7 2 min \u00B7 2 sc")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Vitals::text(c.pages, c.runtime, c.scenes), c.expected) << c.expected.toStdString();
}

// The same forty scenes are paginated with and without a title, so any difference comes from the
// title page alone.
TEST(VitalsText, TheTitlePageNeverCounts)
{
    QString body;
    for (int i = 0; i < 40; ++i)
        body += QStringLiteral("INT. ROOM %1 - DAY\n\nA long line of action that fills the page.\n\n").arg(i);
    TolvexDocument plain;
    plain.text = body;
    DerivedData withoutTitle;
    withoutTitle.rebuild(plain);
    const int bodyPages = Vitals::pageCount(withoutTitle);
    // With a single page the comparison would say little, so the body has to run to two pages or
    // more.
    ASSERT_GE(bodyPages, 2);
    EXPECT_EQ(bodyPages, int(withoutTitle.paginatedPages().size()));

    TolvexDocument titled;
    titled.text = body;
    titled.titlePage.title = QStringLiteral("Rooms");
    DerivedData withTitle;
    withTitle.rebuild(titled);
    EXPECT_EQ(Vitals::pageCount(withTitle), bodyPages);
    // The page list does include the title page: a body of n pages gives n + 1 entries while
    // pageCount stays at n. Code that needs the number of script pages must therefore not use the
    // size of the list.
    EXPECT_EQ(int(withTitle.paginatedPages().size()), bodyPages + 1);

    DerivedData empty;
    empty.rebuild(TolvexDocument{});
    EXPECT_EQ(Vitals::pageCount(empty), 0);
    // A title with no script has a page to print but still counts 0, the same as an empty
    // document.
    TolvexDocument titleOnly;
    titleOnly.titlePage.title = QStringLiteral("Nothing Yet");
    DerivedData onlyTitle;
    onlyTitle.rebuild(titleOnly);
    EXPECT_EQ(Vitals::pageCount(onlyTitle), 0);
}

// In the last row three checks fail, but the middle one is advisory, so the text says 2. A failed
// advisory check next to a passed one still reads as a pass.
TEST(VitalsText, AdvisoryChecksNeverNeedAttention)
{
    const std::pair<ScriptCI::BuildReport, QString> cases[] = {
        {reportWith({}), QString::fromUtf8("Script checks pass \u2014 click for status & what changed")},
        {reportWith({check(true, false), check(false, true)}),
         QString::fromUtf8("Script checks pass \u2014 click for status & what changed")},
        {reportWith({check(false, false), check(false, true), check(false, false)}), "2 check(s) need attention"},
    };
    for (const auto &[report, help] : cases)
        EXPECT_EQ(Vitals::statusHelp(report), help);
}

class VitalsClusterTest : public testing::AppTest
{
};

TEST_F(VitalsClusterTest, StatusButtonOpensAndClosesItsPopover)
{
    ScriptVitalsCluster cluster;
    cluster.show();
    // std::nullopt means that the checks have not run, which differs from a report with no checks
    // in it: that one counts as a pass and gives the popover something to show.
    cluster.setValues(3, "2 min", 4, std::nullopt);
    EXPECT_FALSE(cluster.statusButton()->isVisible()) << "no button before the checks have run";
    // click() also reaches a hidden button, so this shows that the cluster itself refuses to open
    // without a report.
    cluster.statusButton()->click();
    EXPECT_FALSE(cluster.isShowingStatus());

    cluster.setValues(3, "2 min", 4, reportWith({check(false, false)}));
    EXPECT_TRUE(cluster.statusButton()->isVisible());
    EXPECT_EQ(cluster.statusButton()->toolTip(), "1 check(s) need attention");
    cluster.statusButton()->click();
    EXPECT_TRUE(cluster.isShowingStatus());
    cluster.statusButton()->click();
    EXPECT_FALSE(cluster.isShowingStatus()) << "a click while open closes it";
}

// The popover opened only from the small check mark: a click on the figures ("~1p · 9 sc") did
// nothing, though the whole pill reads as one control.
TEST_F(VitalsClusterTest, AClickOnTheFiguresOpensThePopoverToo)
{
    ScriptVitalsCluster cluster;
    cluster.show();
    // The mouse clicks below are meant for a window that is really on screen, so the test waits
    // for it to be exposed; 30000 is the limit in milliseconds, not a fixed delay.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cluster, 30000));
    cluster.setValues(1, QString(), 9, std::nullopt);
    auto *figures = cluster.findChild<QLabel *>(QStringLiteral("vitalsText"));
    ASSERT_NE(figures, nullptr);
    ASSERT_EQ(figures->text(), QStringLiteral("~1p \u00B7 9 sc"));
    QTest::mouseClick(figures, Qt::LeftButton);
    EXPECT_FALSE(cluster.isShowingStatus()) << "nothing to show before the checks have run";

    cluster.setValues(1, QString(), 9, reportWith({}));
    QTest::mouseClick(figures, Qt::LeftButton, {}, figures->rect().center());
    EXPECT_TRUE(cluster.isShowingStatus()) << "a click on the figures opens it";
    // Closed from code first, since a further click on an open popover might close it. The next
    // click goes to the cluster itself, not to the label, 2 px in from its left edge and halfway
    // down.
    cluster.setShowingStatus(false);
    QTest::mouseClick(&cluster, Qt::LeftButton, {}, QPoint(2, cluster.height() / 2));
    EXPECT_TRUE(cluster.isShowingStatus()) << "and so does one on the pill's edge";
}

// The handler records whether the popover was already closed at the moment it ran, which the test
// could not tell by looking afterwards.
TEST_F(VitalsClusterTest, ViewChangesClosesThePopoverBeforeTheSheetOpens)
{
    ScriptVitalsCluster cluster;
    cluster.show();
    bool popoverWasGone = false;
    int opened = 0;
    cluster.setViewChangesHandler([&] {
        ++opened;
        popoverWasGone = !cluster.isShowingStatus();
    });
    cluster.setValues(1, QString(), 1, reportWith({}));
    cluster.setShowingStatus(true);
    auto *button = cluster.popover()->findChild<QAbstractButton *>("viewChanges");
    ASSERT_NE(button, nullptr);
    button->click();
    // Two steps are told apart here: the click closes the popover before it returns, while the
    // handler is called later. Calling it straight away would make opened 1 at this point.
    EXPECT_FALSE(cluster.isShowingStatus());
    EXPECT_EQ(opened, 0) << "the sheet waits for the next turn of the event loop";
    WAIT_FOR_EQ(opened, 1, 5000);
    EXPECT_TRUE(popoverWasGone);
}

// Holds any number of windows, as some tests compare two side by side. A window that a test builds
// without openWindow must be added to the list or deleted by the test itself. As prompts is
// declared before the controller, it outlives it.
class WindowToolbarTest : public testing::AppTest
{
protected:
    // The text is set before the window is built, so the window's first rebuild already sees it;
    // an empty string gives a new, blank script. The undo stack is cleared so that this setup is
    // not left as a step to undo.
    DocumentWindow *openWindow(const QString &text)
    {
        Document *document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = text;
        document->setValue(value);
        document->undoStack()->clear();
        auto *window = new DocumentWindow(document, &controller);
        windows << window;
        window->resize(1200, 700);
        window->show();
        return window;
    }
    // Entries whose window is already gone are null, and deleting them has no effect.
    void TearDown() override
    {
        for (const auto &window : windows)
            delete window.data();
    }

    testing::ScriptedPrompts prompts;
    DocumentController controller{prompts};
    QList<QPointer<DocumentWindow>> windows;
};

// Order matters: showing the panel in the first window writes the setting, and the second window,
// opened after that, reads it. The second one has its panel built all the same, only hidden.
TEST_F(WindowToolbarTest, QuickstartOpensTheReferencePanelUntilItHasBeenSeen)
{
    DocumentWindow *first = openWindow(QString());
    EXPECT_TRUE(first->showReference());
    ASSERT_NE(first->sidePanel(SidePanel::reference), nullptr);
    EXPECT_TRUE(first->sidePanel(SidePanel::reference)->isVisible());
    EXPECT_TRUE(QSettings().value("hasSeenQuickstart").toBool()) << "written by the panel, once shown";

    DocumentWindow *second = openWindow(QString());
    EXPECT_FALSE(second->showReference());
    EXPECT_FALSE(second->sidePanel(SidePanel::reference)->isVisible());
}

TEST_F(WindowToolbarTest, PanelSwitchesInvertTheirPanelsAndWaitForOnesNotBuilt)
{
    QSettings().setValue("hasSeenQuickstart", true);
    DocumentWindow *window = openWindow(QString());
    WindowToolbar *toolbar = WindowToolbar::of(*window);
    ASSERT_NE(toolbar, nullptr);

    QToolButton *reference = toolbar->panelToggle(SidePanel::reference);
    EXPECT_TRUE(reference->isEnabled());
    EXPECT_FALSE(reference->isChecked());
    // Kept from before the first click, so that the check after it can tell showing the existing
    // panel from building a new one.
    QWidget *firstPanel = window->sidePanel(SidePanel::reference);
    reference->click();
    EXPECT_TRUE(window->showReference());
    EXPECT_TRUE(reference->isChecked());
    EXPECT_EQ(window->sidePanel(SidePanel::reference), firstPanel) << "a panel never shown is not made again";
    auto *panel = qobject_cast<ReferencePanel *>(window->sidePanel(SidePanel::reference));
    // The filter serves as a trace of earlier use: if it were still there after hiding and
    // showing, the panel would have kept its state.
    panel->setFilter("bold");
    panel->hideButton()->click();
    EXPECT_FALSE(window->showReference()) << "the panel's own hide button";
    EXPECT_FALSE(reference->isChecked());
    reference->click();
    // Fetched again instead of reusing the old pointer, because showing the panel a second time
    // may have put another object in its place.
    panel = qobject_cast<ReferencePanel *>(window->sidePanel(SidePanel::reference));
    EXPECT_TRUE(panel->filter().isEmpty()) << "shown again, the panel starts over";

    QToolButton *materials = toolbar->panelToggle(SidePanel::materials);
    // The switch follows whether a panel is installed at all: null disables it, and any widget,
    // here a plain label, enables it again without the toolbar being rebuilt.
    window->setSidePanel(SidePanel::materials, nullptr);
    EXPECT_FALSE(materials->isEnabled()) << "no panel to show yet";
    window->setSidePanel(SidePanel::materials, new QLabel("materials"));
    EXPECT_TRUE(materials->isEnabled());
    materials->click();
    EXPECT_TRUE(window->showMaterials());
    EXPECT_TRUE(window->sidePanel(SidePanel::materials)->isVisible());
    materials->click();
    EXPECT_FALSE(window->showMaterials());
}

TEST_F(WindowToolbarTest, VitalsFollowTheScriptAndDraftsWaitForTheirTimeline)
{
    DocumentWindow *window = openWindow(QStringLiteral("INT. KITCHEN - DAY\n\nAnna cooks.\n\nEXT. PARK - NIGHT\n\nBen waits.\n"));
    WindowToolbar *toolbar = WindowToolbar::of(*window);
    const DerivedData &derived = window->derived();
    // Pages and runtime are worded from the window's own derived data, so the test doesn't depend
    // on how they are estimated; the scene count of 2 is fixed by the script above.
    EXPECT_EQ(toolbar->vitals()->text(),
              Vitals::text(Vitals::pageCount(derived), derived.runtimeEstimate, 2));
    EXPECT_TRUE(toolbar->vitals()->text().endsWith("2 sc"));
    EXPECT_TRUE(toolbar->vitals()->statusButton()->isVisibleTo(window)) << "the checks ran with the first rebuild";

    TolvexDocument value = window->document()->value();
    // The text so far ends in one line break, so the leading one here makes the blank line that
    // sets the new heading apart from the action before it.
    value.text += QStringLiteral("\nINT. CAR - NIGHT\n\nDriving.\n");
    window->document()->setValue(value);
    // Brings the derived data up to date now, so the toolbar can be checked without waiting for a
    // later rebuild.
    window->ensureDerivedCurrent();
    EXPECT_TRUE(toolbar->vitals()->text().endsWith("3 sc"));

    EXPECT_TRUE(toolbar->draftsButton()->isEnabled()) << "the window's timeline is installed";
    toolbar->setDraftsHandler(nullptr);
    EXPECT_FALSE(toolbar->draftsButton()->isEnabled()) << "without a handler the button waits";
    int opened = 0;
    // Takes the place of the window's own handler, so the click just counts and doesn't open the
    // timeline.
    toolbar->setDraftsHandler([&] { ++opened; });
    EXPECT_TRUE(toolbar->draftsButton()->isEnabled());
    toolbar->draftsButton()->click();
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace tolvex

namespace tolvex {
namespace {

// A document with no title at all is headed "Untitled".
TEST(WindowHeading, TitleFromTheTitlePageAndCountsBelowIt)
{
    TolvexDocument document;
    document.text = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nHi.\n\nBEN\nHo.\n\nEXT. PARK - DAY\n\nANNA\nBye.\n");
    DerivedData derived;
    derived.rebuild(document);
    EXPECT_EQ(WindowHeading::title(derived), "Untitled");
    // Cues are counted by name, not by speech: ANNA speaks twice and BEN once, which makes 2 and
    // not 3. The two headings name different places, hence 2 location slugs.
    EXPECT_EQ(WindowHeading::subtitle(derived), QString::fromUtf8("2 scenes \u00B7 2 cues \u00B7 2 location slugs"));

    // The title as the title page prints it, on one line: markers and notes go, a two-line title's
    // lines are joined with a space.
    const struct
    {
        QString written;
        QString shown;
    } titles[] = {
        {QStringLiteral("  *Brick* "), QStringLiteral("Brick")},
        {QStringLiteral("_**BRICK & STEEL**_"), QStringLiteral("BRICK & STEEL")},
        {QStringLiteral("Rain [[working title]]"), QStringLiteral("Rain")},
        {QStringLiteral("NIGHT\nFERRY"), QStringLiteral("NIGHT FERRY")},
        {QStringLiteral("5 * 3"), QStringLiteral("5 * 3")},
        {QStringLiteral("**[[tbd]]**"), QStringLiteral("Untitled")},
        {QStringLiteral("* * *"), QStringLiteral("* * *")},
    };
    // Only the title changes from row to row, and rebuild has to follow each change because the
    // heading reads the derived data, not the document. Asterisks that don't wrap any text are
    // kept, as in "5 * 3" and "* * *". When removing notes and markers leaves nothing, as with
    // "**[[tbd]]**", the heading falls back to "Untitled".
    for (const auto &t : titles) {
        document.titlePage.title = t.written;
        derived.rebuild(document);
        EXPECT_EQ(WindowHeading::title(derived), t.shown) << t.written.toStdString();
    }
    // Each count in the singular for one.
    const struct
    {
        QString text;
        const char *subtitle;
    } counts[] = {
        {QStringLiteral("INT. HALL - DAY\n\nEmpty.\n"), "1 scene \u00B7 0 cues \u00B7 1 location slug"},
        {QStringLiteral("INT. HALL - DAY\n\nBOB\nHi.\n"), "1 scene \u00B7 1 cue \u00B7 1 location slug"},
        {QString(), "0 scenes \u00B7 0 cues \u00B7 0 location slugs"},
    };
    // The title left over from the loop above plays no part in the subtitle. Zero takes the
    // plural, so an empty script reads "0 scenes".
    for (const auto &c : counts) {
        document.text = c.text;
        derived.rebuild(document);
        EXPECT_EQ(WindowHeading::subtitle(derived), QString::fromUtf8(c.subtitle)) << c.text.toStdString();
    }
}

// A title page's title over two lines put its line break into the window's title, drawn as a box.
TEST_F(WindowToolbarTest, AMultiLineTitleIsOneLineInTheWindowTitle)
{
    Document *document = controller.newDocument();
    TolvexDocument value = document->value();
    value.text = QStringLiteral("INT. KITCHEN - DAY\n\nAnna cooks.\n");
    value.titlePage.title = QStringLiteral("BRICK & STEEL\nFULL RETIRED");
    document->setValue(value);
    // Built by hand because openWindow takes only a text and no title; adding it to the list
    // leaves the deletion to TearDown.
    windows << new DocumentWindow(document, &controller);
    windows.back()->show();
    ASSERT_TRUE(testing::waitUntilSettled(windows.back()));
    const QString title = windows.back()->windowTitle();
    EXPECT_FALSE(title.contains(u'\n')) << title.toStdString();
    // Only the end is compared, which leaves room for other text in front of the title. The line
    // break has to become a space: dropping it would run STEEL and FULL together.
    EXPECT_TRUE(title.endsWith(QStringLiteral("BRICK & STEEL FULL RETIRED"))) << title.toStdString();
}

/// Lets the toolbar lay itself out again after its buttons changed their shape.
void settle()
{
    // One round may not be enough: handling a layout request can change a button's shape and so
    // post another request, which the next round picks up.
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
}

// The toolbar gave its title a fixed 280 points and the tab bar, the vitals, Drafts and the
// panel switches whatever was left: on a laptop screen the switches went into the "»" menu, and
// below about 1100 px "Comments" did even once the title had given way.
TEST_F(WindowToolbarTest, ToolbarKeepsEveryControlAndCutsTheTitleFirst)
{
    QSettings().setValue("hasSeenQuickstart", true);
    const QString longTitle = QStringLiteral("The Extraordinarily Long and Winding Title of a Screenplay That Never Ends");
    const QString shortScript = QStringLiteral("INT. KITCHEN - DAY\n\nAnna cooks.\n");
    // A feature's length: its vitals read like "~130p · 1h 59m–2h 32m · 160 sc", wide enough that
    // on a 1000 px screen "Comments" fell into the overflow even with the title cut.
    QString featureScript;
    // 160 scenes of six action and speech pairs each make 960 pairs, enough for a three-digit page
    // count and a runtime in hours.
    for (int scene = 1; scene <= 160; ++scene) {
        featureScript += QStringLiteral("INT. ROOM %1 - DAY\n\n").arg(scene);
        for (int line = 0; line < 6; ++line)
            featureScript += QStringLiteral("Anna crosses the room, looks out at the rain and back at the door.\n\n"
                                            "BEN\nWe should go before the light fails and the road floods.\n\n");
    }
    const struct
    {
        QString title;
        QString text;
    } documents[] = {{QStringLiteral("Rain"), shortScript}, {longTitle, shortScript}, {longTitle, featureScript}};
    // firstOpenWidth: a saved document's first window. 990: a window filling a 1000 px screen, less the window manager's borders.
    for (const int width : {1440, AppDelegate::firstOpenWidth, 1000, 990}) {
        SCOPED_TRACE(width);
        for (const auto &[title, text] : documents) {
            SCOPED_TRACE(title.toStdString());
            Document *document = controller.newDocument();
            TolvexDocument value = document->value();
            value.text = text;
            value.titlePage.title = title;
            document->setValue(value);
            auto *window = new DocumentWindow(document, &controller);
            window->resize(width, 700);
            window->show();
            ASSERT_TRUE(testing::waitUntilSettled(window));
            // The toolbar may drop button titles or cut the heading only once it has been laid
            // out, so geometry read sooner could belong to an earlier shape.
            settle();
            QToolBar *bar = window->toolBar();
            WindowToolbar *toolbar = WindowToolbar::of(*window);
            QList<QWidget *> controls{toolbar->vitals(), toolbar->draftsButton()};
            for (SidePanel panel : {SidePanel::reference, SidePanel::materials, SidePanel::comments})
                controls << toolbar->panelToggle(panel);
            // A QToolBar hides the widgets it has no room for, so isVisible finds those in the
            // overflow. The second check finds a control that is shown but sticks out of the bar;
            // geometry() is in the parent's coordinates, so it relies on the controls being direct
            // children of the bar.
            for (QWidget *control : std::as_const(controls)) {
                EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString() << " fell into the overflow";
                EXPECT_TRUE(bar->rect().contains(control->geometry())) << control->objectName().toStdString();
            }
            SCOPED_TRACE(toolbar->vitals()->text().toStdString());
            // Below this width the vitals are free to go compact, and the test accepts either form
            // there.
            if (width >= AppDelegate::firstOpenWidth) {
                EXPECT_FALSE(toolbar->vitals()->isCompact()) << "the runtime is left out only when short of room";
            }
            QLabel *heading = toolbar->heading();
            // The tooltip carries the whole title whether or not the label has had to cut it.
            EXPECT_EQ(heading->toolTip().toStdString(), title.toStdString());
            EXPECT_TRUE(heading->isVisible());
            // The label holds rich text, with the title on its first line. Turning it into plain
            // text and taking that line leaves out both the markup and whatever stands below the
            // title.
            const QString shown = QTextDocumentFragment::fromHtml(heading->text()).toPlainText().section(u'\n', 0, 0);
            // The long title has to end in an ellipsis even at 1440 px, while "Rain" must stay
            // whole even at 990 px.
            if (title == longTitle)
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            else
                EXPECT_EQ(shown.toStdString(), title.toStdString());
            // These windows are not in the fixture's list, so each turn deletes its own. Four
            // widths and three documents make twelve windows, and only one of them is open at a
            // time.
            delete window;
            QApplication::processEvents();
        }
    }
}

} // namespace
} // namespace tolvex

namespace tolvex {
namespace {

// The switches were titles only; narrowed, they kept their titles and pushed one another into
// the overflow menu. Now each wears its icon, and drops its title before anything overflows.
TEST_F(WindowToolbarTest, NarrowWindowShowsThePanelSwitchesAsIconsKeepingTheirNames)
{
    QSettings().setValue("hasSeenQuickstart", true);
    DocumentWindow *window = openWindow(QStringLiteral("INT. KITCHEN - DAY\n\nAnna cooks.\n"));
    WindowToolbar *toolbar = WindowToolbar::of(*window);
    const struct
    {
        SidePanel panel;
        const char *name;
    } toggles[] = {{SidePanel::reference, "Reference"},
                   {SidePanel::materials, "Supporting Materials"},
                   {SidePanel::comments, "Comments"}};
    // One window goes through all three widths. The return to 1440 shows that the titles come back
    // once there is room, not merely that they can be dropped.
    const struct
    {
        int width;
        Qt::ToolButtonStyle expected;
    } widths[] = {{1440, Qt::ToolButtonTextBesideIcon}, {1000, Qt::ToolButtonIconOnly},
                  {1440, Qt::ToolButtonTextBesideIcon}};
    for (const auto &[width, expected] : widths) {
        SCOPED_TRACE(width);
        window->resize(width, 700);
        // The button style changes as a result of the layout, so it can't be read straight after
        // resize.
        settle();
        for (const auto &[panel, name] : toggles) {
            QToolButton *toggle = toolbar->panelToggle(panel);
            EXPECT_EQ(toggle->toolButtonStyle(), expected) << name;
            EXPECT_FALSE(toggle->icon().isNull()) << name;
            // An icon object can be non-null and still have no image to draw, so a 16 px pixmap is
            // asked for as well.
            EXPECT_FALSE(toggle->icon().pixmap(16).isNull()) << name;
            // The title is hidden through the button style, not by clearing the text, so the
            // button keeps its name in both forms.
            EXPECT_EQ(toggle->text(), name) << "read out and named even without its title shown";
            EXPECT_TRUE(toggle->toolTip().contains(QString::fromLatin1(name))) << toggle->toolTip().toStdString();
            EXPECT_TRUE(toggle->isVisible()) << name << " fell into the overflow";
        }
        EXPECT_TRUE(toolbar->draftsButton()->isVisible());
    }
}

} // namespace
} // namespace tolvex
