// The scroll bar dragged on the largest script a document may hold while the page is still being
// laid out again after a Replace All, the caret near the script's end: the longest the window's
// thread went without turning to its events from the drag, to a place far above the lines laid
// out, through a pause that outlasts the catch-up (`scroll-drag-during-catch-up-8mb-stall`). The
// rename is taken back, untimed, after each run.
#include "bench_stage.h"
#include "largest_documents.h"
#include "replace_bar.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"

#include "app/document/document.h"
#include "app/menus/action_registry.h"
#include "app/window/document_window.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "document/tolvex_document.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <memory>

namespace {

using namespace tolvex;
using bench::pauseFor;

/// Longer than the page takes to catch up, and than the restyle the rename starts.
constexpr int pauseMs = 4000;
/// The time between the rename and the drag: the first stretches are laid out by then.
constexpr int dragGapMs = 30;

struct DraggedWindow
{
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;

    explicit DraggedWindow(const QString &script)
        : document(std::make_unique<Document>(TolvexDocument::fromText(bench::largestLegalScript(script))))
        , window(std::make_unique<DocumentWindow>(document.get(), nullptr))
    {
        bench::showSettled(*window);
        pauseFor(pauseMs);
    }
    ~DraggedWindow() { window.reset(); }
};

const bench::Registration scrollDragDuringCatchUp{
    {QStringLiteral("scroll-drag-during-catch-up-8mb-stall"), 242, nullptr, [](const QString &script) {
         auto open = std::make_shared<DraggedWindow>(script);
         return std::function<double()>([open] {
             FountainTextEditor *editor = open->window->writeView()->editor();
             QTextEdit *view = open->window->editor();
             QScrollBar *bar = editor->scrollArea()->verticalScrollBar();
             const QString before = open->document->value().text;
             editor->scrollToRange({before.size() * 9 / 10, 0});
             view->setFocus();
             pauseFor(pauseMs);
             bench::setReplaceBar(editor, QStringLiteral("KATE"), QStringLiteral("KATY"));
             (void)editor->replaceAll();
             view->setFocus();
             const double stall = bench::timeStalls([&] {
                                      pauseFor(dragGapMs);
                                      // As a drag of the bar's handle moves it.
                                      bar->setSliderDown(true);
                                      bar->setSliderPosition(bar->maximum() * 4 / 10);
                                      bar->setSliderDown(false);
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
