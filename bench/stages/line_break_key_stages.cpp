// The keys that make or take out a line, in a window on a script of nearly the most lines a
// document may hold, near its top so that nearly every line stands below them: `return-key-100k-lines`
// breaks an action line at its end with Return (taken out again after the timing),
// `join-key-100k-lines` joins a line to the one above it with Backspace at its start (the line
// break put back after the timing). Each times the key to the moment everything it posted has
// run, the page's layout and paint included.
#include "bench_stage.h"
#include "lines_window.h"

namespace {

using namespace tolvex;
using bench::LinesWindow;
using bench::press;
using bench::settle;
using bench::timeSettled;

const bench::Registration returnKey = bench::linesStage(QStringLiteral("return-key-100k-lines"), 208, [](LinesWindow &open) {
    bench::placeCaret(open.editor(), open.caret);
    const double took = timeSettled([&] { press(open.editor(), Qt::Key_Return); });
    press(open.editor(), Qt::Key_Backspace);
    settle();
    return took;
});

const bench::Registration joinKey = bench::linesStage(QStringLiteral("join-key-100k-lines"), 209, [](LinesWindow &open) {
    bench::placeCaret(open.editor(), open.caret);
    press(open.editor(), Qt::Key_Return);
    settle();
    const double took = timeSettled([&] { press(open.editor(), Qt::Key_Backspace); });
    settle();
    return took;
});

} // namespace
