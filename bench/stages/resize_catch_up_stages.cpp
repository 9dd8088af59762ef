// The window resized on the largest script a document may hold while the page is still being laid
// out again after a Replace All, the caret near the script's end: the longest the window's thread
// went without turning to its events from the resize, taller then back, through a pause that
// outlasts the catch-up (`resize-during-catch-up-8mb-stall`). The rename is taken back, untimed,
// after each run.
#include "bench_stage.h"
#include "catch_up_window.h"

#include <QWidget>

#include <memory>

namespace {

using namespace tolvex;

/// The time between the rename and the resize, and between two sizes as a writer drags the
/// window's corner.
constexpr int resizeGapMs = 30;

const bench::Registration resizeDuringCatchUp{
    {QStringLiteral("resize-during-catch-up-8mb-stall"), 243, nullptr, [](const QString &script) {
         auto open = std::make_shared<bench::CatchUpWindow>(script);
         return std::function<double()>([open] {
             QWidget *window = open->window.get();
             const QSize size = window->size();
             const double stall = open->longestStallWhileCatchingUp([window, size](FountainTextEditor *, QTextEdit *) {
                 bench::pauseFor(resizeGapMs);
                 window->resize(size.width() - 200, size.height() + 100);
                 bench::pauseFor(resizeGapMs);
                 window->resize(size);
             });
             return stall;
         });
     }}};

} // namespace
