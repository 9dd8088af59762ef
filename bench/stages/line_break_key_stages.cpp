// The keys that make or take out a line, in a window on a script of nearly the most lines a
// document may hold, near its top so that nearly every line stands below them: `return-key-100k-lines`
// breaks an action line at its end with Return (taken out again after the timing),
// `join-key-100k-lines` joins a line to the one above it with Backspace at its start (the line
// break put back after the timing). Each times the key to the moment everything it posted has
// run, the page's layout and paint included.
#include "bench_stage.h"
#include "largest_documents.h"
#include "settled.h"
#include "shown_window.h"
#include "window_keys.h"

#include "app/document/document.h"
#include "app/window/document_window.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "document/tolvex_document.h"

#include <QTextBlock>
#include <QTextEdit>

#include <memory>

namespace {

using namespace tolvex;
using bench::press;
using bench::settle;
using bench::timeSettled;

/// The script taken to a few lines short of the most a document may hold: at the most, Return
/// is refused.
QString nearlyLargestScript(const QString &script)
{
    QString text = bench::largestScript(script);
    for (int line = 0; line < 10; ++line)
        text.truncate(text.lastIndexOf(u'\n'));
    return text;
}

/// A window on that script, the caret at the end of an action line in its first hundredth.
struct LinesWindow
{
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;
    int caret = 0;

    explicit LinesWindow(const QString &script)
        : document(std::make_unique<Document>(TolvexDocument::fromText(nearlyLargestScript(script))))
        , window(std::make_unique<DocumentWindow>(document.get(), nullptr))
    {
        bench::showSettled(*window);
        // The lines past the first pages take their styles a stretch a turn: every one of them
        // styled first, so that only the key is timed.
        while (window->writeView()->editor()->hasUnstyledLines())
            bench::pauseFor(50);
        const QTextDocument &text = *editor()->document();
        QTextBlock block = text.findBlockByNumber(text.blockCount() / 100);
        while (block.isValid() && (block.text().size() < 20 || block.text() == block.text().toUpper()))
            block = block.next();
        if (!block.isValid())
            qFatal("the script has no action line");
        caret = block.position() + block.length() - 1;
        bench::placeCaret(editor(), caret);
        editor()->ensureCursorVisible();
        settle();
    }
    ~LinesWindow() { window.reset(); }
    LinesWindow(const LinesWindow &) = delete;
    LinesWindow &operator=(const LinesWindow &) = delete;

    [[nodiscard]] QTextEdit *editor() const { return window->editor(); }
};

bench::Registration lineStage(const QString &name, int order, double (*run)(LinesWindow &open))
{
    return bench::Registration{{name, order, nullptr, [run](const QString &script) {
        auto open = std::make_shared<LinesWindow>(script);
        return std::function<double()>([open, run] { return run(*open); });
    }}};
}

const bench::Registration returnKey = lineStage(QStringLiteral("return-key-100k-lines"), 208, [](LinesWindow &open) {
    bench::placeCaret(open.editor(), open.caret);
    const double took = timeSettled([&] { press(open.editor(), Qt::Key_Return); });
    press(open.editor(), Qt::Key_Backspace);
    settle();
    return took;
});

const bench::Registration joinKey = lineStage(QStringLiteral("join-key-100k-lines"), 209, [](LinesWindow &open) {
    bench::placeCaret(open.editor(), open.caret);
    press(open.editor(), Qt::Key_Return);
    settle();
    const double took = timeSettled([&] { press(open.editor(), Qt::Key_Backspace); });
    settle();
    return took;
});

} // namespace
