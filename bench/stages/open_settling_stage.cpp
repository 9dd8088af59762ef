// The turns a script of nearly the most bytes (`open-settling-8mb-stall`), or of the most lines
// (`open-settling-100k-lines-stall`), takes to settle once its window shows: the package opened
// through the controller, its window built and shown as a launch does it, and nothing typed. The stage gives the longest the window's thread went without turning to its events from
// the moment the window shows until every line is styled and the page laid out: what a key typed
// at any moment of it would wait for. Each run opens the script anew.
#include "bench_stage.h"
#include "opened_package_window.h"
#include "stall_timing.h"

#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"

#include <chrono>

namespace {

using namespace tolvex;
using bench::pauseFor;

/// Longer than the work an open leaves for after its first paint takes on a quiet machine.
constexpr int pauseMs = 2500;
/// The most the stage waits on for lines still unstyled after the pause.
constexpr int mostWaitMs = 60000;

double settlingStall(bench::ImportFixture &files)
{
    const bench::OpenedPackageWindow opened(files, pauseMs);
    FountainTextEditor *editor = opened.window->writeView()->editor();
    const double stall = bench::timeStalls([&] {
                             pauseFor(pauseMs);
                             const auto start = std::chrono::steady_clock::now();
                             while (editor->hasUnstyledLines()
                                    && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(mostWaitMs))
                                 pauseFor(50);
                         }).longestStall;
    if (editor->hasUnstyledLines())
        qFatal("open-settling: lines were left unstyled");
    return stall;
}

const bench::Registration openSettlingStall{
    {QStringLiteral("open-settling-8mb-stall"), 243, nullptr, [](const QString &script) {
         auto files = bench::largestPackage(QStringLiteral("Settling.qndl"), script);
         return std::function<double()>([files] { return settlingStall(*files); });
     }}};

const bench::Registration openSettlingMostLinesStall{
    {QStringLiteral("open-settling-100k-lines-stall"), 243, nullptr, [](const QString &script) {
         auto files = bench::mostLinesPackage(QStringLiteral("Settling.qndl"), script);
         return std::function<double()>([files] { return settlingStall(*files); });
     }}};

} // namespace
