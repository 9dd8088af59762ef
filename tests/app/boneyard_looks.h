// Which lines the editor draws against the page's reading of boneyard: a line the reading hides
// must be drawn in the boneyard look throughout, and a line that prints must not be.
#pragma once

#include "app/write/editor_look.h"
#include "app/write/fountain_highlighter.h"
#include "core/fountain_line_classifier.h"

#include <QTextBlock>
#include <QTextDocument>

#include <vector>

namespace tolvex::boneyard_looks {

inline bool drawnAsBoneyard(const QTextDocument &document, int index, const EditorPalette &palette)
{
    const QTextCharFormat format = FountainBlockHighlighter::formatAt(document, index);
    return format.fontStrikeOut() && format.foreground().color() == palette.boneyard;
}

/// The lines (numbered from 0) whose look disagrees with the reading of `script`, the text
/// `document` shows. A printing line may hold a boneyard of its own ("*/ She runs."), so only a
/// line drawn hidden from end to end counts as drawn hidden.
inline std::vector<int> linesDrawnAgainstTheReading(const QTextDocument &document, const QString &script, bool isDark)
{
    const EditorPalette palette = EditorPalette::forAppearance(isDark);
    const std::vector<LineType> types = FountainLineClassifier::classifyBody(script);
    std::vector<int> wrong;
    int line = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++line) {
        bool seen = false;
        bool allHidden = true;
        for (int i = block.position(); i < block.position() + block.length() - 1; ++i) {
            if (script[i].isSpace())
                continue;
            seen = true;
            allHidden = allHidden && drawnAsBoneyard(document, i, palette);
        }
        const bool hidden = size_t(line) < types.size() && types[size_t(line)] == LineType::boneyard;
        if (seen && allHidden != hidden)
            wrong.push_back(line);
    }
    return wrong;
}

} // namespace tolvex::boneyard_looks
