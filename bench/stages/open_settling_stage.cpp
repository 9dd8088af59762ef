// The turns a script of nearly the most bytes takes to settle once its window shows: the package
// opened through the controller, its window built and shown as a launch does it, and nothing
// typed. The stage gives the longest the window's thread went without turning to its events from
// the moment the window shows until every line is styled and the page laid out: what a key typed
// at any moment of it would wait for. Each run opens the script anew.
#include "bench_stage.h"
#include "import_fixture.h"
#include "largest_documents.h"
#include "settled.h"
#include "stall_timing.h"

#include "app/document/document.h"
#include "app/window/document_window.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "document/disk_file.h"
#include "document/tolvex_document.h"

#include <QApplication>
#include <QTextEdit>

#include <chrono>
#include <memory>

namespace {

using namespace tolvex;
using bench::pauseFor;

/// Longer than the work an open leaves for after its first paint takes on a quiet machine.
constexpr int pauseMs = 2500;
/// The most the stage waits on for lines still unstyled after the pause.
constexpr int mostWaitMs = 60000;

double settlingStall(const QString &packagePath, bench::ImportFixture &files)
{
    Document *document = files.controller.openDocument(packagePath);
    if (!document)
        qFatal("open-settling: the package does not open");
    auto window = std::make_unique<DocumentWindow>(document, &files.controller);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(1280, 860);
    // A blinking caret would keep the window from ever falling idle.
    QApplication::setCursorFlashTime(0);
    FountainTextEditor *editor = window->writeView()->editor();
    window->show();
    window->activateWindow();
    const double stall = bench::timeStalls([&] {
                             pauseFor(pauseMs);
                             const auto start = std::chrono::steady_clock::now();
                             while (editor->hasUnstyledLines()
                                    && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(mostWaitMs))
                                 pauseFor(50);
                         }).longestStall;
    if (editor->hasUnstyledLines())
        qFatal("open-settling: lines were left unstyled");
    window.reset();
    files.controller.closeDocument(document);
    DiskFile::waitForFingerprints();
    pauseFor(pauseMs);
    return stall;
}

const bench::Registration openSettlingStall{
    {QStringLiteral("open-settling-8mb-stall"), 243, nullptr, [](const QString &script) {
         auto files = std::make_shared<bench::ImportFixture>(QStringLiteral("Settling.qndl"));
         TolvexDocument::fromText(bench::largestLegalScript(script)).save(files->path);
         return std::function<double()>([files] { return settlingStall(files->path, *files); });
     }}};

} // namespace
