#include "core/line_shapes/caseless_cue_evidence.h"

#include "core/fountain_parser.h"
#include "core/fountain_patterns.h"
#include "core/line_shapes/cue_place_shape.h"
#include "core/line_shapes/cue_shape.h"
#include "core/line_shapes/page_break_shape.h"
#include "core/line_shapes/parenthetical_shape.h"
#include "core/line_shapes/under_name_shape.h"
#include "core/text.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvex {

namespace {

/// Whether a direction stands right under the cue on line `cue`, closes, and has words spoken
/// after it, on its closing line or the next.
bool parentheticalThenSpeech(const QList<QStringView> &lines, qsizetype cue, qsizetype to)
{
    const qsizetype k = cue + 1;
    if (k >= to || detail::isBlankLine(lines[k]))
        return false;
    const QStringView t = text::trimmedView(lines[k]);
    if (!FountainParser::isParentheticalLine(t) || line_shapes::opensWithSpokenBracket(t))
        return false;
    if (line_shapes::readsAsWholeDirection(t))
        return k + 1 < to && !detail::isBlankLine(lines[k + 1]);
    if (line_shapes::opensWithDoubledBracket(t))
        return line_shapes::spokenWordsStart(t, 0) >= 0 || (k + 1 < to && !detail::isBlankLine(lines[k + 1]));
    const qsizetype last = detail::parentheticalEnd(lines, k, to);
    qsizetype depth = 0;
    for (qsizetype j = k; j < last; ++j)
        depth += detail::bracketDepth(lines[j]);
    if (depth + detail::bracketDepth(lines[last]) > 0)
        return false;
    return line_shapes::spokenWordsStart(text::trimmedView(lines[last]), depth) >= 0
        || (last + 1 < to && !detail::isBlankLine(lines[last + 1]));
}

/// The first unit in [begin, end) beyond the scripts with letter case (U+0590 on), or `end`:
/// only a line that holds one can name a caseless character.
const char16_t *firstHighUnit(const char16_t *begin, const char16_t *end)
{
    const char16_t *at = begin;
#if defined(__SSE2__)
    // A saturating "u - 0x058F" is not zero exactly where u >= 0x0590: four blocks of eight units
    // or-ed together are cleared with one test, and a script in Latin letters passes at that pace.
    const __m128i bound = _mm_set1_epi16(short(0x058F));
    const auto beyond = [&](const char16_t *units) {
        return _mm_subs_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(units)), bound);
    };
    const auto clear = [](__m128i over) { return _mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) == 0xFFFF; };
    for (; end - at >= 32; at += 32) {
        const __m128i over = _mm_or_si128(_mm_or_si128(beyond(at), beyond(at + 8)), _mm_or_si128(beyond(at + 16), beyond(at + 24)));
        if (!clear(over))
            break;
    }
    for (; end - at >= 8; at += 8) {
        if (const int hits = ~_mm_movemask_epi8(_mm_cmpeq_epi16(beyond(at), _mm_setzero_si128())) & 0xFFFF)
            return at + std::countr_zero(unsigned(hits)) / 2;
    }
#endif
    while (at < end && *at < 0x0590)
        ++at;
    return at;
}

/// A letter of a script without letter case stands in the text.
bool holdsCaselessLetter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x0590 && (c.isSurrogate() || c.category() == QChar::Letter_Other);
    });
}

bool endsBlock(QStringView line)
{
    const QStringView t = text::trimmedView(line);
    return t.isEmpty() || line_shapes::readsAsPageBreak(t);
}

} // namespace

/// The evidence of lines [from, to), looking only at the lines that hold a unit `nextHigh` finds:
/// `nextHigh(at, end)` is the first unit from U+0590 on in [at, end), or `end`.
template<typename NextHigh>
CaselessCueEvidence CaselessCueEvidence::ofLinesWith(const QList<QStringView> &lines, qsizetype from, qsizetype to,
                                                     CapitalCues capitals, NextHigh &&nextHigh)
{
    CaselessCueEvidence evidence;
    // The paragraph a caseless line stands in (the lines from `block`, after a blank line or a
    // page break) is found only for such lines, and whether it is a speech only once for each.
    qsizetype block = -1;
    // The paragraph's first line that is not hidden whole: where its cue stands, if any.
    qsizetype opener = -1;
    bool blockIsSpeech = false;
    if (from >= to) {
        evidence.m_capitalCues = 0;
        return evidence;
    }
    // The lines are views into one text, in order: the search for caseless letters runs over the
    // text and stops only at the lines that hold one.
    const char16_t *end = lines[to - 1].utf16() + lines[to - 1].size();
    for (qsizetype i = from; i < to; ++i) {
        const char16_t *high = nextHigh(lines[i].utf16(), end);
        i = std::partition_point(lines.begin() + i, lines.begin() + to,
                                 [high](QStringView line) { return line.utf16() + line.size() <= high; })
            - lines.begin();
        if (i >= to)
            break;
        if (!holdsCaselessLetter(lines[i]))
            continue;
        const QStringView t = text::trimmedView(lines[i]);
        // Back to the paragraph's first line, or to the last paragraph found when this line is in it.
        qsizetype start = i;
        while (start > from && start != block && !endsBlock(lines[start - 1]))
            --start;
        if (start != block) {
            block = start;
            // The writer's notes and boneyards on lines of their own above a cue print nothing.
            opener = line_shapes::firstShownLine(lines, from, block, to);
            const QStringView first = text::trimmedView(lines[opener]);
            blockIsSpeech = opener + 1 < to && !detail::isBlankLine(lines[opener + 1])
                && (first.startsWith(u'@') || line_shapes::readsAsCue(first));
            evidence.m_caselessActions += blockIsSpeech ? 0 : 1;
        }
        if (const auto forced = line_shapes::forcedCaselessName(t)) {
            ++evidence.m_marks[*forced];
            continue;
        }
        if (i != opener || !blockIsSpeech)
            continue;
        if (const auto cue = line_shapes::caselessCue(t)) {
            ++evidence.m_caselessSpeakers;
            ++evidence.m_standings[cue->name];
            if (cue->marked || parentheticalThenSpeech(lines, i, to))
                ++evidence.m_marks[cue->name];
        }
    }
    if (capitals == CapitalCues::always || evidence.m_caselessSpeakers > 0)
        evidence.m_capitalCues = capitalCuesIn(lines, from, to);
    evidence.settle();
    return evidence;
}

int CaselessCueEvidence::capitalCuesIn(const QList<QStringView> &lines, qsizetype from, qsizetype to)
{
    int count = 0;
    for (qsizetype i = from; i + 1 < to; ++i) {
        const QStringView line = lines[i];
        if (endsBlock(line) || detail::isBlankLine(lines[i + 1]) || !line_shapes::cueMayStand(lines, from, i))
            continue;
        const QStringView t = text::trimmedView(line);
        if (t.startsWith(u'@')) {
            count += line_shapes::forcedCaselessName(t) ? 0 : 1;
            continue;
        }
        if (line_shapes::readsAsCueOver(t, lines[line_shapes::lineUnderCue(lines, i, to)]) && !line_shapes::caselessCue(t))
            ++count;
    }
    return count;
}

CaselessCueEvidence CaselessCueEvidence::of(const QList<QStringView> &lines, qsizetype from, qsizetype to,
                                            CapitalCues capitals)
{
    return ofLinesWith(lines, from, to, capitals, firstHighUnit);
}

CaselessCueEvidence CaselessCueEvidence::of(const QList<QStringView> &lines, qsizetype from, qsizetype to,
                                            const char16_t *text, std::span<const qsizetype> blockStarts,
                                            qsizetype blockUnits)
{
    // The blocks are passed in order, as the lines are: the first block that may hold the next
    // high unit only moves on.
    size_t next = 0;
    return ofLinesWith(lines, from, to, CapitalCues::whereCaselessOnesStand, [&](const char16_t *at, const char16_t *end) {
        const std::less<> before;
        while (next < blockStarts.size() && !before(at, text + blockStarts[next] + blockUnits))
            ++next;
        for (; next < blockStarts.size(); ++next) {
            const char16_t *blockStart = text + blockStarts[next];
            if (!before(blockStart, end))
                return end;
            const char16_t *blockEnd = std::min(blockStart + blockUnits, end, before);
            const char16_t *high = firstHighUnit(std::max(at, blockStart, before), blockEnd);
            if (high != blockEnd)
                return high;
        }
        return end;
    });
}

void CaselessCueEvidence::add(const CaselessCueEvidence &other)
{
    for (auto it = other.m_marks.begin(); it != other.m_marks.end(); ++it)
        m_marks[it.key()] += it.value();
    for (auto it = other.m_standings.begin(); it != other.m_standings.end(); ++it)
        m_standings[it.key()] += it.value();
    m_caselessSpeakers += other.m_caselessSpeakers;
    m_caselessActions += other.m_caselessActions;
    if (m_capitalCues)
        m_capitalCues = other.m_capitalCues ? std::optional(*m_capitalCues + *other.m_capitalCues) : std::nullopt;
    settle();
}

void CaselessCueEvidence::remove(const CaselessCueEvidence &other)
{
    for (auto it = other.m_marks.begin(); it != other.m_marks.end(); ++it) {
        const auto found = m_marks.find(it.key());
        if (found == m_marks.end())
            continue;
        *found -= it.value();
        if (*found <= 0)
            m_marks.erase(found);
    }
    for (auto it = other.m_standings.begin(); it != other.m_standings.end(); ++it) {
        const auto found = m_standings.find(it.key());
        if (found == m_standings.end())
            continue;
        *found -= it.value();
        if (*found <= 0)
            m_standings.erase(found);
    }
    m_caselessSpeakers = std::max(0, m_caselessSpeakers - other.m_caselessSpeakers);
    m_caselessActions = std::max(0, m_caselessActions - other.m_caselessActions);
    if (m_capitalCues)
        m_capitalCues = other.m_capitalCues ? std::optional(std::max(0, *m_capitalCues - *other.m_capitalCues)) : std::nullopt;
    settle();
}

void CaselessCueEvidence::settle()
{
    m_confirmed.clear();
    for (auto it = m_marks.begin(); it != m_marks.end(); ++it)
        m_confirmed.insert(it.key());
}

bool CaselessCueEvidence::confirms(QStringView name, QStringView below) const
{
    const QString key = name.toString();
    if (!m_confirmed.isEmpty() && m_confirmed.contains(key))
        return true;
    // A name that stands once in a script written in capitals is a translated sign or a caption as
    // often as a speaker: the line under it decides.
    return readsCaselessNamesFreely()
        && (m_standings.value(key) >= 2 || line_shapes::speaksUnderName(line_shapes::readUnderName(below)));
}

QSet<QString> CaselessCueEvidence::namesStandingTwice() const
{
    QSet<QString> names;
    for (auto it = m_standings.begin(); it != m_standings.end(); ++it) {
        if (it.value() >= 2)
            names.insert(it.key());
    }
    return names;
}

bool CaselessCueEvidence::readsCaselessNamesFreely() const
{
    // A Chinese script with an English name in it writes its action in Chinese, and its recurring
    // directions stay action; an English script with a Chinese name writes no Chinese action,
    // or little beside its cues.
    return m_capitalCues && *m_capitalCues > m_caselessActions;
}

bool CaselessCueEvidence::readsAlike(const CaselessCueEvidence &other) const
{
    if (m_confirmed != other.m_confirmed || readsCaselessNamesFreely() != other.readsCaselessNamesFreely())
        return false;
    return !readsCaselessNamesFreely() || namesStandingTwice() == other.namesStandingTwice();
}

} // namespace tolvex
