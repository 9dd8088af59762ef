// Line types for the lines of the editor's page.
#include "app/write/shown_line_types.h"

#include "core/fountain_parser.h"

namespace tolvex::ShownLineTypes {

namespace {
/// Where the line of the page that starts at `start` ends: its "\n", or a "\r" alone; -1 on the
/// last line.
qsizetype lineEnd(const QString &text, qsizetype start)
{
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || (c == u'\r' && (i + 1 == text.size() || text.at(i + 1) != u'\n')))
            return i;
    }
    return -1;
}
} // namespace

std::vector<LineType> ofBody(const QString &body)
{
    // Most scripts hold no "\r" alone: their lines are those of the classifier's own split.
    if (!body.contains(u'\r'))
        return FountainLineClassifier::classifyBody(body);
    const FountainLineSplit split = FountainParser::splitLines(body);
    const std::vector<LineType> classes = FountainParser::lineClasses(split, false);
    std::vector<LineType> types;
    size_t parserLine = 0;
    for (qsizetype start = 0;;) {
        while (parserLine + 1 < size_t(split.offsets.size()) && split.offsets[qsizetype(parserLine) + 1] <= start)
            ++parserLine;
        types.push_back(classes[parserLine]);
        const qsizetype end = lineEnd(body, start);
        if (end < 0)
            return types;
        start = end + 1;
    }
}

} // namespace tolvex::ShownLineTypes
