// Page Down pressed on a script of the most lines (`open-then-page-down-100k-lines-stall`) the
// moment it opens: the package opened through the controller, its window built and shown as a
// launch does it, Page Down pressed at the first turn the window takes input, while the layout has
// reached only the script's first pages, then a letter typed on the page turned to and a few more
// at a quick typist's pace. The stage gives the longest the window's thread went without turning
// to its events from Page Down on, through a pause that outlasts what the keys start. Each run
// opens the script anew: the first keys after an open come once a window.
#include "bench_stage.h"
#include "opened_package_window.h"
#include "quick_typing.h"
#include "stall_timing.h"
#include "window_keys.h"

#include <QTextEdit>

namespace {

using namespace tolvex;

double pageDownKeysStall(bench::ImportFixture &files)
{
    const bench::OpenedPackageWindow opened(files, bench::openWorkPauseMs);
    QTextEdit *view = opened.window->editor();
    const QString letters = QStringLiteral("rain");
    int turnedTo = -1;
    const auto keys = opened.typeFirstKeys(0, letters, [&] {
        bench::press(view, Qt::Key_PageDown);
        turnedTo = view->textCursor().position();
    });
    if (turnedTo <= 0 || keys.after.size() != keys.before.size() + letters.size()
        || keys.after.mid(turnedTo, letters.size()) != letters)
        qFatal("open-then-page-down: the keys did not reach the page turned to");
    return keys.stall;
}

const bench::Registration openThenPageDownMostLinesStall{
    {QStringLiteral("open-then-page-down-100k-lines-stall"), 242, nullptr, [](const QString &script) {
         auto files = bench::mostLinesPackage(QStringLiteral("Opened.qndl"), script);
         return std::function<double()>([files] { return pageDownKeysStall(*files); });
     }}};

} // namespace
