// A command that reads the caches, chosen just after keys at a script whose rebuild runs
// elsewhere, waits for that rebuild rather than deriving the caches on the window's thread, runs
// once on caches made from the script as it was chosen, without waiting for the writer to stop
// typing, and goes with the window when it closes first. A file export needs no caches: it asks
// for its file at the command and makes it from the script as it was then.
#include "app/comments/comments_actions.h"
#include "app/drafts/draft_actions.h"
#include "app/drafts/drafts_view.h"
#include "app/drafts/script_diff_view.h"
#include "app/kit/menu_commands.h"
#include "app/kit/script_read_pool.h"
#include "app/sheets/report_presenter.h"
#include "app/window/toolbar_items.h"
#include "document/fountain_export_text.h"
#include "output/document_export_data.h"

#include "derived_rebuild_fixture.h"
#include "held_pool.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <utility>
#include <optional>

namespace tolvex {
namespace {

/// A script whose rebuild is quick, made to count as costly.
class DerivedCommandsTest : public testing::DerivedRebuildTest
{
protected:
    [[nodiscard]] const QString &scriptText() const override { return shortScript; }
    static inline const QString shortScript = testing::longScript(300);

    [[nodiscard]] bool commandsRun()
    {
        return QTest::qWaitFor([this] { return !window->hasCommandsAwaitingCaches() && !window->hasPendingRebuild(); },
                               20000);
    }
};

// Regression: an export, report or command chosen just after keys read the caches, which rebuilt
// them on the window's thread first: at the largest scripts the window was gone for a second.
TEST_F(DerivedCommandsTest, ACommandChosenAfterKeysRunsOnceOnTheRebuildMadeElsewhere)
{
    struct Case
    {
        const char *label;
        /// Chooses the command.
        std::function<void()> choose;
        /// How many times it has run so far.
        std::function<int()> runs;
        /// Whether what it made shows the scene heading and the character just typed.
        std::function<bool(const QString &heading, const QString &name)> showsTyped;
    };
    ReportPresenter &reports = ReportPresenter::of(window);
    QSignalSpy csvShown(&reports, &ReportPresenter::csvPreviewShown);
    auto *drafts = window->findChild<DraftActions *>(QStringLiteral("draftActions"));
    ASSERT_NE(drafts, nullptr);
    const Case cases[] = {
        {"a CSV report",
         [this] { window->handleCommand(QLatin1String(Commands::exportLocationListCSV)); },
         [&] { return int(csvShown.size()); },
         [&](const QString &heading, const QString &) {
             return reports.csvPreview() && reports.csvPreview()->csv.contains(heading.section(u' ', 1, 1));
         }},
        {"Add Scene Numbers",
         [this] { window->handleCommand(QLatin1String(Commands::addSceneNumbers)); },
         [this] { return document->undoStack()->index(); },
         [this](const QString &heading, const QString &) {
             return document->value().text.contains(heading + QStringLiteral(" #"));
         }},
        {"View Changes", [drafts] { drafts->viewChanges(); },
         [this] { return int(window->findChildren<ScriptDiffView *>().size()); },
         [drafts](const QString &, const QString &) { return drafts->changesView() != nullptr; }},
    };
    auto *heading = WindowToolbar::of(*window)->heading();
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ++round;
        const QString scene = QStringLiteral("EXT. ROOF%1 - DAY").arg(round);
        const QString name = QStringLiteral("EVE%1").arg(round);
        type(QStringLiteral("\n%1\n\n%2\nUp here.\n").arg(scene, name));
        const quint64 here = DerivedData::rebuildsOnThisThread();
        const int before = c.runs();
        c.choose();
        c.choose();
        EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "the caches were derived on the window's thread";
        EXPECT_EQ(c.runs(), before) << "it ran on stale caches";
        // The writer sees that it is under way.
        EXPECT_EQ(heading->accessibleDescription(), QStringLiteral("Updating\u2026"));
        ASSERT_TRUE(commandsRun());
        EXPECT_EQ(c.runs(), before + 1);
        EXPECT_TRUE(c.showsTyped(scene, name));
        EXPECT_NE(heading->accessibleDescription(), QStringLiteral("Updating\u2026"));
        EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "the caches were derived on the window's thread";
    }
}

TEST_F(DerivedCommandsTest, ACommandWaitingForTheCachesWhenItsWindowClosesNeverRuns)
{
    ReportPresenter &reports = ReportPresenter::of(window);
    QSignalSpy csvShown(&reports, &ReportPresenter::csvPreviewShown);
    type(QStringLiteral("\nINT. HALL - NIGHT\n\nDANA\nLate again.\n"));
    prompts.saveChoices.push_back(UserPrompts::SaveChoice::discard);
    window->handleCommand(QLatin1String(Commands::exportLocationListCSV));
    ASSERT_TRUE(window->hasCommandsAwaitingCaches());
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return scriptReadPool().activeThreadCount() == 0; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(csvShown.size(), 0);
}

// Regression: a new title page cut the whole script into pages again on the window's thread.
TEST_F(DerivedCommandsTest, ANewTitlePageIsPaginatedElsewhere)
{
    const quint64 here = DerivedData::rebuildsOnThisThread();
    TolvexDocument value = document->value();
    value.titlePage.title = QStringLiteral("Rain");
    document->setValue(value, QStringLiteral("Edit Title Page"));
    EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "the pages were cut on the window's thread";
    ASSERT_TRUE(settles());
    EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here);
    EXPECT_EQ(window->derived().parsed().titlePage.title, QStringLiteral("Rain"));
    EXPECT_EQ(window->derived().paginatedPages().size(), window->derived().bodyPageCount() + 1u);
}

// Regression: a draft restored from the timeline fed the timeline the caches at once, rebuilding
// them on the window's thread.
TEST_F(DerivedCommandsTest, ARestoreFromTheTimelineLeavesTheRebuildElsewhere)
{
    auto *drafts = window->findChild<DraftActions *>(QStringLiteral("draftActions"));
    ASSERT_NE(drafts, nullptr);
    drafts->openTimeline();
    ASSERT_TRUE(QTest::qWaitFor([&] { return drafts->timeline() != nullptr; }, 20000));
    const QString restored = document->value().text + QStringLiteral("\nEXT. PIER - DUSK\n\nIVY\nLow tide.\n");
    const quint64 here = DerivedData::rebuildsOnThisThread();
    drafts->restoreText(restored);
    EXPECT_EQ(document->value().text, restored);
    EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "the caches were derived on the window's thread";
    ASSERT_TRUE(settles());
    EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here);
    EXPECT_EQ(drafts->timeline()->inputs().currentText, restored) << "the timeline follows the rebuild";
    EXPECT_EQ(drafts->timeline()->inputs().currentSceneCount, int(window->derived().scenes.size()));
}

// Regression: a jump to a note's scene chosen while the caches followed the keys moved the caret
// when they landed, under the writer who had gone on typing or moved the caret meanwhile.
TEST_F(DerivedCommandsTest, AJumpToANotesSceneLeavesTheCaretTheWriterTookWhileItWaited)
{
    struct Case
    {
        const char *label;
        /// What the writer does while the jump waits; none leaves the caret to the jump.
        std::function<void(QTextEdit *)> act;
    };
    auto *comments = window->findChild<CommentsActions *>(QStringLiteral("commentsActions"));
    QTextEdit *editor = window->editor();
    ASSERT_NE(comments, nullptr);
    ASSERT_NE(editor, nullptr);
    const QList<ReviewScene> scenes = CommentsActions::reviewScenes(window->derived());
    ASSERT_GT(scenes.size(), 5);
    const Case cases[] = {
        {"left alone", nullptr},
        {"typed on", [](QTextEdit *edit) { QTest::keyClicks(edit, QStringLiteral("Hey")); }},
        {"caret moved", [](QTextEdit *edit) { QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        editor->moveCursor(QTextCursor::End);
        int caret = 0;
        {
            // The caches cannot land before the writer has acted.
            testing::HeldPool held;
            QTest::keyClicks(editor, QStringLiteral("Go."));
            comments->jumpToScene(scenes[5].key);
            ASSERT_TRUE(window->hasCommandsAwaitingCaches());
            if (c.act)
                c.act(editor);
            caret = editor->textCursor().position();
        }
        ASSERT_TRUE(commandsRun());
        if (c.act)
            EXPECT_EQ(editor->textCursor().position(), caret) << "the jump moved the caret under the writer";
        else
            EXPECT_EQ(editor->textCursor().position(),
                      document->value().text.indexOf(QStringLiteral("INT. ROOM 5 - DAY")));
    }
    EXPECT_TRUE(document->value().text.contains(QStringLiteral("Go.Hey"))) << "keys typed while it waited were lost";
}

using DerivedCommandsLongTest = testing::DerivedRebuildTest;

using testing::HeldPool;

// Regression: the Fountain, Final Draft and Highland files waited for the caches to follow the
// last keys before they asked where to write, their panel opening by itself a second or more
// after the command, and the Final Draft and Highland copies of a script of megabytes were made
// on the window's thread, holding it for most of a second.
TEST_F(DerivedCommandsLongTest, AFileExportAsksAtTheCommandAndIsMadeOffTheWindowsThreadFromTheScriptAsItWas)
{
    ASSERT_GE(document->value().text.size(), RebuildWait::costlyScriptChars);
    struct Case
    {
        const char *command;
        const char *file;
        /// The file's bytes for the document as it was at the command.
        std::function<QByteArray(const TolvexDocument &)> bytes;
    };
    const Case cases[] = {
        {Commands::exportFountain, "long.fountain",
         [](const TolvexDocument &value) { return fountainExportData(value, false).value_or(QByteArray()); }},
        {Commands::exportFDX, "long.fdx", [](const TolvexDocument &value) { return fdxExportData(value); }},
        {Commands::exportHighland, "long.highland",
         [](const TolvexDocument &value) { return highlandExportData(value, QStringLiteral("long")).value_or(QByteArray()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        type(QStringLiteral("\nINT. HALL - NIGHT\n\nDANA\nLate again.\n"));
        ASSERT_TRUE(window->hasPendingRebuild());
        const TolvexDocument asChosen = document->value();
        const QString target = scratch.filePath(QString::fromLatin1(c.file));
        prompts.exportLocations.push_back(target);
        const size_t panels = prompts.exportPanels.size();
        const quint64 here = DerivedData::rebuildsOnThisThread();
        {
            testing::HeldPool held;
            window->handleCommand(QLatin1String(c.command));
            EXPECT_EQ(prompts.exportPanels.size(), panels + 1) << "the panel did not open at the command";
            EXPECT_FALSE(window->hasCommandsAwaitingCaches());
            EXPECT_FALSE(QFile::exists(target)) << "the copy was made on the window's thread";
            // The writer goes on typing while it is made.
            type(QStringLiteral("\nIVY\nStill here.\n"));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(target); }, 20000));
        ASSERT_TRUE(settles());
        EXPECT_EQ(prompts.exportPanels.size(), panels + 1) << "a panel opened after the writer's later keys";
        EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "the caches were derived on the window's thread";
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == c.bytes(asChosen)) << "the file does not hold the script as it was at the command";
        EXPECT_TRUE(document->value().text.endsWith(QStringLiteral("IVY\nStill here.\n"))) << "the later keys were lost";
        EXPECT_TRUE(prompts.errors.isEmpty());
    }
}

// Regression: a command waiting for the caches waited for the writer to stop typing: each key
// dropped the rebuild under way and started another, and the command ran (its window appearing
// by itself) seconds after the writer chose it.
TEST_F(DerivedCommandsLongTest, ACommandChosenWhileTheCachesFollowKeysRunsWhileTheWriterGoesOnTyping)
{
    struct Case
    {
        const char *label;
        std::function<void()> choose;
        std::function<bool()> ran;
    };
    ReportPresenter &reports = ReportPresenter::of(window);
    QSignalSpy csvShown(&reports, &ReportPresenter::csvPreviewShown);
    auto *drafts = window->findChild<DraftActions *>(QStringLiteral("draftActions"));
    ASSERT_NE(drafts, nullptr);
    const Case cases[] = {
        {"a CSV report", [this] { window->handleCommand(QLatin1String(Commands::exportLocationListCSV)); },
         [&] { return !csvShown.isEmpty(); }},
        {"View Changes", [drafts] { drafts->viewChanges(); }, [drafts] { return drafts->changesView() != nullptr; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        type(QStringLiteral("\nEXT. ROOF - DAY\n\n"));
        const quint64 here = DerivedData::rebuildsOnThisThread();
        c.choose();
        ASSERT_TRUE(window->hasCommandsAwaitingCaches());
        // A key every few dozen milliseconds, each one sooner than a rebuild of this script takes,
        // until the command has run; the writer never pauses.
        int keys = 0;
        QTimer typist;
        QObject::connect(&typist, &QTimer::timeout, window, [&] {
            type(QStringLiteral("a"));
            ++keys;
        });
        typist.start(40);
        const bool ran = QTest::qWaitFor([&] { return c.ran(); }, 15000);
        typist.stop();
        EXPECT_TRUE(ran) << "the command waited for the typing to stop";
        EXPECT_FALSE(window->hasCommandsAwaitingCaches());
        EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "the caches were derived on the window's thread";
        EXPECT_GT(keys, 0);
        ASSERT_TRUE(settles());
    }
}

} // namespace
} // namespace tolvex
