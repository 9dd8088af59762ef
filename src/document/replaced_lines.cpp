#include "document/replaced_lines.h"

#include "core/line_break.h"
#include "core/line_shapes/scene_heading_shape.h"
#include "core/text.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace tolvex {

namespace {

/// The replacements that fall on one line of the body.
struct ChangedLine
{
    qsizetype start = 0;   ///< its first character
    size_t first = 0;      ///< its first replacement
    size_t last = 0;       ///< its last replacement
    qsizetype growth = 0;  ///< the characters the replacements add to it, less those they take out
    qsizetype end = -1;    ///< its line break or the end of the body, once looked for
};

bool holdsLineBreak(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return isLineBreak(c); });
}

/// Whether `text` holds a character of a note's or a boneyard's marks.
bool holdsMarkCharacter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'[' || c == u'/' || c == u'*'; });
}

qsizetype lineEndAt(QStringView body, qsizetype at)
{
    while (at < body.size() && !isLineBreak(body[at]))
        ++at;
    return at;
}

qsizetype lineStartAt(QStringView body, qsizetype at)
{
    while (at > 0 && !isLineBreak(body[at - 1]))
        --at;
    return at;
}

/// Where the line after the break at `end` starts: a CR and the LF after it are one break.
qsizetype nextLineStart(QStringView body, qsizetype end)
{
    return end + (body[end] == u'\r' && end + 1 < body.size() && body[end + 1] == u'\n' ? 2 : 1);
}

/// Where the line before the one at `start` (past the body's first line) ends.
qsizetype previousLineEnd(QStringView body, qsizetype start)
{
    qsizetype end = start - 1;
    if (body[end] == u'\n' && end > 0 && body[end - 1] == u'\r')
        --end;
    return end;
}

/// The share of `line` in the lines' ceiling: of the line under it, only whether it holds a
/// character counts.
ScriptCounts shareOf(QStringView line, bool textBelow)
{
    const QStringView below = textBelow ? QStringView(u"x") : QStringView();
    return ScriptCounts::lineCeiling(line, &below);
}

/// The line as the reader reads it: the body's first without the byte-order mark it skips.
QStringView asRead(QStringView line, qsizetype start)
{
    if (start == 0 && !line.isEmpty() && line.front() == QChar(0xFEFF))
        return line.sliced(1);
    return line;
}

class Reading
{
public:
    Reading(QStringView body, std::span<const LineReplacement> replacements)
        : m_body(body), m_replacements(replacements)
    {
    }

    /// The lines the replacements fall on, in order; nothing when one takes out or puts in a
    /// line break.
    [[nodiscard]] bool findLines()
    {
        qsizetype previousEnd = -1;
        for (size_t r = 0; r < m_replacements.size(); ++r) {
            const LineReplacement &replacement = m_replacements[r];
            if (holdsLineBreak(replacement.inserted)
                || holdsLineBreak(m_body.sliced(replacement.from, replacement.removed)))
                return false;
            // Back to the line's start, or to the replacement before on the same line.
            qsizetype at = replacement.from;
            while (at > 0 && at > previousEnd && !isLineBreak(m_body[at - 1]))
                --at;
            if (at == previousEnd && !m_lines.empty()) {
                m_lines.back().last = r;
            } else {
                m_lines.push_back({at, r, r, 0, -1});
            }
            m_lines.back().growth += replacement.inserted.size() - replacement.removed;
            previousEnd = replacement.from + replacement.removed;
        }
        return true;
    }

    [[nodiscard]] std::vector<ChangedLine> &lines() { return m_lines; }

    qsizetype endOf(ChangedLine &line) const
    {
        if (line.end < 0) {
            const LineReplacement &last = m_replacements[line.last];
            line.end = lineEndAt(m_body, last.from + last.removed);
        }
        return line.end;
    }

    /// The text of `line` as the replacements leave it.
    QStringView made(const ChangedLine &line, QString &buffer) const
    {
        buffer.clear();
        qsizetype done = line.start;
        for (size_t r = line.first; r <= line.last; ++r) {
            const LineReplacement &replacement = m_replacements[r];
            buffer += m_body.sliced(done, replacement.from - done);
            buffer += replacement.inserted;
            done = replacement.from + replacement.removed;
        }
        buffer += m_body.sliced(done, line.end - done);
        return buffer;
    }

    /// Whether what `line` counts for in the ceiling stays, the line under it holding text
    /// before and after: its first character is before every replacement and opens no heading
    /// nor forced cue it did not, and no replacement makes or breaks a mark.
    [[nodiscard]] bool countsTheSame(const ChangedLine &line) const
    {
        const qsizetype firstFrom = m_replacements[line.first].from;
        qsizetype at = line.start;
        while (at < firstFrom && text::isSpaceOrTab(m_body[at]))
            ++at;
        if (at == firstFrom || line_shapes::mayOpenSceneHeading(m_body.sliced(at, 1))
            || (at == 0 && m_body[at] == QChar(0xFEFF)))
            return false;
        for (size_t r = line.first; r <= line.last; ++r) {
            const LineReplacement &replacement = m_replacements[r];
            const qsizetype from = std::max<qsizetype>(replacement.from - 1, 0);
            const qsizetype to = std::min(replacement.from + replacement.removed + 1, m_body.size());
            if (holdsMarkCharacter(m_body.sliced(from, to - from)) || holdsMarkCharacter(replacement.inserted))
                return false;
        }
        return true;
    }

    /// Whether `line` holds a character before and after the replacements: its first is before
    /// all of them.
    [[nodiscard]] bool keepsText(const ChangedLine &line) const
    {
        return m_replacements[line.first].from > line.start;
    }

private:
    QStringView m_body;
    std::span<const LineReplacement> m_replacements;
    std::vector<ChangedLine> m_lines;
};

} // namespace

std::optional<ReplacedLines::Outcome> ReplacedLines::after(QStringView body, const ScriptMeasure &measure,
                                                           const ScriptCounts &ceiling,
                                                           std::span<const LineReplacement> replacements)
{
    Reading reading(body, replacements);
    if (!reading.findLines())
        return std::nullopt;
    Outcome outcome{measure, ceiling, 0};
    // The measure moves by each run of replacements less than two characters apart: a run
    // measured with a character on either side leaves the next run's alone.
    QString run;
    for (size_t r = 0; r < replacements.size();) {
        size_t last = r;
        while (last + 1 < replacements.size()
               && replacements[last + 1].from - (replacements[last].from + replacements[last].removed) < 2)
            ++last;
        const qsizetype from = replacements[r].from;
        const qsizetype to = replacements[last].from + replacements[last].removed;
        if (last == r) {
            outcome.measure = outcome.measure.edited(body, from, to - from, replacements[r].inserted);
        } else {
            run.clear();
            for (size_t k = r; k <= last; ++k) {
                if (k > r)
                    run += body.sliced(replacements[k - 1].from + replacements[k - 1].removed,
                                       replacements[k].from - replacements[k - 1].from - replacements[k - 1].removed);
                run += replacements[k].inserted;
            }
            outcome.measure = outcome.measure.edited(body, from, to - from, run);
        }
        r = last + 1;
    }
    std::vector<ChangedLine> &lines = reading.lines();
    const qsizetype size = body.size();
    QString madeText;
    for (size_t k = 0; k < lines.size(); ++k) {
        ChangedLine &line = lines[k];
        const bool belowKeepsText = k + 1 == lines.size() || reading.keepsText(lines[k + 1]);
        const bool afterCr = line.start > 0 && body[line.start - 1] == u'\r';
        outcome.longestChanged = std::max(outcome.longestChanged, reading.endOf(line) - line.start + line.growth);
        if (!afterCr && belowKeepsText && reading.countsTheSame(line))
            continue;
        const qsizetype end = reading.endOf(line);
        const QStringView was = body.sliced(line.start, end - line.start);
        const QStringView now = reading.made(line, madeText);
        // A line between a CR and an LF, taken out or put in, turns two breaks into one or one
        // into two: only the whole script tells what it leaves.
        if (afterCr && end < size && body[end] == u'\n' && (now.isEmpty() || was.isEmpty()))
            return std::nullopt;
        // The line above counts again only when this one is emptied or filled; it is counted
        // here unless it changed too (then its own share is counted with it, below).
        if (line.start > 0 && was.isEmpty() != now.isEmpty()) {
            const qsizetype aboveEnd = previousLineEnd(body, line.start);
            if (k == 0 || reading.endOf(lines[k - 1]) != aboveEnd) {
                const qsizetype aboveStart = lineStartAt(body, aboveEnd);
                const QStringView above = asRead(body.sliced(aboveStart, aboveEnd - aboveStart), aboveStart);
                outcome.ceiling -= shareOf(above, !was.isEmpty());
                outcome.ceiling += shareOf(above, !now.isEmpty());
            }
        }
        bool textBelowWas = false;
        bool textBelowNow = false;
        if (end < size) {
            const qsizetype belowStart = nextLineStart(body, end);
            textBelowWas = belowStart < size && !isLineBreak(body[belowStart]);
            textBelowNow = textBelowWas;
            if (k + 1 < lines.size() && lines[k + 1].start == belowStart)
                textBelowNow = reading.endOf(lines[k + 1]) - belowStart + lines[k + 1].growth > 0;
        }
        outcome.ceiling -= shareOf(asRead(was, line.start), textBelowWas);
        outcome.ceiling += shareOf(asRead(now, line.start), textBelowNow);
    }
    return outcome;
}

} // namespace tolvex
