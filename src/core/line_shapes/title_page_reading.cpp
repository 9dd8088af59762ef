#include "core/line_shapes/title_page_reading.h"

#include "core/fountain_line_classifier.h"
#include "core/fountain_patterns.h"
#include "core/line_shapes/title_key_shape.h"
#include "core/text.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>

namespace tolvex::line_shapes {

using detail::isBlankLine;

TitlePageExtraction readTitlePage(const TitleLines &lines)
{
    TitlePageExtraction result;
    std::optional<QString> key;
    QStringList valueLines;
    const auto flush = [&] {
        if (key)
            result.entries.emplace_back(*key, text::trimmed(valueLines.join(u'\n')));
        key.reset();
        valueLines.clear();
    };

    // A key line indented deeper than the key above it is a line of that key's value
    // ("Contact:" over "    Agent: Jo Smith"); at the same depth or less it is the next key.
    constexpr qsizetype anyDepth = std::numeric_limits<qsizetype>::max();
    qsizetype keyIndent = anyDepth;
    // Notes the writer left above the page stay the script's; the page starts under them.
    const qsizetype first = firstTitleLine(lines);
    if (first < 0)
        return result;
    const qsizetype end = titlePageEnd(lines, first);
    if (end < 0)
        return result;
    result.opening = first;
    result.consumedLines = end;
    for (qsizetype index = first; index < end; ++index) {
        const QStringView line = lines[index];
        if (key && isEmptyValueLine(lines, index)) {
            valueLines.append(QString());
            continue;
        }
        if (isBlankLine(line)) {
            keyIndent = anyDepth;   // a new group of keys starts at whatever depth
            continue;
        }
        if (const auto match = indentedKeyValueMatch(line); match && match->indent <= keyIndent) {
            flush();
            key = match->entry.key.toString();
            keyIndent = match->indent;
            if (!match->entry.value.isEmpty())
                valueLines.append(match->entry.value.toString());
            continue;
        }
        // Every other line of the page runs the value of the key above it on.
        if (key)
            valueLines.append(text::trimmed(line));
    }
    // The blank line under the page goes with it.
    if (end < lines.size() && isBlankLine(lines[end]))
        result.consumedLines = end + 1;
    flush();
    return result;
}

QString notesAboveTitlePage(QStringView text, const TitleLines &lines, const QList<qsizetype> &offsets,
                            qsizetype opening)
{
    const qsizetype first = nextNonBlankLine(lines, 0);
    qsizetype last = opening - 1;
    while (last >= 0 && isBlankLine(lines[last]))
        --last;
    if (first < 0 || last < first)
        return {};
    const qsizetype end = offsets[size_t(last)] + lines[last].size();
    return text.sliced(offsets[size_t(first)], end - offsets[size_t(first)]).toString();
}

void classifyTitleBlock(const TitleLines &lines, const TitlePageExtraction &page, std::vector<LineType> &classes)
{
    for (qsizetype k = 0; k < page.opening;) {
        const qsizetype hidden = isBlankLine(lines[k]) ? -1 : hiddenLinesEnd(lines, k);
        if (hidden < 0) {
            classes[size_t(k++)] = LineType::blank;
            continue;
        }
        const LineType type = text::trimmedView(lines[k]).startsWith(u"/*") ? LineType::boneyard : LineType::note;
        for (; k < hidden; ++k)
            classes[size_t(k)] = type;
    }
    for (qsizetype k = page.opening; k < page.consumedLines; ++k) {
        if (!isBlankLine(lines[k]) || isEmptyValueLine(lines, k))
            classes[size_t(k)] = LineType::title;
    }
}

} // namespace tolvex::line_shapes
