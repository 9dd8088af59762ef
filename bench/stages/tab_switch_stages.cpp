// Switching tabs in a window on the script of the most lines a document holds (some thousands of
// scenes): each stage gives the longest the window's thread went without turning to its events,
// from the click on a tab until its view is shown and the window has fallen idle.
// `tab-switch-largest-stall` goes through every tab in turn and back to Write after each, the
// way back timed as well; each `tab-<tab>-largest-stall` times the way to one tab alone, and
// `tab-write-largest-stall` the way back to Write from the Notes tab, which builds next to nothing.
// `preview-writers-view-largest-stall` chooses Writer's View in the shown Preview until its pages
// are in, and Production View again untimed.
#include "bench_stage.h"
#include "largest_documents.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"

#include "app/document/document.h"
#include "app/kit/menu_commands.h"
#include "app/preview/preview_view.h"
#include "app/window/document_window.h"
#include "app/window/tab_host.h"
#include "document/tolvex_document.h"

#include <algorithm>
#include <memory>

namespace {

using namespace tolvex;

/// Longer than any timer a shown view starts.
constexpr int afterShownMs = 400;

struct LargestWindow
{
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;

    explicit LargestWindow(const QString &script)
        : document(std::make_unique<Document>(TolvexDocument::fromText(bench::largestScript(script))))
        , window(std::make_unique<DocumentWindow>(document.get(), nullptr))
    {
        bench::showSettled(*window);
        bench::settle();
    }
    ~LargestWindow() { window.reset(); }

    /// Shows `tab` and waits until its view is up (no longer updating), then for what the view
    /// leaves to timers (cards built as they come into view, a deferred scroll).
    void show(AppTab tab)
    {
        window->setActiveTab(tab);
        while (window->tabHost()->isUpdating())
            bench::pauseFor(5);
        bench::pauseFor(afterShownMs);
    }

    /// The longest stall of a switch to each of `tabs` and back to Write, the way back timed
    /// when `timeBack`.
    double switchStall(const QList<AppTab> &tabs, bool timeBack)
    {
        double longest = 0;
        for (AppTab tab : tabs) {
            longest = std::max(longest, bench::timeStalls([&] { show(tab); }).longestStall);
            if (timeBack)
                longest = std::max(longest, bench::timeStalls([&] { show(AppTab::write); }).longestStall);
            else
                show(AppTab::write);
        }
        return longest;
    }

    /// The longest stall of a choice of Writer's View in the Preview, shown untimed, until its
    /// pages are in and the window has fallen idle.
    double writersViewStall()
    {
        show(AppTab::preview);
        auto *view = qobject_cast<preview::PreviewView *>(window->tabHost()->view(AppTab::preview));
        if (!view)
            qFatal("tab switch: the Preview tab shows no preview");
        const double stall = bench::timeStalls([&] {
                                 view->setIncludeNotes(true);
                                 while (!view->hasWriterPages())
                                     bench::pauseFor(5);
                                 bench::pauseFor(afterShownMs);
                             }).longestStall;
        view->setIncludeNotes(false);
        show(AppTab::write);
        return stall;
    }

    /// The longest stall of the way back to Write from `tab`, shown untimed.
    double backStall(AppTab tab)
    {
        show(tab);
        return bench::timeStalls([&] { show(AppTab::write); }).longestStall;
    }
};

bench::Registration stage(const QString &name, int order, std::function<double(LargestWindow &)> run)
{
    return bench::Registration{{name, order, nullptr, [run](const QString &script) {
        auto open = std::make_shared<LargestWindow>(script);
        return std::function<double()>([open, run] { return run(*open); });
    }}};
}

QList<AppTab> allButWrite()
{
    QList<AppTab> tabs = allAppTabs();
    tabs.removeAll(AppTab::write);
    return tabs;
}

const bench::Registration every = stage(QStringLiteral("tab-switch-largest-stall"), 290,
                                       [](LargestWindow &open) { return open.switchStall(allButWrite(), true); });

const std::vector<bench::Registration> each = [] {
    std::vector<bench::Registration> stages;
    int order = 291;
    for (AppTab tab : allButWrite()) {
        const QString name = QStringLiteral("tab-%1-largest-stall").arg(notificationName(tab).mid(11).chopped(3).toLower());
        stages.push_back(stage(name, order++, [tab](LargestWindow &open) { return open.switchStall({tab}, false); }));
    }
    return stages;
}();

const bench::Registration writersView = stage(QStringLiteral("preview-writers-view-largest-stall"), 302,
                                             [](LargestWindow &open) { return open.writersViewStall(); });

const bench::Registration back = stage(QStringLiteral("tab-write-largest-stall"), 300,
                                       [](LargestWindow &open) { return open.backStall(AppTab::notes); });

} // namespace
