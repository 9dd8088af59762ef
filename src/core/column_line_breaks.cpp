// Greedy line filling over grapheme clusters with one- and two-cell widths.
#include "core/column_line_breaks.h"

#include "core/pagination_engine.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

namespace tolvex {

namespace {

/// One character (grapheme cluster) of a paragraph: where it starts and how many cells it takes.
struct Cell
{
    qsizetype offset = 0;
    QChar first;
    int width = 1;
};

bool isBreakingSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isHyphen(QChar c)
{
    return c == u'-' || c == u'\u2010';
}

bool isSimpleText(QStringView s)
{
    for (QChar c : s) {
        if (c.unicode() >= 0x0300)
            return false;
    }
    return true;
}

std::vector<Cell> cellsOf(QStringView paragraph, qsizetype offset)
{
    std::vector<Cell> cells;
    cells.reserve(size_t(paragraph.size()));
    if (isSimpleText(paragraph)) {
        for (qsizetype i = 0; i < paragraph.size(); ++i)
            cells.push_back({offset + i, paragraph[i], 1});
        return cells;
    }
    const QString copy = paragraph.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, copy);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end <= start)
            continue;
        const char32_t codePoint = QStringView(copy).mid(start, end - start).toUcs4().value(0);
        const int eastAsian = u_getIntPropertyValue(UChar32(codePoint), UCHAR_EAST_ASIAN_WIDTH);
        const bool wide = eastAsian == U_EA_WIDE || eastAsian == U_EA_FULLWIDTH;
        cells.push_back({offset + start, copy[start], wide ? 2 : 1});
        start = end;
    }
    return cells;
}

/// Offsets at which the lines of one paragraph (no "\n" inside) start, the first included.
std::vector<qsizetype> lineStarts(QStringView paragraph, qsizetype offset, int columns)
{
    std::vector<qsizetype> starts{offset};
    const std::vector<Cell> cells = cellsOf(paragraph, offset);
    const size_t count = cells.size();
    int column = 0;
    size_t i = 0;
    while (i < count) {
        if (isBreakingSpace(cells[i].first)) {
            ++column;
            ++i;
            continue;
        }
        const size_t wordStart = i;
        int word = 0;
        size_t taken = 0;
        while (i < count && !isBreakingSpace(cells[i].first)) {
            word += cells[i].width;
            ++taken;
            ++i;
            if (taken > 1 && isHyphen(cells[i - 1].first) && i < count
                && !isBreakingSpace(cells[i].first) && !isHyphen(cells[i].first)
                && !cells[i].first.isDigit())
                break;
        }
        if (column + word <= columns) {
            column += word;
            continue;
        }
        if (column > 0) {
            starts.push_back(cells[wordStart].offset);
            column = 0;
        }
        if (word <= columns) {
            column = word;
            continue;
        }
        // A word longer than a line fills whole lines by cells, as pagination counts it; a wide
        // character that would straddle a line's end starts the next line.
        int cell = 0;
        int line = 0;
        for (size_t k = wordStart; k < i; ++k) {
            cell += cells[k].width;
            const int lineOfLastCell = (cell - 1) / columns;
            if (lineOfLastCell > line && k > wordStart) {
                starts.push_back(cells[k].offset);
                line = lineOfLastCell;
            }
        }
        column = word - (word - 1) / columns * columns;
    }
    return starts;
}

} // namespace

std::vector<LineSpan> ColumnLineBreaks::lines(QStringView text, int width)
{
    std::vector<LineSpan> spans;
    const int columns = PaginationEngine::charactersPerLine(width);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const bool endsWithBreak = end >= 0;
        if (!endsWithBreak)
            end = text.size();
        const std::vector<qsizetype> starts = lineStarts(text.mid(start, end - start), start, columns);
        const qsizetype paragraphEnd = endsWithBreak ? end + 1 : end;
        for (size_t k = 0; k < starts.size(); ++k) {
            const qsizetype lineEnd = k + 1 < starts.size() ? starts[k + 1] : paragraphEnd;
            spans.push_back({starts[k], lineEnd - starts[k]});
        }
        start = paragraphEnd;
    }
    return spans;
}

} // namespace tolvex
