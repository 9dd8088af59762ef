// A scene far down a script of the most lines gone to from the navigator the moment it opens
// (`open-then-navigator-jump-100k-lines-stall`), and keys typed there: the package opened
// through the controller, its window built and shown as a launch does it, a scene heading nine
// tenths down the script asked for at the first turn the window takes input, as a click on its
// row in the navigator asks, while the layout has reached only the script's first pages, then a
// letter typed there and a few more at a quick typist's pace. The stage gives the longest the
// window's thread went without turning to its events from the jump on, through a pause that
// outlasts what the jump and the keys start. Each run opens the script anew: the first jump
// after an open comes once a window.
#include "bench_stage.h"
#include "opened_package_window.h"
#include "stall_timing.h"
#include "quick_typing.h"
#include "window_keys.h"

#include "app/workspace/editor_view_model.h"

#include <QTextBlock>
#include <QTextEdit>

namespace {

using namespace tolvex;

/// The start of the first scene heading nine tenths down the script.
int farHeading(const QTextDocument &document)
{
    QTextBlock block = document.findBlock(document.characterCount() * 9 / 10);
    const auto isHeading = [](const QString &line) {
        return line.startsWith(QLatin1String("INT.")) || line.startsWith(QLatin1String("EXT."));
    };
    while (block.isValid() && !isHeading(block.text()))
        block = block.next();
    if (!block.isValid())
        qFatal("open-then-navigator-jump: the script has no scene heading in its last tenth");
    return block.position();
}

double jumpThenKeysStall(bench::ImportFixture &files)
{
    const bench::OpenedPackageWindow opened(files, bench::openWorkPauseMs);
    const int heading = farHeading(*opened.window->editor()->document());
    const QString letters = QStringLiteral("rain");
    const auto keys = opened.typeFirstKeys(0, letters, [&] {
        opened.window->editorViewModel()->setPendingNavigatorScroll(TextRange{heading, 0});
    });
    if (keys.after.size() != keys.before.size() + letters.size() || keys.after.mid(heading, letters.size()) != letters)
        qFatal("open-then-navigator-jump: the keys did not reach the scene gone to");
    return keys.stall;
}

const bench::Registration openThenNavigatorJumpMostLinesStall{
    {QStringLiteral("open-then-navigator-jump-100k-lines-stall"), 242, nullptr, [](const QString &script) {
         auto files = bench::mostLinesPackage(QStringLiteral("Opened.qndl"), script);
         return std::function<double()>([files] { return jumpThenKeysStall(*files); });
     }}};

} // namespace
