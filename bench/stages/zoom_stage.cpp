// Zoom In on a script of the most lines (`zoom-in-100k-lines-stall`): the package opened through
// the controller, its window built and shown as a launch does it, left to settle, the caret on the
// script's last line, then Zoom In given as the menu gives it, and a letter typed after it and a
// few more at a quick typist's pace. The stage gives the longest the window's thread went without
// turning to its events from the zoom on, through a pause that outlasts the layout of every line
// at the new size. Each run opens the script anew.
#include "bench_stage.h"
#include "opened_package_window.h"
#include "quick_typing.h"
#include "stall_timing.h"
#include "window_keys.h"

#include "app/kit/menu_commands.h"

#include <QTextEdit>

namespace {

using namespace tolvex;

/// Longer than the work an open leaves for after its first paint, and than the layout of every
/// line at the new size.
constexpr int pauseMs = 2500;

double zoomInStall(bench::ImportFixture &files)
{
    const bench::OpenedPackageWindow opened(files, pauseMs);
    Document *document = opened.document;
    QTextEdit *view = opened.window->editor();
    bench::settle();
    bench::pauseFor(pauseMs);
    const int last = view->document()->characterCount() - 1;
    bench::placeCaret(view, last);
    bench::settle();
    const QString before = document->value().text;
    const QString letters = QStringLiteral("rain");
    const double stall = bench::stallThroughQuickTyping(view, letters, pauseMs, [&] {
        opened.window->handleCommand(QLatin1String(Commands::zoomIn));
    });
    const QString after = document->value().text;
    if (after.size() != before.size() + letters.size() || !after.endsWith(letters))
        qFatal("zoom-in: the keys did not reach the caret");
    return stall;
}

const bench::Registration zoomInMostLinesStall{
    {QStringLiteral("zoom-in-100k-lines-stall"), 243, nullptr, [](const QString &script) {
         auto files = bench::mostLinesPackage(QStringLiteral("Opened.qndl"), script);
         return std::function<double()>([files] { return zoomInStall(*files); });
     }}};

} // namespace
