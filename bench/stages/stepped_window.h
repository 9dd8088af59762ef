// The largest script a document may hold, open in a window with a word typed in the middle of it
// as a step of its own: what the stages that time an Undo, a Redo or a rewrite of such a script
// start from. Each pause outlasts the types every line takes on a pool thread and the caches'
// rebuild.
#pragma once

#include "largest_documents.h"
#include "settled.h"
#include "shown_window.h"
#include "window_keys.h"

#include "app/document/document.h"
#include "app/window/document_window.h"
#include "document/tolvex_document.h"

#include <QTextEdit>

#include <memory>

namespace tolvex::bench {

/// Longer than the types of every line take on a pool thread, and than the caches' rebuild.
inline constexpr int steppedPauseMs = 2500;

struct SteppedWindow
{
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;

    /// `largest` makes the script opened of `script`.
    explicit SteppedWindow(const QString &script, QString (*largest)(const QString &) = largestLegalScript)
        : document(std::make_unique<Document>(TolvexDocument::fromText(largest(script))))
        , window(std::make_unique<DocumentWindow>(document.get(), nullptr))
    {
        showSettled(*window);
        QTextEdit *editor = window->editor();
        placeCaret(editor, typingPlace(*editor->document()));
        pauseFor(steppedPauseMs);
        for (const QChar c : QStringLiteral(" rain"))
            press(editor, c.toUpper().unicode(), QString(c));
        pauseFor(steppedPauseMs);
    }
    ~SteppedWindow() { window.reset(); }
    SteppedWindow(const SteppedWindow &) = delete;
    SteppedWindow &operator=(const SteppedWindow &) = delete;
};

} // namespace tolvex::bench
