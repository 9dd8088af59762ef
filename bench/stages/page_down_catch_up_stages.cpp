// Page Down and Page Up on the largest script a document may hold, pressed while the page is
// still being laid out again after a Replace All, the caret near the script's end: the longest
// the window's thread went without turning to its events from the first key through a pause
// that outlasts the catch-up (`page-down-during-catch-up-8mb-stall`). The rename's own turn is
// replace-all-8mb-stall's, and the rename is taken back, untimed, after each run.
#include "bench_stage.h"
#include "largest_documents.h"
#include "replace_bar.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"
#include "window_keys.h"

#include "app/document/document.h"
#include "app/menus/action_registry.h"
#include "app/window/document_window.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "document/tolvex_document.h"

#include <QTextEdit>

#include <memory>

namespace {

using namespace tolvex;
using bench::pauseFor;

/// Longer than the page takes to catch up, and than the restyle the rename starts.
constexpr int pauseMs = 4000;
/// The time between two keys of a writer paging about.
constexpr int keyGapMs = 30;

struct PagingWindow
{
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;

    explicit PagingWindow(const QString &script)
        : document(std::make_unique<Document>(TolvexDocument::fromText(bench::largestLegalScript(script))))
        , window(std::make_unique<DocumentWindow>(document.get(), nullptr))
    {
        bench::showSettled(*window);
        pauseFor(pauseMs);
    }
    ~PagingWindow() { window.reset(); }
};

const bench::Registration pageDownDuringCatchUp{
    {QStringLiteral("page-down-during-catch-up-8mb-stall"), 241, nullptr, [](const QString &script) {
         auto open = std::make_shared<PagingWindow>(script);
         return std::function<double()>([open] {
             FountainTextEditor *editor = open->window->writeView()->editor();
             QTextEdit *view = open->window->editor();
             const QString before = open->document->value().text;
             // The writer's place: a line near the end, in sight.
             editor->scrollToRange({before.size() * 9 / 10, 0});
             view->setFocus();
             pauseFor(pauseMs);
             bench::setReplaceBar(editor, QStringLiteral("KATE"), QStringLiteral("KATY"));
             (void)editor->replaceAll();
             view->setFocus();
             const double stall = bench::timeStalls([&] {
                                      pauseFor(keyGapMs);
                                      bench::press(view, Qt::Key_PageDown);
                                      pauseFor(keyGapMs);
                                      bench::press(view, Qt::Key_PageUp);
                                      pauseFor(pauseMs);
                                  }).longestStall;
             open->window->handleCommand(QString::fromLatin1(StandardCommands::undo));
             pauseFor(pauseMs);
             if (open->document->value().text != before)
                 qFatal("the rename was not taken back");
             return stall;
         });
     }}};

} // namespace
