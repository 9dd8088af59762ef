#include "core/sung_lines.h"

namespace tolvex {

bool opensSungLine(QStringView line)
{
    return !line.isEmpty() && line.front() == u'~' && (line.size() == 1 || line[1] != u'~');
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
        if (opensSungLine(text.sliced(start, end - start))) {
            qsizetype words = start + 1;
            while (words < end && (text[words] == u' ' || text[words] == u'\t'))
                ++words;
            // In a speech a mark alone is a sung line without words, the gap between two verses.
            // An action's mark alone sings nothing: it is a character the writer typed ("~"
            // under a quote, and "[~ from the quote above]" further on), and it prints.
            const bool hasWords = words < end && !(words + 1 == end && text[words] == u'\r');
            if (marks == LineMarks::sung || hasWords)
                lines.push_back({start, words, end});
        }
        start = end + 1;
    }
    return lines;
}

} // namespace tolvex
