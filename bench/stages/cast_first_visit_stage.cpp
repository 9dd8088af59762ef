// The first visit to the Cast tab of a window just opened on the script: the longest the window's
// thread went without turning to its events, from the switch until the tab's view, its first
// character's form and voice row included, is up and the window has fallen idle. Each run opens
// a window of its own, untimed, so every run is a first visit; the system voices the row offers
// are listed once a session, and only the first run can find them still being listed.
#include "bench_stage.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"

#include "app/document/document.h"
#include "app/window/document_window.h"
#include "app/window/tab_host.h"
#include "document/tolvex_document.h"

#include <memory>

namespace {

using namespace tolvex;

/// Longer than any timer a shown view starts, and than the voices' listing at a first visit.
constexpr int afterShownMs = 400;

double firstCastVisitStall(const QString &script)
{
    auto document = std::make_unique<Document>(TolvexDocument::fromText(script));
    auto window = std::make_unique<DocumentWindow>(document.get(), nullptr);
    bench::showSettled(*window);
    bench::settle();
    const double stall = bench::timeStalls([&] {
                             window->setActiveTab(AppTab::cast);
                             while (window->tabHost()->isUpdating())
                                 bench::pauseFor(5);
                             bench::pauseFor(afterShownMs);
                         }).longestStall;
    window.reset();
    bench::settle();
    return stall;
}

const bench::Registration stage{{QStringLiteral("cast-first-visit-stall"), 320, nullptr, [](const QString &script) {
                                     return std::function<double()>([script] { return firstCastVisitStall(script); });
                                 }}};

} // namespace
