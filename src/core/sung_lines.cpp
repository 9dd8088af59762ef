#include "core/sung_lines.h"

namespace tolvex {

bool opensSungLine(QStringView line)
{
    return !line.isEmpty() && line.front() == u'~' && (line.size() == 1 || line[1] != u'~');
}

namespace {

/// Where the words of a line opened with the mark start: after the mark and the blanks after it.
qsizetype wordsStart(QStringView line)
{
    qsizetype words = 1;
    while (words < line.size() && (line[words] == u' ' || line[words] == u'\t'))
        ++words;
    return words;
}

/// Whether a line opened with the mark sings, its words starting at `words`.
bool sings(QStringView line, qsizetype words, LineMarks marks)
{
    if (marks == LineMarks::sung)
        return true;
    // In a speech a mark alone is a sung line without words, the gap between two verses.
    // An action's mark alone sings nothing: it is a character the writer typed ("~" under a
    // quote, and "[~ from the quote above]" further on), and it prints.
    const qsizetype end = line.size();
    return marks == LineMarks::sungWithWords && words < end && !(words + 1 == end && line[words] == u'\r');
}

} // namespace

bool isSungLine(QStringView line, LineMarks marks)
{
    return opensSungLine(line) && sings(line, wordsStart(line), marks);
}

std::vector<SungLine> sungLines(QStringView text, LineMarks marks)
{
    std::vector<SungLine> lines;
    // Nearly every speech holds no "~" at all: one look along it settles that.
    if (marks == LineMarks::none || !text.contains(u'~'))
        return lines;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = text.sliced(start, end - start);
        if (opensSungLine(line)) {
            const qsizetype words = wordsStart(line);
            if (sings(line, words, marks))
                lines.push_back({start, start + words, end});
        }
        start = end + 1;
    }
    return lines;
}

} // namespace tolvex
