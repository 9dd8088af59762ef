// Greedy line filling over grapheme clusters, each as wide as its cells on the screenplay grid.
#include "core/column_line_breaks.h"

#include "core/character_cells.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace tolvex {

namespace {

/// One character (grapheme cluster) of a paragraph: where it starts and how wide it is set, in
/// thousandths of a point.
struct Cell
{
    qsizetype offset = 0;
    QChar first;
    int width = CharacterCells::cellWidth;
};

bool isBreakingSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isHyphen(QChar c)
{
    return c == u'-' || c == u'\u2010';
}

/// The cells of text[start, end), a paragraph of `text`.
std::vector<Cell> cellsOf(const PrintedText &text, qsizetype start, qsizetype end)
{
    std::vector<Cell> cells;
    const QStringView paragraph = QStringView(text.text).mid(start, end - start);
    cells.reserve(size_t(paragraph.size()));
    // Text whose every code unit is a character of its own (nearly all text, East Asian scripts
    // included) needs no search for where its characters end.
    if (std::all_of(paragraph.begin(), paragraph.end(),
                    [](QChar c) { return CharacterCells::standsAlone(c.unicode()); })) {
        for (qsizetype i = 0; i < paragraph.size(); ++i)
            cells.push_back({start + i, paragraph[i], CharacterCells::width(paragraph.mid(i, 1))});
        return cells;
    }
    const QString copy = paragraph.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, copy);
    qsizetype from = 0;
    for (qsizetype to = finder.toNextBoundary(); to != -1; to = finder.toNextBoundary()) {
        if (to <= from)
            continue;
        const QStringView character = QStringView(copy).mid(from, to - from);
        cells.push_back({start + from, character.front(), CharacterCells::width(character)});
        from = to;
    }
    return cells;
}

/// Offsets at which the lines of the paragraph text[start, end) start, the first included.
std::vector<qsizetype> lineStarts(const PrintedText &text, qsizetype start, qsizetype end, int width)
{
    std::vector<qsizetype> starts{start};
    const std::vector<Cell> cells = cellsOf(text, start, end);
    const qint64 room = qint64(width) * 1000;
    const size_t count = cells.size();
    qint64 used = 0;
    size_t i = 0;
    while (i < count) {
        if (isBreakingSpace(cells[i].first)) {
            // Spaces hang past the end of a line; they never push a line over.
            used += cells[i].width;
            ++i;
            continue;
        }
        const size_t wordStart = i;
        qint64 word = 0;
        size_t taken = 0;
        while (i < count && !isBreakingSpace(cells[i].first)) {
            word += cells[i].width;
            ++taken;
            ++i;
            // A break after a hyphen (or a run of them) inside a word, but not before a digit:
            // "well-known" may break, "-5" and "10-5" stay whole.
            if (taken > 1 && isHyphen(cells[i - 1].first) && i < count && !isBreakingSpace(cells[i].first)
                && !isHyphen(cells[i].first) && !cells[i].first.isDigit())
                break;
        }
        if (used + word <= room) {
            used += word;
            continue;
        }
        if (used > 0) {
            starts.push_back(cells[wordStart].offset);
            used = 0;
        }
        if (word <= room) {
            used = word;
            continue;
        }
        // A word longer than a line fills whole lines character by character and goes on in the
        // next; every line holds at least one character.
        for (size_t k = wordStart; k < i; ++k) {
            if (used > 0 && used + cells[k].width > room) {
                starts.push_back(cells[k].offset);
                used = 0;
            }
            used += cells[k].width;
        }
    }
    return starts;
}

} // namespace

int ColumnLineBreaks::paragraphLineCount(const PrintedText &text, qsizetype start, qsizetype end, int width)
{
    return int(lineStarts(text, start, end, width).size());
}

std::vector<LineSpan> ColumnLineBreaks::lines(const PrintedText &text, int width)
{
    std::vector<LineSpan> spans;
    const QStringView all(text.text);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf(u'\n', start);
        const bool endsWithBreak = end >= 0;
        if (!endsWithBreak)
            end = all.size();
        const std::vector<qsizetype> starts = lineStarts(text, start, end, width);
        const qsizetype paragraphEnd = endsWithBreak ? end + 1 : end;
        for (size_t k = 0; k < starts.size(); ++k) {
            const qsizetype lineEnd = k + 1 < starts.size() ? starts[k + 1] : paragraphEnd;
            spans.push_back({starts[k], lineEnd - starts[k]});
        }
        start = paragraphEnd;
    }
    return spans;
}

std::vector<LineSpan> ColumnLineBreaks::lines(QStringView text, int width)
{
    return lines(PrintedText::plain(text.toString()), width);
}

} // namespace tolvex
