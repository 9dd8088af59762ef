// What a whole script tells about the case it writes its scene headings in, for the lines whose
// shape alone cannot say whether they open a scene: a heading word with its full stop before
// lower-case prose ("Est. cost: forty dollars a head.", "Int. affairs called twice."). A script
// that writes its headings in capitals ("INT. KITCHEN - DAY") and never in mixed case types such
// a line as a sentence; one that writes them in mixed case ("Int. kitchen - day") may mean a
// heading by it.
#pragma once

#include "core/line_shapes/scene_heading_shape.h"

#include <QList>
#include <QStringView>

namespace tolvex {

class HeadingCaseEvidence
{
public:
    /// The evidence of lines [from, to) of `lines`.
    [[nodiscard]] static HeadingCaseEvidence of(const QList<QStringView> &lines, qsizetype from, qsizetype to);
    /// The evidence of the whole lines of `text` that [from, to] reaches into, its lines cut as
    /// `FountainParser::splitLines` cuts them: a keystroke's own lines, without the script's.
    [[nodiscard]] static HeadingCaseEvidence ofLinesAround(QStringView text, qsizetype from, qsizetype to);
    /// The evidence of every line of `text`.
    [[nodiscard]] static HeadingCaseEvidence ofText(QStringView text) { return ofLinesAround(text, 0, text.size()); }

    /// Counts what `other` holds in with this evidence, or takes it out again.
    void add(const HeadingCaseEvidence &other);
    void remove(const HeadingCaseEvidence &other);
    /// This evidence of `before` carried to `after`, which `removed` characters of it at `from`
    /// giving way to `inserted` made: only the lines the edit reaches are read.
    void followEdit(QStringView before, QStringView after, qsizetype from, qsizetype removed, qsizetype inserted);

    /// Whether the script writes its headings in capitals: at least one, and none in mixed case.
    [[nodiscard]] bool writesHeadingsInCapitals() const { return m_capitals > 0 && m_mixedCase == 0; }
    friend bool operator==(const HeadingCaseEvidence &, const HeadingCaseEvidence &) = default;

    /// Whether this evidence and `other` read every line at a heading's edge alike.
    [[nodiscard]] bool readsAlike(const HeadingCaseEvidence &other) const
    {
        return writesHeadingsInCapitals() == other.writesHeadingsInCapitals();
    }

private:
    void count(QStringView line);

    int m_capitals = 0;
    int m_mixedCase = 0;
};

} // namespace tolvex

namespace tolvex::line_shapes {

/// How a trimmed line reads as a heading in a script whose heading case `headings` holds: a line
/// at the prose edge (`opensProseAfterHeadingWord`) is none in a script that writes its headings
/// in capitals; any other line reads as `readSceneHeading` has it.
[[nodiscard]] HeadingReading readSceneHeading(QStringView trimmed, const HeadingCaseEvidence &headings);

} // namespace tolvex::line_shapes
