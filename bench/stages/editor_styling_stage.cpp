// Times the editor's first styling of a whole script, as when a document opens or the zoom or
// appearance changes. The per-keystroke styling is timed in the window stages, with a view.
#include "bench_stage.h"

#include "app/write/fountain_highlighter.h"

#include <QTextDocument>

#include <memory>

namespace {

constexpr double editorFontSize = 14;

const tolvex::bench::Registration styleAll{{
    QStringLiteral("style-all"),
    100,
    [](const QString &script) -> std::function<void()> {
        auto text = std::make_shared<QString>(script);
        return [text] {
            QTextDocument document(*text);
            tolvex::FountainBlockHighlighter highlighter(&document, text.get(), false, editorFontSize);
            highlighter.restyle();
        };
    },
}};

} // namespace
