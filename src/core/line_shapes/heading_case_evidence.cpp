#include "core/line_shapes/heading_case_evidence.h"

#include "core/fountain_patterns.h"
#include "core/line_break.h"
#include "core/text.h"

#include <algorithm>

namespace tolvex {

void HeadingCaseEvidence::count(QStringView line)
{
    const QStringView t = text::trimmedView(line);
    // A forced heading says nothing of the case the writer types headings in, and a line at the
    // prose edge is what the evidence decides.
    if (!line_shapes::mayOpenSceneHeading(t) || detail::isForcedSceneHeading(t)
        || line_shapes::readSceneHeading(t) != line_shapes::HeadingReading::firm
        || line_shapes::opensProseAfterHeadingWord(t))
        return;
    if (line_shapes::holdsLowerCase(t))
        ++m_mixedCase;
    else
        ++m_capitals;
}

HeadingCaseEvidence HeadingCaseEvidence::of(const QList<QStringView> &lines, qsizetype from, qsizetype to)
{
    HeadingCaseEvidence evidence;
    for (qsizetype i = from; i < to; ++i)
        evidence.count(lines[i]);
    return evidence;
}

HeadingCaseEvidence HeadingCaseEvidence::ofLinesAround(QStringView text, qsizetype from, qsizetype to)
{
    qsizetype start = std::clamp<qsizetype>(from, 0, text.size());
    while (start > 0 && !isLineBreak(text[start - 1]))
        --start;
    // The byte order mark opens no line.
    if (start == 0 && !text.isEmpty() && text.front() == QChar(0xFEFF))
        start = 1;
    qsizetype end = std::clamp<qsizetype>(to, start, text.size());
    while (end < text.size() && !isLineBreak(text[end]))
        ++end;
    // A CR LF pair leaves an empty line between its two breaks, which counts for nothing.
    HeadingCaseEvidence evidence;
    for (qsizetype i = start; i < end; ++i) {
        if (isLineBreak(text[i])) {
            evidence.count(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    evidence.count(text.sliced(start, end - start));
    return evidence;
}

void HeadingCaseEvidence::add(const HeadingCaseEvidence &other)
{
    m_capitals += other.m_capitals;
    m_mixedCase += other.m_mixedCase;
}

void HeadingCaseEvidence::remove(const HeadingCaseEvidence &other)
{
    m_capitals = std::max(0, m_capitals - other.m_capitals);
    m_mixedCase = std::max(0, m_mixedCase - other.m_mixedCase);
}

void HeadingCaseEvidence::followEdit(QStringView before, QStringView after, qsizetype from, qsizetype removed,
                                     qsizetype inserted)
{
    remove(ofLinesAround(before, from, from + removed));
    add(ofLinesAround(after, from, from + inserted));
}

} // namespace tolvex

namespace tolvex::line_shapes {

HeadingReading readSceneHeading(QStringView trimmed, const HeadingCaseEvidence &headings)
{
    if (!mayOpenSceneHeading(trimmed))
        return HeadingReading::none;
    if (headings.writesHeadingsInCapitals() && opensProseAfterHeadingWord(trimmed))
        return HeadingReading::none;
    return readSceneHeading(trimmed);
}

} // namespace tolvex::line_shapes
