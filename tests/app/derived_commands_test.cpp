// A command that reads the caches, chosen just after keys at a script whose rebuild runs
// elsewhere, waits for that rebuild rather than deriving the caches on the window's thread, runs
// once on caches current with what was typed, and goes with the window when it closes first.
#include "app/drafts/draft_actions.h"
#include "app/drafts/drafts_view.h"
#include "app/drafts/script_diff_view.h"
#include "app/kit/menu_commands.h"
#include "app/sheets/report_presenter.h"
#include "app/window/toolbar_items.h"

#include "derived_rebuild_fixture.h"

#include <QFile>
#include <QLabel>
#include <QSemaphore>
#include <QSignalSpy>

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

    [[nodiscard]] QString exportPath(const QString &name) const { return scratch.filePath(name); }
    [[nodiscard]] static QString read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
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
    const auto exported = [this](const char *command, const QString &file) {
        return [this, command, file] {
            prompts.exportLocations.push_back(exportPath(file));
            window->handleCommand(QLatin1String(command));
        };
    };
    const auto panels = [this] { return int(prompts.exportPanels.size()); };
    const auto exportShows = [this](const QString &file) {
        return [this, file](const QString &heading, const QString &name) {
            const QString text = read(exportPath(file));
            return text.contains(heading) && text.contains(name);
        };
    };
    const Case cases[] = {
        {"Export Fountain", exported(Commands::exportFountain, QStringLiteral("a.fountain")), panels,
         exportShows(QStringLiteral("a.fountain"))},
        {"Export Final Draft", exported(Commands::exportFDX, QStringLiteral("a.fdx")), panels,
         exportShows(QStringLiteral("a.fdx"))},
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
        // The writer sees that it is under way, in no window that takes the keys.
        EXPECT_EQ(heading->accessibleDescription(), QStringLiteral("Updating\u2026"));
        ASSERT_TRUE(commandsRun());
        EXPECT_EQ(c.runs(), before + 1);
        EXPECT_TRUE(c.showsTyped(scene, name));
        EXPECT_NE(heading->accessibleDescription(), QStringLiteral("Updating\u2026"));
        EXPECT_EQ(DerivedData::rebuildsOnThisThread(), here) << "the caches were derived on the window's thread";
        prompts.exportLocations.clear();
    }
}

TEST_F(DerivedCommandsTest, ACommandWaitingForTheCachesWhenItsWindowClosesNeverRuns)
{
    type(QStringLiteral("\nINT. HALL - NIGHT\n\nDANA\nLate again.\n"));
    prompts.exportLocations.push_back(exportPath(QStringLiteral("a.fdx")));
    prompts.saveChoices.push_back(UserPrompts::SaveChoice::discard);
    window->handleCommand(QLatin1String(Commands::exportFDX));
    ASSERT_TRUE(window->hasCommandsAwaitingCaches());
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return requestPool().activeThreadCount() == 0; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.exportPanels.empty());
    EXPECT_FALSE(QFile::exists(exportPath(QStringLiteral("a.fdx"))));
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
    EXPECT_EQ(window->derived().parsed.titlePage.title, QStringLiteral("Rain"));
    EXPECT_EQ(window->derived().paginatedPages.size(), window->derived().bodyPageCount() + 1u);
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

using DerivedCommandsLongTest = testing::DerivedRebuildTest;

// Regression: the Fountain copy of a script of megabytes was made and written on the window's
// thread, holding it for half a second once the caches had followed the key.
TEST_F(DerivedCommandsLongTest, AFountainExportOfAScriptOfMegabytesIsWrittenOffTheWindowsThread)
{
    ASSERT_GE(document->value().text.size(), RebuildWait::costlyScriptChars);
    type(QStringLiteral("\nINT. HALL - NIGHT\n\nDANA\nLate again.\n"));
    const QString target = scratch.filePath(QStringLiteral("long.fountain"));
    prompts.exportLocations.push_back(target);
    // The pool is held from the moment the caches land until the export has returned to the
    // window: a copy made elsewhere cannot be written before then.
    QSemaphore held;
    const int threads = requestPool().maxThreadCount();
    bool holding = false;
    const auto release = [&] {
        if (std::exchange(holding, false))
            held.release(threads);
    };
    QObject::connect(window, &DocumentWindow::derivedDataRebuilt, window, [&] {
        if (std::exchange(holding, true))
            return;
        for (int n = 0; n < threads; ++n)
            requestPool().start([&held] { held.acquire(); });
    });
    std::optional<bool> writtenOnReturn;
    QObject::connect(window, &DocumentWindow::awaitingCachesChanged, window, [&](bool awaiting) {
        if (awaiting)
            return;
        writtenOnReturn = QFile::exists(target);
        release();
    });
    window->handleCommand(QLatin1String(Commands::exportFountain));
    const bool returned = QTest::qWaitFor([&] { return writtenOnReturn.has_value(); }, 20000);
    release();
    ASSERT_TRUE(returned);
    EXPECT_EQ(prompts.exportPanels.size(), 1u);
    EXPECT_FALSE(*writtenOnReturn) << "the copy was made on the window's thread";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(target); }, 20000));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), document->value().text);
    EXPECT_TRUE(prompts.errors.isEmpty());
}

} // namespace
} // namespace tolvex
