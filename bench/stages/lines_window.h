// A window on a script of nearly the most lines a document may hold, every line styled, the caret
// at the end of an action line in its first hundredth: where the stages that time an edit with
// nearly every line below it type. Shared by those stages.
#pragma once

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

namespace tolvex::bench {

/// The script taken to a few dozen lines short of the most a document may hold: at the most,
/// Return or a paste of a screenful is refused.
inline QString nearlyLargestScript(const QString &script)
{
    QString text = largestScript(script);
    for (int line = 0; line < 50; ++line)
        text.truncate(text.lastIndexOf(u'\n'));
    return text;
}

struct LinesWindow
{
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;
    int caret = 0;

    explicit LinesWindow(const QString &script)
        : document(std::make_unique<Document>(TolvexDocument::fromText(nearlyLargestScript(script))))
        , window(std::make_unique<DocumentWindow>(document.get(), nullptr))
    {
        showSettled(*window);
        waitUntilStyled(*window);
        const QTextDocument &text = *editor()->document();
        QTextBlock block = text.findBlockByNumber(text.blockCount() / 100);
        while (block.isValid() && (block.text().size() < 20 || block.text() == block.text().toUpper()))
            block = block.next();
        if (!block.isValid())
            qFatal("the script has no action line");
        caret = block.position() + block.length() - 1;
        placeCaret(editor(), caret);
        editor()->ensureCursorVisible();
        settle();
    }
    ~LinesWindow() { window.reset(); }
    LinesWindow(const LinesWindow &) = delete;
    LinesWindow &operator=(const LinesWindow &) = delete;

    [[nodiscard]] QTextEdit *editor() const { return window->editor(); }
};

/// A stage timed in one window on that script, opened once for all its runs.
inline Registration linesStage(const QString &name, int order, double (*run)(LinesWindow &open))
{
    return Registration{{name, order, nullptr, [run](const QString &script) {
        auto open = std::make_shared<LinesWindow>(script);
        return std::function<double()>([open, run] { return run(*open); });
    }}};
}

} // namespace tolvex::bench
