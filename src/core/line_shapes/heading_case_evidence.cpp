#include "core/line_shapes/heading_case_evidence.h"

#include "core/fountain_patterns.h"
#include "core/text.h"

#include <algorithm>

namespace tolvex {

HeadingCaseEvidence HeadingCaseEvidence::of(const QList<QStringView> &lines, qsizetype from, qsizetype to)
{
    HeadingCaseEvidence evidence;
    for (qsizetype i = from; i < to; ++i) {
        const QStringView t = text::trimmedView(lines[i]);
        // A forced heading says nothing of the case the writer types headings in, and a line at
        // the prose edge is what the evidence decides.
        if (!line_shapes::mayOpenSceneHeading(t) || detail::isForcedSceneHeading(t)
            || line_shapes::readSceneHeading(t) != line_shapes::HeadingReading::firm
            || line_shapes::opensProseAfterHeadingWord(t))
            continue;
        if (line_shapes::holdsLowerCase(t))
            ++evidence.m_mixedCase;
        else
            ++evidence.m_capitals;
    }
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
