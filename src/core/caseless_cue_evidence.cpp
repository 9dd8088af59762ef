/*
 * Collects, for each name in a caseless script, how many lines read as its cue and how many of
 * those carry a further sign of being one. A scan of a line range fills the tallies, which can
 * then be added to or taken out of another set, and both queries judge a name by the same test on
 * its tally.
 */
#include "core/caseless_cue_evidence.h"

#include "core/fountain_parser.h"
#include "core/fountain_patterns.h"
#include "core/text.h"

namespace tolvex {

namespace {

/// Whether the speech under a cue on line `cue` opens with a parenthetical that closes and has
/// words spoken after it, on its closing line or the next.
bool parentheticalThenSpeech(const QList<QStringView> &lines, qsizetype cue, qsizetype to)
{
    const qsizetype first = cue + 1;
    if (first >= to || !FountainParser::isParentheticalLine(lines[first]))
        return false;
    // A parenthetical may span lines: the depths of its lines are summed, and a sum still above
    // zero means it never closes.
    const qsizetype last = detail::parentheticalEnd(lines, first, to);
    qsizetype depth = 0;
    for (qsizetype k = first; k <= last; ++k)
        depth += detail::bracketDepth(lines[k]);
    if (depth > 0)
        return false;
    // For "(quietly) Go" the closing line ends in a word, so the speech is already there; for
    // "(quietly)" the next line must hold it.
    const QStringView closing = text::trimmedView(lines[last]);
    if (!closing.isEmpty() && !detail::isClosingBracket(closing.back()))
        return true;
    return last + 1 < to && !detail::isBlankLine(lines[last + 1]);
}

} // namespace

CaselessCueEvidence CaselessCueEvidence::of(const QList<QStringView> &lines, qsizetype from, qsizetype to)
{
    CaselessCueEvidence evidence;
    // The last line of the range is never counted, since a cue needs a line of speech below it.
    for (qsizetype i = from; i + 1 < to; ++i) {
        const QStringView t = text::trimmedView(lines[i]);
        // Latin, Greek and Cyrillic lines stop at their first character: only a caseless name can
        // need evidence.
        if (t.isEmpty() || t.front().unicode() < 0x80)
            continue;
        // The range's first line is taken without a look at the line above, which lies outside the
        // range.
        if (i > from && !FountainParser::allowsCueBelow(lines[i - 1]))
            continue;
        if (detail::isBlankLine(lines[i + 1]))
            continue;
        const auto cue = FountainParser::caselessCue(t);
        if (!cue)
            continue;
        Tally &tally = evidence.m_tallies[cue->name];
        ++tally.speeches;
        // Raised at most once per speech, so `marked` never exceeds `speeches` here.
        if (cue->marked || parentheticalThenSpeech(lines, i, to))
            ++tally.marked;
    }
    return evidence;
}

void CaselessCueEvidence::add(const CaselessCueEvidence &other)
{
    for (auto it = other.m_tallies.begin(); it != other.m_tallies.end(); ++it) {
        Tally &tally = m_tallies[it.key()];
        tally.speeches += it->speeches;
        tally.marked += it->marked;
    }
}

void CaselessCueEvidence::remove(const CaselessCueEvidence &other)
{
    for (auto it = other.m_tallies.begin(); it != other.m_tallies.end(); ++it) {
        // Looked up with find, not [], so that a name not held here gains no negative tally.
        const auto found = m_tallies.find(it.key());
        if (found == m_tallies.end())
            continue;
        found->speeches -= it->speeches;
        found->marked -= it->marked;
        if (found->speeches <= 0)
            m_tallies.erase(found);
    }
}

bool CaselessCueEvidence::confirms(QStringView name) const
{
    // Spares the QString made for the lookup when there are no names at all.
    if (m_tallies.isEmpty())
        return false;
    const auto found = m_tallies.constFind(name.toString());
    return found != m_tallies.constEnd() && backs(*found);
}

QSet<QString> CaselessCueEvidence::confirmedNames() const
{
    QSet<QString> names;
    for (auto it = m_tallies.begin(); it != m_tallies.end(); ++it) {
        if (backs(*it))
            names.insert(it.key());
    }
    return names;
}

} // namespace tolvex
