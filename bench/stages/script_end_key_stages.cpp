// Keys at the very end of a script of nearly the most lines a document may hold, where a writer
// who goes on with a script types: `end-letter-100k-lines` types a letter on the script's last
// line (taken out again after the timing), `end-return-100k-lines` breaks that line with Return.
// Each times the key to the moment everything it posted has run, the page's layout and paint
// included.
#include "bench_stage.h"
#include "lines_window.h"

namespace {

using namespace tolvex;
using bench::LinesWindow;
using bench::press;
using bench::settle;
using bench::timeSettled;

/// The caret at the script's end, in sight.
void toTheEnd(LinesWindow &open)
{
    bench::placeCaret(open.editor(), open.editor()->document()->characterCount() - 1);
    open.editor()->ensureCursorVisible();
    settle();
}

const bench::Registration endLetter = bench::linesStage(QStringLiteral("end-letter-100k-lines"), 210, [](LinesWindow &open) {
    toTheEnd(open);
    const double took = timeSettled([&] { press(open.editor(), Qt::Key_R, QStringLiteral("r")); });
    press(open.editor(), Qt::Key_Backspace);
    settle();
    return took;
});

const bench::Registration endReturn = bench::linesStage(QStringLiteral("end-return-100k-lines"), 210, [](LinesWindow &open) {
    toTheEnd(open);
    const double took = timeSettled([&] { press(open.editor(), Qt::Key_Return); });
    press(open.editor(), Qt::Key_Backspace);
    settle();
    return took;
});

} // namespace
