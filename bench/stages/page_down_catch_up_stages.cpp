// Page Down and Page Up on the largest script a document may hold, pressed while the page is
// still being laid out again after a Replace All, the caret near the script's end: the longest
// the window's thread went without turning to its events from the first key through a pause
// that outlasts the catch-up (`page-down-during-catch-up-8mb-stall`). The rename's own turn is
// replace-all-8mb-stall's, and the rename is taken back, untimed, after each run.
#include "bench_stage.h"
#include "catch_up_window.h"
#include "window_keys.h"

#include <memory>

namespace {

using namespace tolvex;

/// The time between two keys of a writer paging about.
constexpr int keyGapMs = 30;

const bench::Registration pageDownDuringCatchUp{
    {QStringLiteral("page-down-during-catch-up-8mb-stall"), 241, nullptr, [](const QString &script) {
         auto open = std::make_shared<bench::CatchUpWindow>(script);
         return std::function<double()>([open] {
             return open->longestStallWhileCatchingUp([](FountainTextEditor *, QTextEdit *view) {
                 bench::pauseFor(keyGapMs);
                 bench::press(view, Qt::Key_PageDown);
                 bench::pauseFor(keyGapMs);
                 bench::press(view, Qt::Key_PageUp);
             });
         });
     }}};

} // namespace
