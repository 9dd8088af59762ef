// "Expand all" and "Collapse all" in the Breakdown tab of a window on the largest script a document
// may hold: the longest the window's thread went without turning to its events, from the click
// until the cards in sight are filled in and the window has fallen idle. `expand-all-8mb-stall`
// opens every scene with the list scrolled to its middle (closed again untimed);
// `collapse-all-8mb-stall` closes them all from there (opened again untimed).
#include "bench_stage.h"
#include "settled.h"
#include "stall_timing.h"
#include "stepped_window.h"

#include "app/production/breakdown_view.h"
#include "app/window/document_window.h"
#include "app/window/tab_host.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace {

using namespace tolvex;
using bench::pauseFor;

/// Longer than any timer the tab starts.
constexpr int afterClickMs = 400;

struct BreakdownWindow : bench::SteppedWindow
{
    BreakdownView *view = nullptr;

    explicit BreakdownWindow(const QString &script)
        : SteppedWindow(script)
    {
        window->setActiveTab(AppTab::breakdown);
        while (window->tabHost()->isUpdating())
            pauseFor(5);
        pauseFor(afterClickMs);
        view = window->findChild<BreakdownView *>();
        if (!view)
            qFatal("the breakdown tab shows no scenes");
        QScrollBar *bar = view->findChild<QScrollArea *>()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        pauseFor(afterClickMs);
    }

    /// The longest stall of a click on the button, through the pause after it.
    double clickStall()
    {
        return bench::timeStalls([&] {
                   view->expandButton()->click();
                   pauseFor(afterClickMs);
               })
            .longestStall;
    }
};

bench::Registration stage(const QString &name, int order, bool expanding)
{
    return bench::Registration{{name, order, nullptr, [expanding](const QString &script) {
        auto open = std::make_shared<BreakdownWindow>(script);
        return std::function<double()>([open, expanding] {
            if (!expanding) {
                open->view->expandButton()->click();   // opened, untimed
                pauseFor(afterClickMs);
            }
            const double stall = open->clickStall();
            if (expanding) {
                open->view->expandButton()->click();   // closed again, untimed
                pauseFor(afterClickMs);
            }
            return stall;
        });
    }}};
}

const bench::Registration expandStall = stage(QStringLiteral("expand-all-8mb-stall"), 244, true);
const bench::Registration collapseStall = stage(QStringLiteral("collapse-all-8mb-stall"), 245, false);

} // namespace
