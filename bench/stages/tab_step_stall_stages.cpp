// The tabs that show what the caches derive, in a window on the largest script a document may
// hold: the longest the window's thread went without turning to its events. Each
// `undo-in-<tab>-8mb-stall` takes back a word typed mid-script while the tab is shown (the way an
// Undo in the tab, or another window's edit, changes the script under it) through a pause that
// outlasts the caches' rebuild and the tab's catching up; the word is put in again untimed. Each
// `tab-<tab>-8mb-stall` shows the tab from Write until its view is up and the window has fallen
// idle, the way back untimed. `write-after-undo-in-schedule-8mb-stall` comes back to Write after
// such an Undo made in Schedule, until the editor has laid the script out again.
#include "bench_stage.h"
#include "largest_documents.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"
#include "stepped_window.h"
#include "window_keys.h"

#include "app/document/document.h"
#include "app/kit/menu_commands.h"
#include "app/menus/action_registry.h"
#include "app/window/document_window.h"
#include "app/window/tab_host.h"
#include "document/tolvex_document.h"

#include <QTextEdit>

#include <memory>

namespace {

using namespace tolvex;
using bench::pauseFor;

/// Longer than the caches' rebuild elsewhere and the measures a tab makes of them.
constexpr int pauseMs = bench::steppedPauseMs;
/// Longer than any timer a shown view starts.
constexpr int afterShownMs = 400;

struct TabWindow : bench::SteppedWindow
{
    using SteppedWindow::SteppedWindow;

    /// Shows `tab` and waits until its view is up, then for what the view leaves to timers.
    void show(AppTab tab)
    {
        window->setActiveTab(tab);
        while (window->tabHost()->isUpdating())
            pauseFor(5);
        pauseFor(afterShownMs);
    }

    /// The longest stall of an Undo of the word with `tab` shown, until the tab shows the script
    /// as it then reads; the word is put in again, untimed.
    double undoStall(AppTab tab)
    {
        show(tab);
        const double stall = bench::timeStalls([&] {
                                 window->handleCommand(QString::fromLatin1(StandardCommands::undo));
                                 pauseFor(pauseMs);
                                 while (window->tabHost()->isUpdating())
                                     pauseFor(5);
                                 pauseFor(afterShownMs);
                             }).longestStall;
        window->handleCommand(QString::fromLatin1(StandardCommands::redo));
        pauseFor(pauseMs);
        show(AppTab::write);
        return stall;
    }

    /// The longest stall of coming back to Write after an Undo of the word made with `tab` shown,
    /// until the editor has caught up with it; the word is put in again, untimed.
    double backToWriteStall(AppTab tab)
    {
        show(tab);
        window->handleCommand(QString::fromLatin1(StandardCommands::undo));
        pauseFor(pauseMs);
        while (window->tabHost()->isUpdating())
            pauseFor(5);
        const double stall = bench::timeStalls([&] {
                                 show(AppTab::write);
                                 pauseFor(pauseMs);
                             }).longestStall;
        window->handleCommand(QString::fromLatin1(StandardCommands::redo));
        pauseFor(pauseMs);
        return stall;
    }

    /// The longest stall of a switch from Write to `tab`; the way back is untimed.
    double showStall(AppTab tab)
    {
        const double stall = bench::timeStalls([&] { show(tab); }).longestStall;
        show(AppTab::write);
        return stall;
    }
};

bench::Registration stage(const QString &name, int order, std::function<double(TabWindow &)> run)
{
    return bench::Registration{{name, order, nullptr, [run](const QString &script) {
        auto open = std::make_shared<TabWindow>(script);
        return std::function<double()>([open, run] { return run(*open); });
    }}};
}

/// The tabs whose views show what the caches derive from the script.
QList<AppTab> derivedTabs()
{
    QList<AppTab> tabs = allAppTabs();
    tabs.removeAll(AppTab::write);
    tabs.removeAll(AppTab::notes);
    return tabs;
}

QString tabName(AppTab tab)
{
    return notificationName(tab).mid(11).chopped(3).toLower();
}

const std::vector<bench::Registration> stages = [] {
    std::vector<bench::Registration> made;
    int order = 303;
    for (AppTab tab : derivedTabs()) {
        made.push_back(stage(QStringLiteral("undo-in-%1-8mb-stall").arg(tabName(tab)), order++,
                             [tab](TabWindow &open) { return open.undoStall(tab); }));
        made.push_back(stage(QStringLiteral("tab-%1-8mb-stall").arg(tabName(tab)), order++,
                             [tab](TabWindow &open) { return open.showStall(tab); }));
    }
    made.push_back(stage(QStringLiteral("write-after-undo-in-schedule-8mb-stall"), order++,
                         [](TabWindow &open) { return open.backToWriteStall(AppTab::schedule); }));
    return made;
}();

} // namespace
