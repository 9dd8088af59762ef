// Keys typed the moment a script of nearly the most bytes (`open-then-key-8mb-stall`), or of the
// most lines (`open-then-key-100k-lines-stall`, typed while the lines past its first pages still
// take their styles a stretch a turn), opens: the package opened through the
// controller, its window built and shown as a launch does it, and a letter typed at the first turn
// the window takes input (its first paint done, its caches and the rooms for copies of the script
// still being made elsewhere), then a few more at a quick typist's pace. The stage gives the
// longest the window's thread went without turning to its events from the first key on, through
// a pause that outlasts what the keys start. Each run opens the script anew: the first key after
// an open comes once a window.
#include "bench_stage.h"
#include "opened_package_window.h"
#include "stall_timing.h"
#include "quick_typing.h"
#include "window_keys.h"

#include <QTextBlock>
#include <QTextEdit>

namespace {

using namespace tolvex;

/// The end of the first action line of some length on the first page: where a writer who opens
/// a script to go on with it might type, with no scroll to get there.
int firstPagePlace(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        if (line.size() >= 20 && line != line.toUpper())
            return block.position() + block.length() - 1;
    }
    return 0;
}

double firstKeysStall(bench::ImportFixture &files)
{
    const bench::OpenedPackageWindow opened(files, bench::openWorkPauseMs);
    const QString letters = QStringLiteral("rain");
    const auto keys = opened.typeFirstKeys(firstPagePlace(*opened.window->editor()->document()), letters);
    if (keys.after.size() != keys.before.size() + letters.size())
        qFatal("open-then-key: the keys did not reach the script");
    return keys.stall;
}

const bench::Registration openThenKeyStall{
    {QStringLiteral("open-then-key-8mb-stall"), 242, nullptr, [](const QString &script) {
         auto files = bench::largestPackage(QStringLiteral("Opened.qndl"), script);
         return std::function<double()>([files] { return firstKeysStall(*files); });
     }}};

const bench::Registration openThenKeyMostLinesStall{
    {QStringLiteral("open-then-key-100k-lines-stall"), 242, nullptr, [](const QString &script) {
         auto files = bench::mostLinesPackage(QStringLiteral("Opened.qndl"), script);
         return std::function<double()>([files] { return firstKeysStall(*files); });
     }}};

} // namespace
