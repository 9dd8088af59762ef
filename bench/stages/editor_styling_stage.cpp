// Times the editor's styling: the full restyle that follows a pause in typing, and the quick
// inline pass with marker hiding that runs after every keystroke and caret move.
#include "bench_stage.h"

#include "app/write/fountain_highlighter.h"

#include <QTextDocument>

#include <memory>

namespace {

constexpr double editorFontSize = 14;

const tolvex::bench::Registration fullRestyle{{
    QStringLiteral("restyle"),
    100,
    [](const QString &script) -> std::function<void()> {
        auto document = std::make_shared<QTextDocument>(script);
        return [document] {
            tolvex::FountainHighlighter::applyFullStyle(*document, false, {0, 0}, editorFontSize);
        };
    },
}};

const tolvex::bench::Registration inlinePass{{
    QStringLiteral("inline"),
    101,
    [](const QString &script) -> std::function<void()> {
        auto document = std::make_shared<QTextDocument>(script);
        tolvex::FountainHighlighter::applyFullStyle(*document, false, {0, 0}, editorFontSize);
        auto hider = std::make_shared<tolvex::MarkupGlyphHider>();
        return [document, hider, script] {
            const auto runs = tolvex::InlineMarkupRun::find(script);
            const tolvex::TextRange caret{script.size() / 2, 0};
            tolvex::FountainHighlighter::applyInlineMarkup(*document, runs, false, caret, editorFontSize);
            hider->updateHiddenRanges(tolvex::InlineMarkup::hiddenMarkerRanges(runs, caret), document.get());
        };
    },
}};

} // namespace
