#include "app/shell/app_delegate.h"

#include "app/dialogs/kept_notices.h"

#include "app/document/autosaver.h"
#include "app/dialogs/dialog_prompts.h"
#include "app/document/document.h"
#include "app/kit/app_theme.h"
#include "app/kit/menu_commands.h"
#include "app/menus/action_registry.h"
#include "app/reader/deep_read_run.h"
#include "app/shell/settings_window.h"
#include "app/shell/start_window.h"
#include "app/window/document_window.h"
#include "app/window/recovered_copies_strip.h"
#include "document/tolvex_document.h"

#include "app_test_support.h"
#include "keys_from_the_window_system.h"
#include "open_document_windows.h"
#include "wait_for.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTextCursor>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>

namespace tolvex {
namespace {

using testing::AppTest;

class LaunchTest : public AppTest
{
protected:
    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    /// The recovery copies a session that ended without saving leaves of untitled documents named
    /// `names`, in a folder of their own that the delegate's store reads.
    void leaveRecoveryCopies(const QStringList &names)
    {
        const QString folder = QDir(scratch.path()).filePath(QStringLiteral("Recovery"));
        {
            DocumentController crashed(prompts);
            crashed.recoveryStore().setFolder(folder);
            for (const QString &name : names) {
                Document *document = crashed.newDocument();
                document->setDisplayName(name);
                document->setTyping(QStringLiteral("INT. ONE - DAY\n\nFirst."));
            }
            crashed.flushAutosaves();
        }
        delegate.controller().recoveryStore().setFolder(folder);
    }

    /// A saved native document at `name` in the scratch folder.
    QString savedDocument(const QString &name)
    {
        const QString path = QDir(scratch.path()).filePath(name);
        TolvexDocument::fromText(QStringLiteral("INT. ROOM - DAY\n")).save(path);
        return path;
    }

    AppDelegate delegate{prompts};
};

TEST_F(LaunchTest, SettlingShowsTheStartWindowByDefaultAndOpensTheGate)
{
    delegate.finishLaunching();
    EXPECT_FALSE(delegate.launchState().launchCompleted);
    // However loaded the machine, the launch settles once; what it shows is looked at then.
    WAIT_FOR_TRUE(delegate.launchState().launchCompleted, 30000);

    ASSERT_NE(delegate.startWindow(), nullptr);
    EXPECT_TRUE(delegate.startWindow()->isVisible());
    EXPECT_EQ(delegate.startWindow()->windowTitle(), QStringLiteral("Start"));
    EXPECT_TRUE(delegate.launchState().launchCompleted);
    EXPECT_TRUE(delegate.controller().documents().isEmpty());
}

// The Start window took the theme it was built with and kept it when Settings changed the theme.
TEST_F(LaunchTest, TheStartWindowFollowsAThemeChange)
{
    ThemeManager &themes = ThemeManager::instance();
    themes.setTheme(AppTheme::warm);
    delegate.showStartWindow();
    ASSERT_NE(delegate.startWindow(), nullptr);
    for (AppTheme theme : {AppTheme::warmDark, AppTheme::warm}) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        themes.setTheme(theme);
        QApplication::processEvents();
        EXPECT_EQ(delegate.startWindow()->palette().color(QPalette::Window),
                  ThemeSurfaces::of(theme, themes.systemPalette()).windowBackground);
    }
    themes.setTheme(AppTheme::system);
}

TEST_F(LaunchTest, WithoutTheStartWindowTheNewestExistingRecentDocumentReopens)
{
    const QString older = savedDocument(QStringLiteral("Older.qndl"));
    const QString deleted = savedDocument(QStringLiteral("Deleted.qndl"));
    delegate.controller().noteNewRecentDocument(older);
    delegate.controller().noteNewRecentDocument(deleted);
    QDir(deleted).removeRecursively();
    QSettings().setValue(QLatin1String(StartWindow::showOnLaunchKey), false);

    delegate.settleLaunch();

    ASSERT_EQ(delegate.controller().documents().size(), 1);
    EXPECT_EQ(delegate.controller().documents()[0]->displayName(), QStringLiteral("Older"));
    EXPECT_EQ(delegate.startWindow(), nullptr);
    ASSERT_EQ(delegate.windowsOf(delegate.controller().documents()[0]).size(), 1);
    EXPECT_EQ(delegate.windowsOf(delegate.controller().documents()[0])[0]->frameAutosaveName(),
              QStringLiteral("Tolvex-Document-") + QFileInfo(older).canonicalFilePath());
}

// Regression: with the Start window turned off, a most recent document that no longer read put up
// an alert as the launch settled, raised by itself, whose OK the writer's first Return or space
// typed ahead pressed before it was read. The Start window comes instead, without a word.
TEST_F(LaunchTest, ARecentDocumentThatNoLongerReadsBringsTheStartWindowWithoutAnAlert)
{
    const QString broken = QDir(scratch.path()).filePath(QStringLiteral("Broken.qndl"));
    ASSERT_TRUE(QDir().mkpath(broken));   // a package with nothing in it
    delegate.controller().noteNewRecentDocument(broken);
    QSettings().setValue(QLatin1String(StartWindow::showOnLaunchKey), false);

    delegate.settleLaunch();

    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    EXPECT_TRUE(delegate.controller().documents().isEmpty());
    ASSERT_NE(delegate.startWindow(), nullptr);
    EXPECT_TRUE(delegate.startWindow()->isVisible());
}

TEST_F(LaunchTest, WithoutTheStartWindowOrAnyRecentDocumentOneUntitledOpens)
{
    QSettings().setValue(QLatin1String(StartWindow::showOnLaunchKey), false);
    delegate.settleLaunch();
    ASSERT_EQ(delegate.controller().documents().size(), 1);
    EXPECT_TRUE(delegate.controller().documents()[0]->isUntitled());
}

TEST_F(LaunchTest, FilesHandedOverAtLaunchReplaceTheStartWindow)
{
    const QString first = writeFile(QStringLiteral("A.fountain"), "INT. ONE - DAY\n");
    const QString broken = writeFile(QStringLiteral("B.fdx"), "<broken");
    const QString native = savedDocument(QStringLiteral("C.qndl"));
    delegate.finishLaunching();

    delegate.open({first, broken, native});
    WAIT_FOR_TRUE(delegate.launchState().launchCompleted && !prompts.errors.isEmpty(), 30000);

    EXPECT_EQ(delegate.controller().documents().size(), 2);
    EXPECT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(delegate.startWindow(), nullptr);
    EXPECT_TRUE(delegate.launchState().fileOpenedAtLaunch);
}

TEST_F(LaunchTest, StartCommandBringsTheOneStartWindowForwardAndADocumentClosesIt)
{
    delegate.finishLaunching();
    postMenuCommand(QLatin1String(Commands::showWelcomeWindow));
    WAIT_FOR_TRUE(delegate.startWindow() != nullptr, 2000);
    QPointer<StartWindow> shown = delegate.startWindow();
    postMenuCommand(QLatin1String(Commands::showWelcomeWindow));
    QTest::qWait(20);
    EXPECT_EQ(delegate.startWindow(), shown.data());

    delegate.controller().newDocument();
    EXPECT_EQ(delegate.startWindow(), nullptr);
}

TEST_F(LaunchTest, StartCommandFromADocumentWindowShowsTheStartWindowThoughTheMenuHandsFocusBack)
{
    delegate.finishLaunching();
    delegate.controller().newDocument();
    DocumentWindow *window = delegate.windowsOf(delegate.controller().documents()[0])[0];
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));

    postMenuCommand(QLatin1String(Commands::showWelcomeWindow));
    // The menu the command came from closes and gives the focus back to its window.
    window->activateWindow();
    WAIT_FOR_TRUE(delegate.startWindow() != nullptr && delegate.startWindow()->isActiveWindow(), 2000);
    QPointer<StartWindow> start = delegate.startWindow();
    QTest::qWait(50);
    EXPECT_TRUE(start && start->isVisible()) << "the Start window stays up";

    // Once it has been key, going back to the document window closes it.
    window->activateWindow();
    WAIT_FOR_TRUE(delegate.startWindow() == nullptr, 2000);
}

TEST_F(LaunchTest, TheStartWindowOffersSettingsAndQuitWithoutADocument)
{
    // Without finishLaunching the delegate does not act on the commands: the test sees them posted.
    delegate.showStartWindow();
    QPointer<StartWindow> start = delegate.startWindow();
    start->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(start, 30000));

    auto *menuBar = start->findChild<QMenuBar *>(QStringLiteral("startMenuBar"));
    ASSERT_NE(menuBar, nullptr);
    QStringList titles;
    for (QAction *menu : menuBar->actions()) {
        for (QAction *item : menu->menu()->actions())
            titles << item->text();
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("Quit")) && titles.contains(QStringLiteral("Settings…")))
            << titles.join(u'|').toStdString();

    QStringList posted;
    QObject guard;
    QObject::connect(&CommandBus::instance(), &CommandBus::posted, &guard,
                     [&](const QString &name) { posted << name; });
    QTest::keyClick(start, Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyClick(start, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(posted, (QStringList{QLatin1String(StandardCommands::settings), QLatin1String(StandardCommands::quit)}));
}

// Settings opened over the Start window left both up; it takes the Start window's place, and
// closing it with no document open brings the Start window back instead of leaving none.
TEST_F(LaunchTest, SettingsTakesTheStartWindowsPlaceAndGivesItBackWhenNothingElseIsOpen)
{
    delegate.finishLaunching();
    delegate.showStartWindow();
    QPointer<StartWindow> start = delegate.startWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(start, 30000));

    postMenuCommand(QLatin1String(StandardCommands::settings));
    QPointer<SettingsWindow> settings = SettingsWindow::shared();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings, 30000));
    WAIT_FOR_TRUE(!start, 2000);
    EXPECT_EQ(delegate.startWindow(), nullptr);

    settings->close();
    ASSERT_NE(delegate.startWindow(), nullptr);
    EXPECT_TRUE(delegate.startWindow()->isVisible());

    // Over a document window, closing Settings goes back to the document alone.
    delegate.controller().newDocument();
    EXPECT_EQ(delegate.startWindow(), nullptr);
    postMenuCommand(QLatin1String(StandardCommands::settings));
    settings = SettingsWindow::shared();
    ASSERT_TRUE(settings);
    settings->close();
    EXPECT_EQ(delegate.startWindow(), nullptr);
}

TEST_F(LaunchTest, ASavedDocumentOpensNoLargerThanTheScreen)
{
    const QString path = savedDocument(QStringLiteral("Tall.qndl"));
    Document *document = delegate.controller().openDocument(path);
    ASSERT_NE(document, nullptr);
    DocumentWindow *window = delegate.windowsOf(document)[0];
    const QRect available = window->screen()->availableGeometry();
    ASSERT_LT(available.height(), 1000) << "the test screen must be smaller than the default frame";
    EXPECT_TRUE(available.contains(window->frameGeometry()))
            << window->frameGeometry().height() << " px high on a screen of " << available.height();
}

TEST_F(LaunchTest, StartWindowNewButtonOpensADocumentAndCloses)
{
    delegate.finishLaunching();
    delegate.showStartWindow();
    auto *newButton = delegate.startWindow()->findChild<QPushButton *>(QStringLiteral("newButton"));
    ASSERT_NE(newButton, nullptr);
    newButton->click();
    EXPECT_EQ(delegate.controller().documents().size(), 1);
    EXPECT_EQ(delegate.startWindow(), nullptr);
}

TEST_F(LaunchTest, CancelledOpenFromTheStartWindowKeepsItOpen)
{
    delegate.showStartWindow();
    delegate.startWindow()->openDocument();
    EXPECT_EQ(prompts.openPanelTitles, QStringList{QStringLiteral("Open")});
    EXPECT_NE(delegate.startWindow(), nullptr);
}

TEST_F(LaunchTest, SampleFromTheStartWindowOpensSampleFeature)
{
    delegate.showStartWindow();
    delegate.startWindow()->openSample();
    ASSERT_EQ(delegate.controller().documents().size(), 1);
    EXPECT_EQ(delegate.controller().documents()[0]->displayName(), QStringLiteral("Sample Feature"));
    EXPECT_EQ(delegate.startWindow(), nullptr);
}

TEST_F(LaunchTest, RecentListShowsTheFirstEightThatStillExistWithoutExtension)
{
    QStringList saved;
    for (int i = 0; i < 12; ++i)
        saved << savedDocument(QStringLiteral("Act %1.qndl").arg(i));
    for (const QString &path : saved)
        delegate.controller().noteNewRecentDocument(path);
    QDir(saved[11]).removeRecursively();   // the newest is gone

    StartWindow window(delegate.controller(), [] {});
    const QStringList listed = window.recentPaths();
    ASSERT_EQ(listed.size(), DocumentController::maximumRecentDocuments - 1);
    EXPECT_EQ(StartWindow::recentTitle(listed.first()), QStringLiteral("Act 10"));
    EXPECT_EQ(window.findChildren<QPushButton *>(QStringLiteral("recentRow")).size(), StartWindow::maximumRecentRows);
}

TEST_F(LaunchTest, NoRecentDocumentsHidesTheRecentSection)
{
    StartWindow window(delegate.controller(), [] {});
    window.show();
    EXPECT_TRUE(window.recentPaths().isEmpty());
    EXPECT_TRUE(window.findChildren<QPushButton *>(QStringLiteral("recentRow")).isEmpty());
}

TEST_F(LaunchTest, ShowOnLaunchSwitchIsStoredAtOnce)
{
    StartWindow window(delegate.controller(), [] {});
    auto *box = window.findChild<QCheckBox *>(QStringLiteral("showOnLaunch"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    box->click();
    EXPECT_FALSE(QSettings().value(QLatin1String(StartWindow::showOnLaunchKey)).toBool());
}

TEST_F(LaunchTest, DroppedFilesAreEachOpened)
{
    const QString first = writeFile(QStringLiteral("One.fountain"), "INT. ONE - DAY\n");
    const QString second = writeFile(QStringLiteral("Two.fountain"), "INT. TWO - DAY\n");
    int actions = 0;
    StartWindow window(delegate.controller(), [&actions] { ++actions; });
    window.openDropped({first, second});
    EXPECT_EQ(delegate.controller().documents().size(), 2);
    EXPECT_EQ(actions, 2);
}

TEST_F(LaunchTest, AnOpenThatOpensNothingKeepsTheStartWindowUp)
{
    // A package that does not read: its open fails with an alert.
    const QString unreadable = writeFile(QStringLiteral("Broken.qndl"), "not a package");
    const QString brokenImport = writeFile(QStringLiteral("Broken.fdx"), "<broken");
    delegate.controller().noteNewRecentDocument(unreadable);
    struct Case
    {
        const char *name;
        std::function<void(StartWindow &)> act;
    };
    const Case cases[] = {
        {"recent row",
         [&](StartWindow &window) {
             auto *row = window.findChild<QPushButton *>(QStringLiteral("recentRow"));
             ASSERT_NE(row, nullptr);
             row->click();
         }},
        {"Open...",
         [&](StartWindow &window) {
             prompts.filesToOpen.push_back({unreadable});
             window.openDocument();
         }},
        {"Import...",
         [&](StartWindow &window) {
             prompts.filesToOpen.push_back({brokenImport});
             window.importScreenplay();
         }},
        {"drop", [&](StartWindow &window) { window.openDropped({unreadable, brokenImport}); }},
    };
    delegate.finishLaunching();
    for (const Case &c : cases) {
        prompts.errors.clear();
        delegate.showStartWindow();
        QPointer<StartWindow> start = delegate.startWindow();
        ASSERT_NE(start, nullptr) << c.name;
        c.act(*start);
        EXPECT_FALSE(prompts.errors.isEmpty()) << c.name;
        EXPECT_TRUE(delegate.controller().documents().isEmpty()) << c.name;
        EXPECT_EQ(delegate.startWindow(), start.data()) << c.name;
        EXPECT_TRUE(start && start->isVisible()) << c.name;
    }
}

TEST_F(LaunchTest, FilesHandedOverThatAllFailBringTheStartWindowBack)
{
    const QString broken = writeFile(QStringLiteral("B.fdx"), "<broken");
    const QString unreadable = writeFile(QStringLiteral("C.qndl"), "not a package");
    delegate.finishLaunching();
    delegate.showStartWindow();

    delegate.open({broken, unreadable});

    // Both are named in the one alert.
    WAIT_FOR_TRUE(!prompts.errors.isEmpty(), 2000);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors[0], QStringLiteral("2 files couldn't be opened."));
    EXPECT_TRUE(prompts.errorDetails[0].startsWith(QStringLiteral("B.fdx — ")));
    EXPECT_TRUE(prompts.errorDetails[0].contains(QStringLiteral("\nC.qndl — ")));
    ASSERT_NE(delegate.startWindow(), nullptr);
    EXPECT_TRUE(delegate.startWindow()->isVisible());
}

TEST_F(LaunchTest, HundredsOfMissingFilesHandedOverGiveOneAlert)
{
    const QString native = savedDocument(QStringLiteral("Kept.qndl"));
    QStringList paths{native};
    for (int i = 0; i < 200; ++i)
        paths << QDir(scratch.path()).filePath(QStringLiteral("gone-%1.%2").arg(i).arg(QLatin1String(i % 2 ? "qndl" : "fountain")));
    delegate.finishLaunching();

    delegate.open(paths);

    EXPECT_EQ(delegate.controller().documents().size(), 1);
    WAIT_FOR_TRUE(!prompts.errors.isEmpty(), 2000);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors[0], QStringLiteral("200 files couldn't be opened."));
    // The list stays short enough to fit on a screen and says how many it left out.
    const QStringList lines = prompts.errorDetails[0].split(u'\n');
    EXPECT_EQ(lines.size(), 13);
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("gone-0.fountain — ")));
    EXPECT_EQ(lines.back(), QStringLiteral("…and 188 more."));
    EXPECT_EQ(prompts.notices, 1) << "told after the one that opened, it takes none of the writer's keys";
}

TEST_F(LaunchTest, ABurstOfLaunchesNamingMissingFilesGivesOneAlert)
{
    // Regression: thirty launches, one missing file each, stacked thirty alerts.
    delegate.finishLaunching();
    for (int i = 0; i < 30; ++i)
        delegate.open({QDir(scratch.path()).filePath(QStringLiteral("gone-%1.fountain").arg(i))});
    WAIT_FOR_TRUE(!prompts.errors.isEmpty(), 2000);
    QTest::qWait(AppDelegate::failureGroupingMilliseconds + 100);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors[0], QStringLiteral("30 files couldn't be opened."));

    // A failure later on, once that alert is told, is told by itself.
    delegate.open({QDir(scratch.path()).filePath(QStringLiteral("late.fountain"))});
    WAIT_FOR_TRUE(prompts.errors.size() == 2, 2000);
    EXPECT_EQ(prompts.errors.size(), 2);
}

TEST_F(LaunchTest, StartWindowShortcutsDoWhatTheirButtonsDo)
{
    delegate.finishLaunching();
    delegate.showStartWindow();
    QPointer<StartWindow> start = delegate.startWindow();
    start->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(start, 30000));

    QTest::keyClick(start, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(start, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(prompts.openPanelTitles, (QStringList{"Open", "Import Screenplay"}));
    EXPECT_EQ(delegate.startWindow(), start.data()) << "both panels were cancelled";

    QTest::keyClick(start, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(delegate.controller().documents().size(), 1);
    EXPECT_EQ(delegate.startWindow(), nullptr);
}

TEST_F(LaunchTest, RecoveredDocumentsAreOfferedAtLaunchAndStayOfferedUntilDecided)
{
    const QString recoveryFolder = QDir(scratch.path()).filePath(QStringLiteral("Recovery"));
    {
        DocumentController crashed(prompts);
        crashed.recoveryStore().setFolder(recoveryFolder);
        crashed.newDocument()->setTyping(QStringLiteral("INT. ONE - DAY\n\nFirst."));
        crashed.newDocument()->setTyping(QStringLiteral("INT. TWO - DAY\n\nSecond."));
        crashed.flushAutosaves();
    }
    delegate.controller().recoveryStore().setFolder(recoveryFolder);
    QSettings().setValue(QLatin1String(StartWindow::showOnLaunchKey), false);
    delegate.finishLaunching();
    delegate.settleLaunch();

    QPointer<StartWindow> start = delegate.startWindow();
    ASSERT_NE(start, nullptr);
    auto *section = start->findChild<QWidget *>(QStringLiteral("recoveredSection"));
    ASSERT_NE(section, nullptr);
    EXPECT_FALSE(section->isHidden());
    ASSERT_EQ(start->findChildren<QWidget *>(QStringLiteral("recoveredRow")).size(), 2);

    // Restoring one opens it; the other is still offered, so the window stays.
    start->findChildren<QPushButton *>(QStringLiteral("restoreButton"))[0]->click();
    ASSERT_EQ(delegate.controller().documents().size(), 1);
    EXPECT_TRUE(delegate.controller().documents()[0]->value().text.startsWith(QStringLiteral("INT. ")));
    ASSERT_EQ(delegate.startWindow(), start.data());
    ASSERT_EQ(start->recoveredDocuments().size(), 1);

    const QString discarded = start->recoveredDocuments()[0].copyPath;
    start->findChildren<QPushButton *>(QStringLiteral("discardButton"))[0]->click();
    EXPECT_FALSE(QFileInfo::exists(discarded));
    EXPECT_TRUE(section->isHidden());
    EXPECT_TRUE(delegate.controller().recoverableDocuments().isEmpty());
}

// Regression: the question before discarding a recovered copy named it only by its name, the
// "Untitled" every copy of an untitled document shares: with two waiting, the writer could not
// tell which script would be lost. It names the script by the opening its row shows.
TEST_F(AppTest, DiscardingARecoveredUntitledCopyAsksAboutTheScriptItHolds)
{
    const QString recoveryFolder = QDir(scratch.path()).filePath(QStringLiteral("Recovery"));
    const QStringList openings{QStringLiteral("INT. LIGHTHOUSE - NIGHT"), QStringLiteral("EXT. FOREST - DAY")};
    {
        DocumentController crashed(prompts);
        crashed.recoveryStore().setFolder(recoveryFolder);
        for (const QString &opening : openings)
            crashed.newDocument()->setTyping(opening + QStringLiteral("\n\nThe lamp turns."));
        crashed.flushAutosaves();
    }
    DialogPrompts dialogs;
    AppDelegate delegate(dialogs);
    delegate.controller().recoveryStore().setFolder(recoveryFolder);
    delegate.finishLaunching();
    delegate.settleLaunch();
    QPointer<StartWindow> start = delegate.startWindow();
    ASSERT_NE(start, nullptr);
    const QList<RecoverableDocument> waiting = start->recoveredDocuments();
    ASSERT_EQ(waiting.size(), 2);

    // The writer reads each row's question and keeps the copy.
    QStringList asked;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&asked] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        asked << box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    reader.start(5);
    const QList<QPushButton *> discards = start->findChildren<QPushButton *>(QStringLiteral("discardButton"));
    ASSERT_EQ(discards.size(), 2);
    for (QPushButton *discard : discards)
        discard->click();
    reader.stop();

    ASSERT_EQ(asked.size(), 2);
    for (qsizetype row = 0; row < 2; ++row) {
        SCOPED_TRACE(asked[row].toStdString());
        const QString held = waiting[row].opening;
        const QString other = waiting[1 - row].opening;
        ASSERT_TRUE(openings.contains(held));
        EXPECT_TRUE(asked[row].contains(held)) << "the question does not say which script goes";
        EXPECT_FALSE(asked[row].contains(other));
    }
    EXPECT_EQ(start->recoveredDocuments().size(), 2) << "a copy went without the writer's yes";
    EXPECT_EQ(QDir(recoveryFolder).entryList(QDir::Files).size(), 2);
}

// Regression: opening a file (at a launch naming it, or from another program) whose recovery copy
// an ended session left asks whether to restore it, and that question came up with "Open Saved
// File" in focus: the space of a writer typing ahead pressed it unseen, as a Return did, the file
// opened as last saved and the letters before went nowhere. No key typed answers the question
// before the writer reaches an answer.
TEST_F(AppTest, TheQuestionOfARecoveredCopyTakesNoKeyTypedAhead)
{
    const QString path = QDir(scratch.path()).filePath(QStringLiteral("Film.qndl"));
    TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n")).save(path);
    // A session that typed "Rain." and ended before saving it.
    const auto leaveCopy = [&] {
        DocumentController ended(prompts);
        Document *document = ended.openDocument(path);
        ASSERT_NE(document, nullptr);
        document->setTyping(document->value().text + QStringLiteral("Rain."));
        ended.flushAutosaves();
    };
    const struct
    {
        const char *label;
        std::function<void()> type;
    } keys[] = {
        {"a word and a space", [] { testing::typeWhileBusy(QStringLiteral("rain ")); }},
        {"Return", [] { testing::pressWhileBusy(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }},
        {"Enter", [] { testing::pressWhileBusy(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")); }},
    };
    for (const auto &typed : keys) {
        SCOPED_TRACE(typed.label);
        leaveCopy();
        DialogPrompts dialogs;
        DocumentController next(dialogs);
        // The keys come as the question does, and are taken in while it waits; then the writer,
        // having read it, restores the copy.
        bool keysTyped = false;
        bool restored = false;
        QTimer writer;
        QObject::connect(&writer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->isActiveWindow() || restored)
                return;
            if (!keysTyped) {
                keysTyped = true;
                typed.type();
                return;
            }
            if (QWindowSystemInterface::windowSystemEventsQueued() > 0)
                return;
            for (QAbstractButton *button : box->buttons()) {
                if (button->text().remove(u'&') == QLatin1String("Restore Changes")) {
                    restored = true;
                    button->click();
                }
            }
        });
        writer.start(5);
        Document *document = next.openDocument(path);
        writer.stop();

        EXPECT_TRUE(keysTyped);
        EXPECT_TRUE(restored) << "a key typed ahead answered the question";
        ASSERT_NE(document, nullptr);
        EXPECT_TRUE(document->value().text.endsWith(QStringLiteral("Rain."))) << document->value().text.toStdString();
        // Its copy goes with it, for the next row's own.
        next.closeUnasked(document);
    }
}

// Regression: keys typed while the question about a file's newer recovery copy waited went to the
// question, which took none of them as an answer, and so into no script at all: a launch naming
// the file lost the first words typed for it. They are held and, once the question is answered,
// typed into the script the answer opened, or into the one the writer was typing in as the
// question came; one Undo takes them out again, as it takes out typing.
TEST_F(AppTest, KeysTypedWhileTheRecoveryQuestionWaitsReachTheScript)
{
    const QString saved = QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n");
    const QString unsaved = saved + QStringLiteral("Rain.\n");
    const QString other = QStringLiteral("EXT. HILL - DAY\n\nWind.\n");
    const QString typed = QStringLiteral("Boats rock\n");
    const struct
    {
        const char *name;
        bool restore;
        bool byKeys;            ///< answered with Alt and the answer's first letter, else clicked
        bool typingElsewhere;   ///< the writer was typing in another script as the question came
        /// The keys reach Tolvex for that script's window, which had the keyboard as they were
        /// typed: the question came up, but the keyboard had not gone over to it yet.
        bool forTheWindowBelow = false;
    } cases[] = {
        {"restored with a click", true, false, false},
        {"opened as saved with a click", false, false, false},
        {"restored with Alt+R", true, true, false},
        {"opened as saved with Alt+O", false, true, false},
        {"typing in another script, restored", true, false, true},
        {"typing in another script, keys for its window", false, false, true, true},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(scratch.path()).filePath(QStringLiteral("Film-%1.qndl").arg(++round));
        TolvexDocument::fromText(saved).save(path);
        const QString copyPath = testing::writeNewerRecoveryCopy(path, TolvexDocument::fromText(unsaved));
        DialogPrompts dialogs;
        AppDelegate launched(dialogs);
        launched.controller().recoveryStore().setFolder(QDir(scratch.path()).filePath(QStringLiteral("Recovery")));
        launched.controller().recoveryStore().remember(copyPath);
        launched.finishLaunching();
        Document *elsewhere = nullptr;
        QWindow *keyboardWith = nullptr;
        if (c.typingElsewhere) {
            const QString otherPath = QDir(scratch.path()).filePath(QStringLiteral("Other-%1.qndl").arg(round));
            TolvexDocument::fromText(other).save(otherPath);
            launched.open({otherPath});
            ASSERT_EQ(launched.controller().documents().size(), 1);
            elsewhere = launched.controller().documents()[0];
            DocumentWindow *window = launched.windowsOf(elsewhere).value(0);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
            window->editor()->moveCursor(QTextCursor::End);
            if (c.forTheWindowBelow)
                keyboardWith = window->windowHandle();
        }

        // The keys come as the question does; the writer, having read it, answers.
        bool keysTyped = false;
        bool answered = false;
        QTimer writer;
        QObject::connect(&writer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->isActiveWindow() || answered)
                return;
            if (!keysTyped) {
                keysTyped = true;
                testing::typeWhileBusy(QStringLiteral("Boats rock"), keyboardWith);
                testing::pressWhileBusy(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), keyboardWith);
                return;
            }
            if (QWindowSystemInterface::windowSystemEventsQueued() > 0)
                return;
            answered = true;
            if (c.byKeys) {
                testing::pressWhileBusy(c.restore ? Qt::Key_R : Qt::Key_O, Qt::AltModifier);
                return;
            }
            const QString label = c.restore ? QStringLiteral("Restore Changes") : QStringLiteral("Open Saved File");
            for (QAbstractButton *button : box->buttons()) {
                if (button->text().remove(u'&') == label)
                    button->click();
            }
        });
        writer.start(5);
        launched.open({path});
        writer.stop();

        ASSERT_TRUE(keysTyped && answered);
        Document *opened = nullptr;
        for (Document *document : launched.controller().documents()) {
            if (document != elsewhere)
                opened = document;
        }
        ASSERT_NE(opened, nullptr);
        const QString chosen = c.restore ? unsaved : saved;
        Document *typedInto = c.typingElsewhere ? elsewhere : opened;
        const QString before = c.typingElsewhere ? other : chosen;
        // Typed once the window that came up has the keyboard.
        static_cast<void>(QTest::qWaitFor([&] { return typedInto->value().text.contains(typed); }, 10000));
        const QString text = typedInto->value().text;
        const qsizetype at = text.indexOf(typed);
        ASSERT_GE(at, 0) << "the keys typed reached no script: " << text.toStdString();
        EXPECT_EQ(QString(text).remove(at, typed.size()), before) << text.toStdString();
        if (c.typingElsewhere)
            EXPECT_EQ(opened->value().text, chosen) << "the keys went into the script they were not meant for";
        typedInto->undoStack()->undo();
        EXPECT_EQ(typedInto->value().text, before) << "one Undo takes out what was typed";
        testing::deleteOpenDocumentWindows();
    }
}

// Regression: a notice kept from the last session came up as the launch settled while the
// question about a file's newer recovery copy waited for its answer: it stood over the question,
// hiding what it asked, and over no window of the script. It is shown once the question is
// answered, when the script's window is there; the launch still settles meanwhile.
TEST_F(LaunchTest, ANoticeKeptFromTheLastSessionWaitsForTheRecoveryQuestion)
{
    const QString path = savedDocument(QStringLiteral("Film.qndl"));
    const QString copyPath =
        testing::writeNewerRecoveryCopy(path, TolvexDocument::fromText(QStringLiteral("INT. ROOM - DAY\n\nRain.\n")));
    delegate.controller().recoveryStore().setFolder(QDir(scratch.path()).filePath(QStringLiteral("Recovery")));
    delegate.controller().recoveryStore().remember(copyPath);
    KeptNotices::keep({Notice{QStringLiteral("Could not read Old.fountain"), QString()}});
    delegate.finishLaunching();
    int noticesWhileAsking = -1;
    prompts.whileAsking = [&] {
        // The launch settles while the question waits.
        WAIT_FOR_TRUE(delegate.launchState().launchCompleted, 30000);
        QApplication::processEvents();
        noticesWhileAsking = prompts.notices;
    };
    prompts.answers = {false};   // Open Saved File
    delegate.open({path});
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(noticesWhileAsking, 0) << "a notice stood over the question";
    ASSERT_EQ(delegate.controller().documents().size(), 1);
    EXPECT_FALSE(delegate.windowsOf(delegate.controller().documents()[0]).isEmpty());
    WAIT_FOR_EQ(prompts.notices, 1, 30000);
}

// Regression: with recovery copies waiting, a launch that opened a file raised the Start window
// over the document as the launch settled, and took the keyboard: the words typed after it went
// to no document, and each space pressed its New, opening empty Untitled windows. The document's
// window keeps the keys; the copies are offered in it, and listed when the writer asks.
TEST_F(LaunchTest, ALaunchThatOpensAFileKeepsTheKeysWhileRecoveredCopiesWait)
{
    leaveRecoveryCopies({QStringLiteral("Pilot"), QStringLiteral("Finale")});
    const QString path = writeFile(QStringLiteral("Big.fountain"), "INT. DOCK - NIGHT\n\nWaves.\n");
    delegate.finishLaunching();
    delegate.open({path});
    ASSERT_EQ(delegate.controller().documents().size(), 1);
    Document *document = delegate.controller().documents()[0];
    QPointer<DocumentWindow> window = delegate.windowsOf(document).value(0);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    window->editor()->moveCursor(QTextCursor::End);

    const QString before = QStringLiteral("Rain");
    testing::typeWhileBusy(before);
    WAIT_FOR_TRUE(delegate.launchState().launchCompleted && document->value().text.endsWith(before), 30000);
    const QString after = QStringLiteral(" falls on the dock all night");
    testing::typeWhileBusy(after);
    WAIT_FOR_TRUE(document->value().text.endsWith(after) || delegate.controller().documents().size() > 1, 5000);
    QApplication::processEvents();

    EXPECT_TRUE(document->value().text.endsWith(QStringLiteral("Waves.\n") + before + after))
        << document->value().text.toStdString();
    EXPECT_EQ(delegate.controller().documents().size(), 1) << "a key pressed a button in a window raised unasked";
    EXPECT_EQ(QApplication::activeWindow(), window.data());
    EXPECT_TRUE(!delegate.startWindow() || !delegate.startWindow()->isVisible());

    RecoveredCopiesStrip *strip = RecoveredCopiesStrip::of(*window);
    ASSERT_NE(strip, nullptr) << "the copies are offered nowhere";
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(strip->text().contains(QLatin1String("2 documents"))) << strip->text().toStdString();
    strip->showButton()->click();
    ASSERT_NE(delegate.startWindow(), nullptr);
    EXPECT_TRUE(delegate.startWindow()->isVisible());
    EXPECT_EQ(delegate.startWindow()->findChildren<QWidget *>(QStringLiteral("recoveredRow")).size(), 2);
    EXPECT_FALSE(strip->isVisible());
}

// The Start window a launch raises by itself takes no key as a press of a button: a space or a
// Return typed as it comes up opens nothing, and the keyboard still reaches its buttons.
TEST_F(LaunchTest, NoKeyTypedAsTheStartWindowComesUpPressesItsButtons)
{
    leaveRecoveryCopies({QStringLiteral("Pilot")});
    delegate.finishLaunching();
    WAIT_FOR_TRUE(delegate.startWindow() && delegate.startWindow()->isActiveWindow(), 30000);
    QPointer<StartWindow> start = delegate.startWindow();

    testing::typeWhileBusy(QStringLiteral("  "));
    testing::pressWhileBusy(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    testing::pressWhileBusy(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    // Its shortcuts still work: Ctrl+O asks for a document (the panel is cancelled).
    testing::pressWhileBusy(Qt::Key_O, Qt::ControlModifier);
    WAIT_FOR_TRUE(!prompts.openPanelTitles.isEmpty(), 5000);
    EXPECT_TRUE(delegate.controller().documents().isEmpty()) << "a key typed unasked pressed a button";
    EXPECT_EQ(delegate.startWindow(), start.data());
}

// Regression: a Start window shown while the window's thread was busy drew its recovered rows
// as overlapping slivers until the thread came back: the list is laid out before it is drawn.
TEST_F(LaunchTest, TheRecoveredListIsLaidOutBeforeItIsFirstDrawn)
{
    leaveRecoveryCopies({QStringLiteral("Pilot"), QStringLiteral("Finale"), QStringLiteral("Coda")});
    delegate.showStartWindow();
    StartWindow *start = delegate.startWindow();
    ASSERT_NE(start, nullptr);
    // Nothing more runs before the first paint, as when a long load holds the thread.
    const QList<QWidget *> rows = start->findChildren<QWidget *>(QStringLiteral("recoveredRow"));
    ASSERT_EQ(rows.size(), 3);
    int below = -1;
    for (QWidget *row : rows) {
        SCOPED_TRACE(row->property("copyPath").toString().toStdString());
        EXPECT_GE(row->width(), row->minimumSizeHint().width()) << "drawn as a sliver";
        for (QLabel *label : row->findChildren<QLabel *>()) {
            EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
            EXPECT_GE(label->height(), label->minimumSizeHint().height()) << label->text().toStdString();
        }
        for (QPushButton *button : row->findChildren<QPushButton *>())
            EXPECT_TRUE(QRect(QPoint(0, 0), row->size()).contains(button->geometry())) << "cut by the row's edge";
        const QRect shown(row->mapTo(start, QPoint(0, 0)), row->size());
        EXPECT_GT(shown.top(), below) << "drawn over the row before it";
        below = shown.bottom();
    }
}

// The Start window is narrow: a recovered document's name and the time of its copy are shown
// whole, beside the buttons, however long the name.
TEST_F(LaunchTest, ARecoveredDocumentsNameAndTimeAreShownWhole)
{
    leaveRecoveryCopies({QStringLiteral("Pilot"), QStringLiteral("The Long Night of the Harbour Pilots (Fountain Imported)")});
    delegate.finishLaunching();
    delegate.settleLaunch();
    QPointer<StartWindow> start = delegate.startWindow();
    ASSERT_NE(start, nullptr);
    start->show();
    QApplication::processEvents();
    const QList<QWidget *> rows = start->findChildren<QWidget *>(QStringLiteral("recoveredRow"));
    ASSERT_EQ(rows.size(), 2);
    for (QWidget *row : rows) {
        QStringList shown;
        for (QLabel *label : row->findChildren<QLabel *>()) {
            SCOPED_TRACE(label->text().toStdString());
            shown << label->text();
            if (label->wordWrap())
                EXPECT_LE(label->heightForWidth(label->width()), label->height());
            else
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
            EXPECT_LE(label->mapTo(row, QPoint(label->width(), 0)).x(),
                      row->findChild<QPushButton *>(QStringLiteral("restoreButton"))->x());
        }
        const QString time = QLocale().toString(start->recoveredDocuments().front().savedAt.toLocalTime(),
                                                QLocale::ShortFormat);
        EXPECT_TRUE(shown.join(u' ').contains(time.left(6))) << shown.join(u'|').toStdString();
    }
}

// Regression: the row of a recovered package that another program renamed or moved since the
// document was opened showed the name the package no longer had, while Restore opened it under
// its new one. The row names the package as it is named now, found off the window's thread.
TEST_F(LaunchTest, ARecoveredPackageRenamedSinceItWasOpenedIsListedUnderItsNewName)
{
    enum class Moved { beforeTheCopy, afterTheCopy };
    const struct
    {
        const char *label;
        const char *opened;
        const char *movedTo;
        Moved moved;
    } cases[] = {
        {"renamed, then copied", "Harbour.qndl", "Harbour Final.qndl", Moved::beforeTheCopy},
        {"copied, then renamed", "Pilot.qndl", "Pilot v2.qndl", Moved::afterTheCopy},
        {"copied, then moved into another folder and renamed", "Coda.qndl", "Archive/Coda (old).qndl",
         Moved::afterTheCopy},
    };
    {
        DocumentController crashed(prompts);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.label);
            const QString path = savedDocument(QString::fromUtf8(c.opened));
            const QString moved = QDir(scratch.path()).filePath(QString::fromUtf8(c.movedTo));
            Document *document = crashed.openDocument(path);
            ASSERT_NE(document, nullptr);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(moved).path()));
            if (c.moved == Moved::beforeTheCopy) {
                ASSERT_TRUE(QDir().rename(path, moved));
            }
            document->setTyping(QStringLiteral("INT. ROOM - DAY\n\nRain."));
            crashed.flushAutosaves();
            if (c.moved == Moved::afterTheCopy) {
                ASSERT_TRUE(QDir().rename(path, moved));
            }
        }
    }
    delegate.showStartWindow();
    QPointer<StartWindow> start = delegate.startWindow();
    ASSERT_NE(start, nullptr);
    const auto rowNames = [&] {
        QStringList names;
        for (QWidget *row : start->findChildren<QWidget *>(QStringLiteral("recoveredRow")))
            names << row->findChild<QLabel *>(QStringLiteral("recoveredName"))->text();
        names.sort();
        return names;
    };
    QStringList expected;
    for (const auto &c : cases)
        expected << QFileInfo(QString::fromUtf8(c.movedTo)).completeBaseName();
    expected.sort();
    WAIT_FOR_TRUE(rowNames() == expected, 30000);
    EXPECT_EQ(rowNames(), expected);

    // Restore opens the package where it went, under the name the row gave.
    const QList<QWidget *> rows = start->findChildren<QWidget *>(QStringLiteral("recoveredRow"));
    ASSERT_FALSE(rows.isEmpty());
    const QString shown = rows.front()->findChild<QLabel *>(QStringLiteral("recoveredName"))->text();
    rows.front()->findChild<QPushButton *>(QStringLiteral("restoreButton"))->click();
    WAIT_FOR_TRUE(delegate.controller().documents().size() == 1, 30000);
    EXPECT_EQ(delegate.controller().documents().front()->displayName(), shown);
}

// Regression: twenty-two recovered untitled documents were listed as twenty-two rows of
// "Untitled" with a time to the second: nothing told which script a row would restore. Each row
// names its script by its first scene heading, or by its first line when it has none, and
// Restore opens that script.
TEST_F(LaunchTest, EachRecoveredUntitledDocumentSaysWhichScriptItHolds)
{
    const QString folder = QDir(scratch.path()).filePath(QStringLiteral("Recovery"));
    QStringList openings;
    {
        DocumentController crashed(prompts);
        crashed.recoveryStore().setFolder(folder);
        for (int n = 1; n <= 22; ++n) {
            Document *document = crashed.newDocument();
            if (n % 2 == 0) {
                document->setTyping(QStringLiteral("FADE IN:\n\nINT. ROOM %1 - DAY\n\nRain.").arg(n));
                openings << QStringLiteral("INT. ROOM %1 - DAY").arg(n);
            } else {
                document->setTyping(QStringLiteral("\n  Notes for draft %1\nMore.").arg(n));
                openings << QStringLiteral("Notes for draft %1").arg(n);
            }
        }
        crashed.flushAutosaves();
    }
    delegate.controller().recoveryStore().setFolder(folder);
    delegate.finishLaunching();
    delegate.settleLaunch();
    QPointer<StartWindow> start = delegate.startWindow();
    ASSERT_NE(start, nullptr);
    start->show();
    QApplication::processEvents();

    const QList<QWidget *> rows = start->findChildren<QWidget *>(QStringLiteral("recoveredRow"));
    ASSERT_EQ(rows.size(), 22);
    QStringList shown;
    QPushButton *restoreFifth = nullptr;
    for (QWidget *row : rows) {
        EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("recoveredName"))->text(), QStringLiteral("Untitled"));
        auto *opening = row->findChild<QLabel *>(QStringLiteral("recoveredOpening"));
        ASSERT_NE(opening, nullptr);
        EXPECT_FALSE(opening->isHidden());
        shown << opening->text();
        if (opening->text() == QLatin1String("Notes for draft 5"))
            restoreFifth = row->findChild<QPushButton *>(QStringLiteral("restoreButton"));
    }
    shown.sort();
    openings.sort();
    EXPECT_EQ(shown, openings);

    ASSERT_NE(restoreFifth, nullptr);
    restoreFifth->click();
    ASSERT_EQ(delegate.controller().documents().size(), 1);
    EXPECT_EQ(delegate.controller().documents()[0]->value().text, QStringLiteral("\n  Notes for draft 5\nMore."));
}

// With some twenty-five recovery copies the Start window showed none of them and squashed the
// recent documents: its rows had no height left in a window of fixed size. Every row keeps its
// height and can be scrolled to, whole, inside the window.
TEST_F(LaunchTest, ManyRecoveredDocumentsAreListedWholeAndScrollWithTheRecentOnes)
{
    QStringList drafts;
    for (int n = 0; n < 25; ++n)
        drafts << QStringLiteral("Draft %1").arg(n + 1);
    leaveRecoveryCopies(drafts);
    for (int n = 0; n < 8; ++n)
        delegate.controller().noteNewRecentDocument(savedDocument(QStringLiteral("Act %1.qndl").arg(n)));
    delegate.finishLaunching();
    delegate.settleLaunch();
    QPointer<StartWindow> start = delegate.startWindow();
    ASSERT_NE(start, nullptr);
    start->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(start, 30000));
    QApplication::processEvents();
    QApplication::processEvents();

    QList<QWidget *> rows = start->findChildren<QWidget *>(QStringLiteral("recoveredRow"));
    ASSERT_EQ(rows.size(), 25);
    const QList<QPushButton *> recent = start->findChildren<QPushButton *>(QStringLiteral("recentRow"));
    ASSERT_EQ(recent.size(), StartWindow::maximumRecentRows);
    rows += QList<QWidget *>(recent.begin(), recent.end());
    const QRect window = start->rect();
    for (int index = 0; index < rows.size(); ++index) {
        QWidget *row = rows[index];
        SCOPED_TRACE(row->objectName().toStdString() + " " + std::to_string(index));
        EXPECT_GE(row->height(), row->minimumSizeHint().height()) << "squashed";
        // Scrolled to, the row lies whole within the window.
        for (QWidget *up = row->parentWidget(); up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                area->ensureWidgetVisible(row, 0, 0);
                break;
            }
        }
        QApplication::processEvents();
        const QRect shown(row->mapTo(start.data(), QPoint(0, 0)), row->size());
        EXPECT_TRUE(row->isVisible());
        EXPECT_TRUE(window.contains(shown)) << "at " << shown.y() << ", " << shown.height() << " high";
        QWidget *viewport = row->parentWidget();
        while (viewport && !qobject_cast<QScrollArea *>(viewport->parentWidget()))
            viewport = viewport->parentWidget();
        if (viewport) {
            const QRect inView(row->mapTo(viewport, QPoint(0, 0)), row->size());
            EXPECT_TRUE(viewport->rect().contains(inView)) << "cut by the list's edge";
        }
    }
    // The buttons and the switch keep their places.
    EXPECT_TRUE(window.contains(start->findChild<QCheckBox *>(QStringLiteral("showOnLaunch"))->geometry()));
}

// A file given at launch whose recovery copy is newer asks first; the Start window came up
// meanwhile (the launch settles while the question is up) offering that same copy, and after
// Restore Changes it stayed beside the restored window. The copy taken up is no longer offered,
// and the Start window goes as it does for any document opened at launch.
TEST_F(LaunchTest, RestoringFromTheQuestionOfAFileGivenAtLaunchClosesTheStartWindow)
{
    const QString path = savedDocument(QStringLiteral("Harbour.qndl"));
    TolvexDocument unsaved = TolvexDocument::open(path);
    unsaved.text += QStringLiteral("\nMARA\nCold out.\n");
    const QString copyPath = testing::writeNewerRecoveryCopy(path, unsaved);
    delegate.controller().recoveryStore().setFolder(QDir(scratch.path()).filePath(QStringLiteral("Recovery")));
    delegate.controller().recoveryStore().remember(copyPath);

    prompts.answers = {true};
    prompts.whileAsking = [this] {
        EXPECT_TRUE(QTest::qWaitFor([this] { return delegate.launchState().launchCompleted; }, 30000));
    };
    delegate.finishLaunching();
    delegate.open({path});
    ASSERT_EQ(prompts.questions.size(), 1u);
    ASSERT_EQ(delegate.controller().documents().size(), 1);
    EXPECT_EQ(delegate.controller().documents()[0]->value().text, unsaved.text);
    QApplication::processEvents();
    EXPECT_TRUE(delegate.startWindow() == nullptr || !delegate.startWindow()->isVisible())
        << "the Start window stayed beside the restored document";
}

// Quitting closes the documents, and their windows with them; each keeps its size for next time.
TEST_F(LaunchTest, AReopenedDocumentOpensAtTheSizeItHadWhenTheApplicationQuit)
{
    const QString path = savedDocument(QStringLiteral("Sized.qndl"));
    delegate.finishLaunching();
    delegate.open({path});
    ASSERT_EQ(delegate.controller().documents().size(), 1);
    QList<DocumentWindow *> windows = delegate.windowsOf(delegate.controller().documents()[0]);
    ASSERT_EQ(windows.size(), 1);
    windows[0]->resize(700, 480);
    QApplication::processEvents();
    const QSize chosen = windows[0]->size();   // as far as the window's minimum allows
    ASSERT_EQ(chosen.height(), 480);
    ASSERT_TRUE(delegate.quit());
    QApplication::processEvents();
    ASSERT_TRUE(delegate.controller().documents().isEmpty());

    delegate.open({path});
    ASSERT_EQ(delegate.controller().documents().size(), 1);
    windows = delegate.windowsOf(delegate.controller().documents()[0]);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->size(), chosen);
}

// A deep read is paid for when sent: quitting while one runs asks first, and staying keeps all open.
TEST_F(LaunchTest, QuittingWhileADeepReadRunsAsksBeforeLosingItsAnswer)
{
    const QString path = savedDocument(QStringLiteral("Reading.qndl"));
    delegate.finishLaunching();
    delegate.open({path});
    ASSERT_EQ(delegate.controller().documents().size(), 1);
    DocumentWindow *window = delegate.windowsOf(delegate.controller().documents()[0]).value(0);
    ASSERT_TRUE(window);
    new DeepReadRun(window, ClaudeModel::sonnet, QDateTime::currentDateTimeUtc());

    prompts.answers = {false};
    EXPECT_FALSE(delegate.quit());
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(prompts.questions[0].message.startsWith(QStringLiteral("A deep read is still running")));
    EXPECT_EQ(prompts.questions[0].acceptLabel, QStringLiteral("Quit"));
    EXPECT_EQ(delegate.controller().documents().size(), 1) << "staying keeps the document and its run";
    EXPECT_TRUE(DeepReadRun::runningOver(window));

    prompts.answers = {true};
    EXPECT_TRUE(delegate.quit());
    EXPECT_TRUE(delegate.controller().documents().isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(prompts.questions.size(), 2u) << "the windows closing after the quit ask nothing more";
}

// Regression: a quit asked about each edited document and closed it once answered, so a Cancel
// on the second came too late for the first: its window was gone, and when the writer had said
// Discard to it, meaning to quit, its edits were lost with a quit that never happened. Every
// question is asked before a document goes; a Cancel leaves both windows and all their text.
TEST_F(LaunchTest, ACancelOnALaterQuestionOfAQuitKeepsEveryDocumentAndItsText)
{
    using Choice = UserPrompts::SaveChoice;
    const struct
    {
        const char *name;
        Choice first;
        Choice second;
    } cases[] = {
        {"save, then cancel", Choice::save, Choice::cancel},
        {"discard, then cancel", Choice::discard, Choice::cancel},
        {"save, then save", Choice::save, Choice::save},
        {"discard, then save", Choice::discard, Choice::save},
    };
    delegate.finishLaunching();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList names{QStringLiteral("Forest.qndl"), QStringLiteral("Lighthouse.qndl")};
        QList<QPointer<Document>> documents;
        for (const QString &name : names) {
            const QString path = savedDocument(name);
            delegate.open({path});
            documents << delegate.controller().documentForPath(path);
            ASSERT_TRUE(documents.back());
            documents.back()->setTyping(documents.back()->value().text + QStringLiteral("Owls."));
        }
        prompts.saveChoices = {c.first, c.second};
        const int asked = prompts.saveQuestions;
        const bool cancelled = c.second == Choice::cancel;

        EXPECT_EQ(delegate.quit(), !cancelled);
        QApplication::processEvents();
        EXPECT_EQ(prompts.saveQuestions - asked, 2) << "each document is asked about once";
        const QString saved = QStringLiteral("INT. ROOM - DAY\nOwls.");
        for (qsizetype index = 0; index < 2; ++index) {
            SCOPED_TRACE(names[index].toStdString());
            const Choice answer = index == 0 ? c.first : c.second;
            const QString onDisk = TolvexDocument::open(QDir(scratch.path()).filePath(names[index])).text;
            EXPECT_EQ(onDisk == saved, answer == Choice::save) << onDisk.toStdString();
            if (!cancelled) {
                EXPECT_FALSE(delegate.controller().documents().contains(documents[index]))
                    << "the quit left the document open";
                continue;
            }
            ASSERT_TRUE(documents[index] && delegate.controller().documents().contains(documents[index]))
                << "a quit called off closed the document";
            EXPECT_EQ(documents[index]->value().text, saved);
            EXPECT_EQ(documents[index]->isModified(), answer != Choice::save);
            const QList<DocumentWindow *> windows = delegate.windowsOf(documents[index]);
            ASSERT_EQ(windows.size(), 1);
            EXPECT_TRUE(windows[0]->isVisible());
        }
        // The writer leaves the rest without saving.
        prompts.saveChoices = {Choice::discard, Choice::discard};
        if (cancelled)
            EXPECT_TRUE(delegate.quit());
        QApplication::processEvents();
        testing::deleteOpenDocumentWindows();
    }
}

// Closing the window a deep read runs over loses its answer as a quit would: Close (Ctrl+W) and
// the title bar's close button ask first, about closing the window (not quitting); the saved
// document stays open when the writer keeps the read running.
TEST_F(LaunchTest, ClosingTheWindowWhileADeepReadRunsAsksBeforeLosingItsAnswer)
{
    const struct
    {
        const char *name;
        std::function<void(DocumentWindow &)> close;
    } cases[] = {
        {"Close command", [](DocumentWindow &window) { window.handleCommand(QString::fromLatin1(StandardCommands::close)); }},
        {"close button", [](DocumentWindow &window) { window.close(); }},
    };
    const QString path = savedDocument(QStringLiteral("Reading.qndl"));
    delegate.finishLaunching();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.questions.clear();
        delegate.open({path});
        ASSERT_EQ(delegate.controller().documents().size(), 1);
        QPointer<DocumentWindow> window = delegate.windowsOf(delegate.controller().documents()[0]).value(0);
        ASSERT_TRUE(window);
        new DeepReadRun(window, ClaudeModel::sonnet, QDateTime::currentDateTimeUtc());

        prompts.answers = {false};
        c.close(*window);
        ASSERT_EQ(prompts.questions.size(), 1u);
        EXPECT_EQ(prompts.questions[0].message,
                  QStringLiteral("A deep read is still running in this window. Close it anyway?"));
        EXPECT_EQ(prompts.questions[0].acceptLabel, QStringLiteral("Close Window"));
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(delegate.controller().documents().size(), 1);
        EXPECT_TRUE(DeepReadRun::runningOver(window));

        prompts.answers = {true};
        c.close(*window);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(prompts.questions.size(), 2u);
        EXPECT_TRUE(delegate.controller().documents().isEmpty());
        EXPECT_TRUE(!window || !window->isVisible());
    }
}

// Closing one of several windows on a document during a deep read asked "Quit anyway?" with a
// Quit button, though only that window went: the question names the window, and the document,
// its other window and Tolvex stay.
TEST_F(LaunchTest, ClosingOneOfSeveralWindowsDuringADeepReadAsksAboutThatWindowOnly)
{
    const QString path = savedDocument(QStringLiteral("Two Windows.qndl"));
    delegate.finishLaunching();
    delegate.open({path});
    ASSERT_EQ(delegate.controller().documents().size(), 1);
    Document *document = delegate.controller().documents()[0];
    QPointer<DocumentWindow> reading = delegate.windowsOf(document).value(0);
    ASSERT_TRUE(reading);
    QPointer<DocumentWindow> other = new DocumentWindow(document, &delegate.controller());
    other->show();
    new DeepReadRun(reading, ClaudeModel::sonnet, QDateTime::currentDateTimeUtc());

    // The window without the run closes without a question.
    prompts.answers = {true};
    other->close();
    QApplication::processEvents();
    EXPECT_TRUE(prompts.questions.empty());
    other = new DocumentWindow(document, &delegate.controller());
    other->show();

    reading->close();
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_FALSE(prompts.questions[0].message.contains(QStringLiteral("Quit")));
    EXPECT_TRUE(prompts.questions[0].informativeText.contains(QStringLiteral("this window closes")));
    EXPECT_EQ(prompts.questions[0].acceptLabel, QStringLiteral("Close Window"));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!reading || !reading->isVisible());
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->isVisible());
    EXPECT_EQ(delegate.controller().documents().size(), 1) << "the document stays open in its other window";
}

} // namespace
} // namespace tolvex
