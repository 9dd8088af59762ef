// Run-by-run reparse. A run's elements depend only on its own lines: it starts at a scene
// heading right after an empty line, so the walk reaches it with nothing pending (the empty
// line ended any speech or paragraph, and the heading is no lyric or action that would join the
// element above), and the cases that do reach across (a boneyard still open, a dual cue that
// marks the cue above as its partner) are detected and never cut.
#include "core/fountain_reparser.h"

#include "core/body_runs.h"
#include "core/fountain_parser.h"
#include "core/line_break.h"
#include "core/fountain_patterns.h"
#include "core/line_shapes/scene_heading_shape.h"
#include "core/line_shapes/title_page_shape.h"
#include "core/text.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <tuple>

namespace tolvex {

namespace {

/// The lines of [from, to) cut as `FountainParser::splitLines` cuts the whole text. `to` is the
/// text's end or the start of a line.
void splitRange(const QString &text, qsizetype from, qsizetype to, FountainLines &lines,
                LineOffsets &offsets)
{
    const QStringView view(text);
    qsizetype start = from;
    for (qsizetype i = from; i < to; ++i) {
        if (!isLineBreak(view[i]))
            continue;
        lines.append(view.mid(start, i - start));
        offsets.push_back(start);
        if (view[i] == u'\r' && i + 1 < view.size() && view[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < to || to == text.size()) {
        lines.append(view.mid(start, to - start));
        offsets.push_back(start);
    }
}

/// What lines [first, end) tell of a script's caseless names, its speakers in capitals and the
/// case of its headings. The first follows an empty line (or starts the body) and the last is
/// one (or ends the text): the lines of a script so cut tell, together, what the whole does.
struct LinesEvidence
{
    CaselessCueEvidence cues;
    SpeakerEvidence speakers;
    HeadingCaseEvidence headings;

    static LinesEvidence of(const FountainLines &lines, qsizetype first, qsizetype end,
                            CaselessCueEvidence::CapitalCues capitals)
    {
        return {CaselessCueEvidence::of(lines, first, end, capitals), SpeakerEvidence::of(lines, first, end),
                HeadingCaseEvidence::of(lines, first, end)};
    }
};

/// The lines around an edit of [editFrom, editEnd) of a text, split as `lines` at `offsets`,
/// that tell anything new of it: from the first line after an empty one above the edit to an
/// empty line below it, both set off from the edit by text it left alone, so that the text
/// before the edit cut the same lines there.
std::pair<qsizetype, qsizetype> editedParagraphs(const FountainLines &lines, const LineOffsets &offsets,
                                                 qsizetype editFrom, qsizetype editEnd)
{
    const auto lineAt = [&](qsizetype offset) {
        return std::max<qsizetype>(0, std::upper_bound(offsets.begin(), offsets.end(), offset) - offsets.begin() - 1);
    };
    // A line break next to the edit may pair with what it typed ("\r" and "\n"): the lines
    // taken start before the edit, and their last empty line starts after the break that
    // follows it.
    qsizetype first = lineAt(editFrom);
    while (first > 0 && !(lines[first - 1].isEmpty() && offsets[size_t(first)] < editFrom))
        --first;
    const qsizetype count = lines.size();
    qsizetype end = lineAt(editEnd) + 1;
    while (end < count
           && !(end >= 2 && lines[end - 1].isEmpty() && offsets[size_t(end - 2)] + lines[end - 2].size() > editEnd))
        ++end;
    return {first, end};
}

/// The start of the line that holds offset `at` of `text`, no earlier than `floor`, itself the
/// start of a line.
qsizetype lineStartAt(QStringView text, qsizetype at, qsizetype floor)
{
    for (qsizetype i = at; i > floor; --i) {
        const char16_t before = text[i - 1].unicode();
        if (isLineBreak(before) && !(before == u'\r' && i < text.size() && text[i] == u'\n'))
            return i;
    }
    return floor;
}

/// The start of the first line after the one that holds offset `at` of `text`, or `ceiling`
/// (the start of a line, or the text's end) where that comes first.
qsizetype nextLineStart(QStringView text, qsizetype at, qsizetype ceiling)
{
    for (qsizetype i = at; i < ceiling; ++i) {
        if (!isLineBreak(text[i]))
            continue;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        return std::min(i + 1, ceiling);
    }
    return ceiling;
}

/// The lines of [from, to) of a text around an edit of [editFrom, editEnd), and among them the
/// edited paragraphs as `editedParagraphs` finds them in all the lines of the range: the lines
/// are taken a window at a time, grown until it holds those paragraphs, so that a key costs what
/// its paragraphs do however long the range.
struct EditedLines
{
    FountainLines lines;
    LineOffsets offsets;
    qsizetype first = 0;
    qsizetype end = 0;

    static EditedLines around(const QString &text, qsizetype from, qsizetype to, qsizetype editFrom,
                              qsizetype editEnd)
    {
        for (qsizetype reach = 4096;; reach *= 4) {
            const qsizetype start = lineStartAt(text, std::max(from, editFrom - reach), from);
            const qsizetype end = nextLineStart(text, std::min(to, editEnd + reach), to);
            EditedLines edited;
            splitRange(text, start, end, edited.lines, edited.offsets);
            std::tie(edited.first, edited.end) = editedParagraphs(edited.lines, edited.offsets, editFrom, editEnd);
            // A paragraph that runs to the window's edge may run on past it.
            if ((edited.first > 0 || start == from) && (edited.end < edited.lines.size() || end == to))
                return edited;
        }
    }
};

/// How many of the lines from the start of a script's body decide whether a title block opens
/// there or where the one above ends: up to the second line that is neither empty nor hidden
/// (a note, a boneyard), the first being where a block would open.
qsizetype titleDecidingLines(const FountainLines &lines)
{
    int seen = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (detail::isBlankLine(lines[i]))
            continue;
        if (const qsizetype hidden = line_shapes::hiddenLinesEnd(lines, i); hidden >= 0) {
            i = hidden - 1;
            continue;
        }
        if (++seen == 2)
            return i + 1;
    }
    return lines.size();
}

} // namespace

bool FountainReparser::parseRange(const QString &text, qsizetype from, qsizetype to, std::vector<Run> &runs,
                                  std::vector<FountainElement> &elements) const
{
    FountainLines lines;
    LineOffsets offsets;
    splitRange(text, from, to, lines, offsets);
    return parseRange(text, from, to, lines, offsets, runs, elements);
}

bool FountainReparser::parseRange(const QString &text, qsizetype from, qsizetype to, const FountainLines &lines,
                                  const LineOffsets &offsets, std::vector<Run> &runs,
                                  std::vector<FountainElement> &elements) const
{
    const qsizetype count = lines.size();
    // The first run of a script, which an edit reads again whole with the title block, holds
    // the lines that decide whether a block opens there or where the one above ends.
    const qsizetype uncut = m_reading == Reading::script && from == m_bodyStart ? titleDecidingLines(lines) : 0;
    std::vector<qsizetype> starts = BodyRuns::possibleStarts(lines, std::max<qsizetype>(0, uncut - 1), count);
    std::vector<BodyRuns::Run> walked;
    // The walks look below the range for what closes a mark it leaves open, as the whole parse
    // does: the range ends in a boneyard only where one is open, and a boneyard that runs past
    // the starts below it is walked once to where it closes rather than once for each start.
    const bool clean = BodyRuns::walk(
        0, starts, offsets, from == m_bodyStart, to == text.size(),
        [&](qsizetype first, qsizetype end) {
            return FountainParser::parseBodyRange(lines, offsets, to, first, end, m_evidence, m_speakers, m_headings,
                                                  0, QStringView(text));
        },
        walked, elements);
    if (!clean)
        return false;
    for (BodyRuns::Run &lineRun : walked) {
        Run run;
        run.start = offsets[size_t(lineRun.from)];
        run.end = lineRun.to < count ? offsets[size_t(lineRun.to)] : to;
        run.firstElement = lineRun.firstElement;
        run.elementCount = lineRun.elementCount;
        run.opensWithDualCue = lineRun.opensWithDualCue;
        run.interiors = std::move(lineRun.interiors);
        for (qsizetype k = lineRun.from; k < lineRun.to && !run.holdsProseEdge; ++k)
            run.holdsProseEdge = line_shapes::opensProseAfterHeadingWord(text::trimmedView(lines[k]));
        runs.push_back(run);
    }
    return true;
}

void FountainReparser::keepText(const QString &text)
{
    // A copy of its own: the script handed in is the document's, which the next keystroke
    // changes in place, and would copy whole while this shared it. The copy leaves room to
    // grow, so that the keystrokes made in it after do not move it whole to a larger block. It
    // goes into the memory of the copy held where that takes it, written before and so cheap.
    m_text = text::copiedInto(std::move(m_text), text);
}

void FountainReparser::keepEdited(const QString &text, qsizetype prefix, qsizetype suffix)
{
    // Made by the same edit in the copy held, whether the edit was told or found by comparing:
    // a copy of a long script into fresh memory costs the key a tenth of a second, nearly all of
    // it the pages touched for the first time, where this moves what follows the edit in memory
    // written before.
    const qsizetype removed = m_text.size() - suffix - prefix;
    m_text.replace(prefix, removed, text.constData() + prefix, text.size() - suffix - prefix);
}

const ParsedFountain &FountainReparser::parsed() const
{
    static const ParsedFountain none;
    return m_parsed ? *m_parsed : none;
}

bool FountainReparser::sharesParse() const
{
    if (m_parsed.use_count() > 1)
        return true;
    // Sole owner: what a copy let go of on another thread before is seen whole here.
    std::atomic_thread_fence(std::memory_order_acquire);
    return false;
}

ParsedFountain &FountainReparser::ownParse()
{
    if (!m_parsed)
        m_parsed = std::make_shared<ParsedFountain>();
    else if (sharesParse())
        m_parsed = std::make_shared<ParsedFountain>(*m_parsed);
    return *m_parsed;
}

void FountainReparser::parseWhole(const QString &text)
{
    m_lastWasIncremental = false;
    m_lastWalked = text.size();
    keepText(text);
    m_parsed = std::make_shared<ParsedFountain>();
    m_runs.clear();
    m_evidence = CaselessCueEvidence();
    m_speakers = SpeakerEvidence();
    m_headings = HeadingCaseEvidence();
    m_valid = true;
    m_bodyStart = text.size();
    m_titleReach = 0;
    if (text.isEmpty())
        return;
    const FountainLineSplit split = FountainParser::splitLines(text);
    qsizetype consumed = 0;
    if (m_reading == Reading::script && FountainParser::hasTitlePage(split.lines)) {
        const TitlePageExtraction extraction = FountainParser::extractTitlePage(split.lines);
        m_parsed->titlePage = TitlePageInfo::fromEntries(extraction.entries);
        consumed = extraction.consumedLines;
    }
    // A note or boneyard opened in the title block is read down to where it closes, however far
    // below: whether it hides its lines decides where the block ends, and the runs below, read
    // as script, do not see it as the block did.
    for (qsizetype i = 0; i < consumed; ++i) {
        const qsizetype last = line_shapes::hiddenLinesReach(split.lines, i);
        if (last + 1 >= split.lines.size()) {
            m_titleReach = text.size() + 1;
            break;
        }
        m_titleReach = std::max(m_titleReach, split.offsets[size_t(last + 1)]);
    }
    if (consumed >= split.lines.size())
        return;
    m_bodyStart = split.offsets[size_t(consumed)];
    m_evidence = CaselessCueEvidence::of(split.lines, consumed, split.lines.size());
    m_speakers = SpeakerEvidence::of(split.lines, consumed, split.lines.size());
    m_headings = HeadingCaseEvidence::of(split.lines, consumed, split.lines.size());
    parseRange(text, m_bodyStart, text.size(), m_runs, m_parsed->elements);
}

const ParsedFountain &FountainReparser::parse(const QString &text)
{
    if (!m_valid || m_runs.empty() || text.isEmpty()) {
        parseWhole(text);
        return parsed();
    }
    if (text == m_text) {
        m_lastWasIncremental = true;
        m_lastWalked = 0;
        return parsed();
    }
    const qsizetype shorter = std::min(text.size(), m_text.size());
    const QChar *oldData = m_text.constData();
    const QChar *newData = text.constData();
    const qsizetype prefix = std::mismatch(oldData, oldData + shorter, newData).first - oldData;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && oldData[m_text.size() - 1 - suffix] == newData[text.size() - 1 - suffix])
        ++suffix;
    reparse(text, prefix, suffix);
    return parsed();
}

const ParsedFountain &FountainReparser::parse(const QString &text, const Edit &edit)
{
    const bool fits = m_valid && edit.from >= 0 && edit.removed >= 0 && edit.inserted >= 0
                      && edit.from + edit.removed <= m_text.size()
                      && m_text.size() - edit.removed + edit.inserted == text.size();
    if (!fits || m_runs.empty() || text.isEmpty())
        return parse(text);
    reparse(text, edit.from, m_text.size() - edit.from - edit.removed);
    return parsed();
}

void FountainReparser::reparse(const QString &text, qsizetype prefix, qsizetype suffix)
{
    // The first run holds the title block's end and the lines that decide where it stops; the
    // title reach, what its notes and boneyards read below it.
    if (prefix < m_runs.front().end || prefix < m_titleReach) {
        parseWhole(text);
        return;
    }
    const auto runAt = [this](qsizetype offset) {
        const auto found = std::upper_bound(m_runs.begin(), m_runs.end(), offset,
                                            [](qsizetype value, const Run &run) { return value < run.start; });
        return size_t(std::max<std::ptrdiff_t>(0, std::distance(m_runs.begin(), found) - 1));
    };
    const qsizetype delta = text.size() - m_text.size();
    // One run more on each side, so that the cuts the edit may have moved lie inside the range.
    const size_t first = runAt(prefix) > 0 ? runAt(prefix) - 1 : 0;
    const size_t last = std::min(runAt(m_text.size() - suffix) + 1, m_runs.size() - 1);
    const qsizetype from = m_runs[first].start;
    const qsizetype to = m_runs[last].end + delta;

    // The runs read the script's caseless names with the evidence of the whole body; an edit
    // that makes a name a cue, or takes that from it, changes runs it never touched.
    // The cues in capitals are kept count of once the script has caseless names over speech.
    // So do the names in capitals that speak elsewhere: typing "PRIYA" over a speech makes every
    // "PRIYA -" of the script a cue. And the case the script writes its headings in: typing
    // "Int. kitchen - day" makes every "Est. cost: forty dollars a head." of a script in capitals
    // a heading. What the script tells of them changes only in the paragraphs the edit reaches,
    // which are read before and after it, however long the runs around them.
    const auto capitals = m_evidence.countsCapitalCues() ? CaselessCueEvidence::CapitalCues::always
                                                         : CaselessCueEvidence::CapitalCues::whereCaselessOnesStand;
    const EditedLines edited = EditedLines::around(text, from, to, prefix, text.size() - suffix);
    const qsizetype paragraphsFrom = edited.offsets[size_t(edited.first)];
    FountainLines linesBefore;
    LineOffsets offsetsBefore;
    splitRange(m_text, paragraphsFrom,
               edited.end < edited.lines.size() ? edited.offsets[size_t(edited.end)] - delta : m_runs[last].end,
               linesBefore, offsetsBefore);
    const LinesEvidence before = LinesEvidence::of(linesBefore, 0, linesBefore.size(), capitals);
    const LinesEvidence after = LinesEvidence::of(edited.lines, edited.first, edited.end, capitals);
    CaselessCueEvidence evidence = m_evidence;
    evidence.remove(before.cues);
    evidence.add(after.cues);
    SpeakerEvidence speakers = m_speakers;
    speakers.remove(before.speakers);
    speakers.add(after.speakers);
    HeadingCaseEvidence headings = m_headings;
    headings.remove(before.headings);
    headings.add(after.headings);
    if (evidence.lacksCapitalCues() || !evidence.readsAlike(m_evidence) || !speakers.readsAlike(m_speakers)) {
        parseWhole(text);
        return;
    }
    // That case decides only the lines of a heading word before prose, at which no run starts:
    // when it turns, the runs holding one are read again where they lie, and no other.
    const bool headingCaseTurned = !headings.readsAlike(m_headings);
    m_evidence = std::move(evidence);
    m_speakers = std::move(speakers);
    m_headings = headings;
    if (!headingCaseTurned && patchBoneyard(text, prefix, suffix))
        return;

    FountainLines lines;
    LineOffsets offsets;
    splitRange(text, from, to, lines, offsets);
    m_lastWalked = to - from;
    std::vector<Run> runs;
    runs.reserve(m_runs.size() + 4);
    std::vector<FountainElement> elements;
    elements.reserve(parsed().elements.size() + 16);
    // Elements shared with a copy of this reparser are copied from the parse it holds as well,
    // the others moved.
    const bool shared = sharesParse();
    // Run `r` of the last parse, `shift` characters further on in `text`.
    const auto keep = [&](size_t r, qsizetype shift) {
        Run run = std::move(m_runs[r]);
        if (headingCaseTurned && run.holdsProseEdge) {
            m_lastWalked += run.end - run.start;
            return parseRange(text, run.start + shift, run.end + shift, runs, elements);
        }
        const auto begin = m_parsed->elements.begin() + std::ptrdiff_t(run.firstElement);
        run.firstElement = elements.size();
        run.start += shift;
        run.end += shift;
        for (BoneyardInterior &interior : run.interiors) {
            interior.from += shift;
            interior.to += shift;
        }
        for (auto it = begin; it != begin + std::ptrdiff_t(run.elementCount); ++it) {
            FountainElement &element = shared ? elements.emplace_back(*it) : elements.emplace_back(std::move(*it));
            if (shift != 0 && element.sourceRange) {
                element.sourceRange->start += shift;
                element.sourceRange->end += shift;
            }
        }
        runs.push_back(run);
        return true;
    };
    bool clean = true;
    for (size_t r = 0; r < first && clean; ++r)
        clean = keep(r, 0);
    clean = clean && parseRange(text, from, to, lines, offsets, runs, elements);
    for (size_t r = last + 1; r < m_runs.size() && clean; ++r)
        clean = keep(r, delta);
    if (!clean) {
        parseWhole(text);
        return;
    }
    keepEdited(text, prefix, suffix);
    m_runs = std::move(runs);
    if (shared)
        m_parsed = std::make_shared<ParsedFountain>(ParsedFountain{m_parsed->titlePage, {}});
    m_parsed->elements = std::move(elements);
    m_lastWasIncremental = true;
}

bool FountainReparser::patchBoneyard(const QString &text, qsizetype prefix, qsizetype suffix)
{
    const qsizetype editEnd = m_text.size() - suffix;
    const QStringView inserted = QStringView(text).sliced(prefix, text.size() - suffix - prefix);
    const auto run = std::upper_bound(m_runs.begin(), m_runs.end(), prefix,
                                      [](qsizetype value, const Run &r) { return value < r.start; });
    if (run == m_runs.begin())
        return false;
    Run &edited = *std::prev(run);
    const auto interior = std::find_if(edited.interiors.begin(), edited.interiors.end(), [&](const BoneyardInterior &i) {
        return i.takes(m_text, prefix, editEnd, inserted);
    });
    if (interior == edited.interiors.end())
        return false;
    const size_t index = edited.firstElement + interior->element;
    if (index >= parsed().elements.size())
        return false;
    const FountainElement &read = parsed().elements[index];
    // The element is the boneyard's and holds the edited line where the interior says.
    const qsizetype lineFrom = lineStartAt(m_text, prefix, interior->from);
    const qsizetype lineEnd = nextLineStart(m_text, editEnd, interior->to) - 1;
    const qsizetype textAt = interior->textFrom + (lineFrom - interior->from);
    if (read.type != FountainElementType::boneyard || textAt + (lineEnd - lineFrom) > read.text.size()
        || QStringView(read.text).sliced(textAt, lineEnd - lineFrom)
               != QStringView(m_text).sliced(lineFrom, lineEnd - lineFrom))
        return false;

    const qsizetype delta = text.size() - m_text.size();
    std::vector<FountainElement> &elements = ownParse().elements;
    elements[index].text.replace(textAt + (prefix - lineFrom), editEnd - prefix, inserted.data(), inserted.size());
    // A heading word before prose typed in it is still one of the run's lines.
    const QStringView line = QStringView(text).sliced(lineFrom, lineEnd + delta - lineFrom);
    edited.holdsProseEdge = edited.holdsProseEdge || line_shapes::opensProseAfterHeadingWord(text::trimmedView(line));
    if (delta != 0) {
        edited.end += delta;
        interior->to += delta;
        for (auto later = std::next(interior); later != edited.interiors.end(); ++later) {
            later->from += delta;
            later->to += delta;
        }
        for (auto later = run; later != m_runs.end(); ++later) {
            later->start += delta;
            later->end += delta;
            for (BoneyardInterior &i : later->interiors) {
                i.from += delta;
                i.to += delta;
            }
        }
        for (size_t e = index + 1; e < elements.size(); ++e) {
            if (auto &range = elements[e].sourceRange; range && range->start >= prefix) {
                range->start += delta;
                range->end += delta;
            }
        }
    }
    keepEdited(text, prefix, suffix);
    m_lastWasIncremental = true;
    m_lastWalked = 0;
    return true;
}

} // namespace tolvex
