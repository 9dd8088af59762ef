// The scroll bar dragged on the largest script a document may hold while the page is still being
// laid out again after a Replace All, the caret near the script's end: the longest the window's
// thread went without turning to its events from the drag, to a place far above the lines laid
// out, through a pause that outlasts the catch-up (`scroll-drag-during-catch-up-8mb-stall`). The
// rename is taken back, untimed, after each run.
#include "bench_stage.h"
#include "catch_up_window.h"

#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace {

using namespace tolvex;

/// The time between the rename and the drag: the first stretches are laid out by then.
constexpr int dragGapMs = 30;

const bench::Registration scrollDragDuringCatchUp{
    {QStringLiteral("scroll-drag-during-catch-up-8mb-stall"), 242, nullptr, [](const QString &script) {
         auto open = std::make_shared<bench::CatchUpWindow>(script);
         return std::function<double()>([open] {
             return open->longestStallWhileCatchingUp([](FountainTextEditor *editor, QTextEdit *) {
                 QScrollBar *bar = editor->scrollArea()->verticalScrollBar();
                 bench::pauseFor(dragGapMs);
                 // As a drag of the bar's handle moves it.
                 bar->setSliderDown(true);
                 bar->setSliderPosition(bar->maximum() * 4 / 10);
                 bar->setSliderDown(false);
             });
         });
     }}};

} // namespace
