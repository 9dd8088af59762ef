// Keys typed at the foot of a script of the most lines (`open-then-end-key-100k-lines-stall`) the
// moment it opens: the package opened through the controller, its window built and shown as a
// launch does it, Ctrl+End pressed at the first turn the window takes input, while the layout has
// reached only the script's first pages, then a letter typed there and a few more at a quick
// typist's pace. The stage gives the longest the window's thread went without turning to its
// events from Ctrl+End on, through a pause that outlasts what the keys start. Each run opens the
// script anew: the first keys after an open come once a window.
#include "bench_stage.h"
#include "opened_package_window.h"
#include "stall_timing.h"
#include "quick_typing.h"
#include "window_keys.h"

#include <QTextEdit>

namespace {

using namespace tolvex;

double footKeysStall(bench::ImportFixture &files)
{
    const bench::OpenedPackageWindow opened(files, bench::openWorkPauseMs);
    QTextEdit *view = opened.window->editor();
    const QString letters = QStringLiteral("rain");
    const auto keys = opened.typeFirstKeys(0, letters, [view] { bench::pressWithControl(view, Qt::Key_End); });
    if (keys.after.size() != keys.before.size() + letters.size() || !keys.after.endsWith(letters))
        qFatal("open-then-end-key: the keys did not reach the script's foot");
    return keys.stall;
}

const bench::Registration openThenEndKeyMostLinesStall{
    {QStringLiteral("open-then-end-key-100k-lines-stall"), 242, nullptr, [](const QString &script) {
         auto files = bench::mostLinesPackage(QStringLiteral("Opened.qndl"), script);
         return std::function<double()>([files] { return footKeysStall(*files); });
     }}};

} // namespace
