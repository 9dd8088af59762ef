// The largest script a document may hold, open in a window, with its page laid out again after a
// Replace All near its end: what the stages that act while the page catches up share.
#pragma once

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

#include <QTextEdit>

#include <functional>
#include <memory>

namespace tolvex::bench {

/// Longer than the page takes to catch up, and than the restyle the rename starts.
constexpr int catchUpPauseMs = 4000;

struct CatchUpWindow
{
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;

    explicit CatchUpWindow(const QString &script)
        : document(std::make_unique<Document>(TolvexDocument::fromText(largestLegalScript(script))))
        , window(std::make_unique<DocumentWindow>(document.get(), nullptr))
    {
        showSettled(*window);
        pauseFor(catchUpPauseMs);
    }
    ~CatchUpWindow() { window.reset(); }

    /// The longest the window's thread went without turning to its events through `act`, done
    /// right after a rename throughout with the caret on a line near the end, in sight, and
    /// through a pause that outlasts the catch-up. The rename is taken back, untimed.
    double longestStallWhileCatchingUp(const std::function<void(FountainTextEditor *, QTextEdit *)> &act)
    {
        FountainTextEditor *editor = window->writeView()->editor();
        QTextEdit *view = window->editor();
        const QString before = document->value().text;
        editor->scrollToRange({before.size() * 9 / 10, 0});
        view->setFocus();
        pauseFor(catchUpPauseMs);
        setReplaceBar(editor, QStringLiteral("KATE"), QStringLiteral("KATY"));
        (void)editor->replaceAll();
        view->setFocus();
        const double stall = timeStalls([&] {
                                 act(editor, view);
                                 pauseFor(catchUpPauseMs);
                             }).longestStall;
        window->handleCommand(QString::fromLatin1(StandardCommands::undo));
        pauseFor(catchUpPauseMs);
        if (document->value().text != before)
            qFatal("the rename was not taken back");
        return stall;
    }
};

} // namespace tolvex::bench
