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

/// Longer than the types of every line take on a pool thread, and than the caches' rebuild.
constexpr int pauseMs = 2500;

double pageDownKeysStall(bench::ImportFixture &files)
{
    const bench::OpenedPackageWindow opened(files, pauseMs);
    Document *document = opened.document;
    QTextEdit *view = opened.window->editor();
    bench::placeCaret(view, 0);
    // The first paint: the keys come on the turn after, as a writer's first keys do.
    bench::settle();
    const QString before = document->value().text;
    const QString letters = QStringLiteral("rain");
    int turnedTo = -1;
    const double stall = bench::stallThroughQuickTyping(view, letters, pauseMs, [&] {
        bench::press(view, Qt::Key_PageDown);
        turnedTo = view->textCursor().position();
    });
    const QString after = document->value().text;
    if (turnedTo <= 0 || after.size() != before.size() + letters.size() || after.mid(turnedTo, letters.size()) != letters)
        qFatal("open-then-page-down: the keys did not reach the page turned to");
    return stall;
}

const bench::Registration openThenPageDownMostLinesStall{
    {QStringLiteral("open-then-page-down-100k-lines-stall"), 242, nullptr, [](const QString &script) {
         auto files = bench::mostLinesPackage(QStringLiteral("Opened.qndl"), script);
         return std::function<double()>([files] { return pageDownKeysStall(*files); });
     }}};

} // namespace
