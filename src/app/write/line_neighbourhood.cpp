// Reading out from an edit to the paragraphs around it.
#include "app/write/line_neighbourhood.h"

#include <algorithm>

namespace tolvex::LineNeighbourhood {

namespace {

/// An empty line, which ends a paragraph (a line of spaces keeps a speech going).
bool isEmptyLine(QStringView line)
{
    return line.isEmpty() || line == u"\r";
}

/// Blank lines passed before the reading stops: the one closing the paragraph of the edit, then
/// the one closing the paragraph beyond it.
constexpr int boundaries = 2;

} // namespace

TextRange around(QStringView text, qsizetype from, qsizetype to)
{
    from = std::clamp<qsizetype>(from, 0, text.size());
    to = std::clamp<qsizetype>(to, from, text.size());
    qsizetype start = from == 0 ? 0 : text.lastIndexOf(u'\n', from - 1) + 1;
    for (int lines = 0, blanks = 0; start > 0 && lines < reach && blanks < boundaries; ++lines) {
        const qsizetype above = start < 2 ? 0 : text.lastIndexOf(u'\n', start - 2) + 1;
        if (isEmptyLine(text.sliced(above, start - 1 - above)))
            ++blanks;
        start = above;
    }
    qsizetype end = text.indexOf(u'\n', to);
    end = end < 0 ? text.size() : end;
    for (int lines = 0, blanks = 0; end < text.size() && lines < reach && blanks < boundaries; ++lines) {
        qsizetype below = text.indexOf(u'\n', end + 1);
        below = below < 0 ? text.size() : below;
        if (isEmptyLine(text.sliced(end + 1, below - end - 1)))
            ++blanks;
        end = below;
    }
    return {start, end - start};
}

} // namespace tolvex::LineNeighbourhood
