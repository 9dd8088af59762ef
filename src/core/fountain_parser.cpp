#include "core/fountain_parser.h"

#include "core/body_runs.h"
#include "core/dual_partner.h"
#include "core/fountain_line_classifier.h"
#include "core/fountain_patterns.h"
#include "core/fountain_notes.h"
#include "core/mark_scan.h"
#include "core/packed_texts.h"
#include "core/parallel_pieces.h"
#include "core/recurring_texts.h"
#include "core/script_line_end.h"
#include "core/sung_lines.h"
#include "core/line_shapes/boneyard_shape.h"
#include "core/line_shapes/caseless_cue_evidence.h"
#include "core/line_shapes/cue_place_shape.h"
#include "core/line_shapes/cue_shape.h"
#include "core/line_shapes/heading_case_evidence.h"
#include "core/line_shapes/page_break_shape.h"
#include "core/line_shapes/paragraph_break_shape.h"
#include "core/line_shapes/parenthetical_shape.h"
#include "core/line_shapes/scene_heading_shape.h"
#include "core/line_shapes/scene_number_shape.h"
#include "core/line_shapes/section_shape.h"
#include "core/line_shapes/shown_line_shape.h"
#include "core/line_shapes/speaker_evidence.h"
#include "core/line_shapes/synopsis_shape.h"
#include "core/line_shapes/title_key_shape.h"
#include "core/line_shapes/title_page_reading.h"
#include "core/line_shapes/title_page_shape.h"
#include "core/line_shapes/transition_shape.h"
#include "core/regex.h"
#include "core/text.h"
#include "core/uuid_sequence.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace tolvex {

using detail::isBlankLine;

namespace {

bool isAllWhitespace(QStringView line)
{
    for (QChar c : line) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

/// The body walk: one pass over the lines, each speech or paragraph consuming its own lines.
class BodyWalk
{
public:
    /// Walks lines [from, to) of `lines`; `to` is the end or a line just after a blank one.
    /// The body starts at line `bodyStart` (no later than `from`): nothing stands before it.
    /// `evidence` tells which caseless names the whole script backs as cues, `speakers` which
    /// names in capitals it backs where a line's shape leaves it open, `headings` the case it
    /// writes its headings in. When `classes` is given, it gets the class of each line walked,
    /// at the line's index. `script`, where given, is the whole text the lines stand in: the walk
    /// then looks below its lines for what closes a mark they leave open.
    BodyWalk(const FountainLines &lines, const LineOffsets &offsets, qsizetype totalLength,
             qsizetype from, qsizetype to, qsizetype bodyStart, const CaselessCueEvidence &evidence,
             const SpeakerEvidence &speakers, const HeadingCaseEvidence &headings,
             std::vector<LineType> *classes = nullptr, std::optional<QStringView> script = std::nullopt)
        : m_lines(lines), m_offsets(offsets), m_totalLength(totalLength), m_from(from), m_to(to),
          m_bodyStart(bodyStart), m_evidence(evidence), m_speakers(speakers), m_headings(headings), m_classes(classes), m_openings(span(lines, from, to), u'[', u'['),
          m_marks(span(lines, from, to), u'/', u'*'), m_text(span(lines, from, to)),
          m_below(below(lines, to, script)),
          // The elements' texts are the lines' own, trimmed and parted by line feeds, each
          // ended by a null: the lines' text and one more unit per line hold them.
          m_texts(m_text.size() + (to - from) + 1)
    {
        // Every element takes at least one non-empty line (a lyrics spacer aside), so this
        // bound spares the vector its regrowth copies, and the untouched tail costs nothing.
        qsizetype nonEmpty = 0;
        for (qsizetype i = from; i < to; ++i)
            nonEmpty += lines[i].isEmpty() ? 0 : 1;
        m_elements.reserve(size_t(nonEmpty));
    }

    std::vector<FountainElement> run()
    {
        qsizetype i = m_from;
        while (i < m_to)
            i = step(i);
        // An unclosed boneyard hides everything after its opening line.
        return std::move(m_elements);
    }

    /// The elements, with the few texts made on their own (cased, cut, marks taken out) set
    /// down beside the others.
    std::vector<FountainElement> runPacked()
    {
        std::vector<FountainElement> elements = run();
        PackedTexts::pack(elements, m_texts);
        return elements;
    }

    /// The interiors of the boneyards the walk closed, each naming its element.
    [[nodiscard]] std::vector<BoneyardInterior> takeInteriors() { return std::move(m_interiors); }

    /// A boneyard is open at the end of the lines walked, or a mark inside a line may open one
    /// that lines beyond them close: either way the lines after them belong to this walk.
    [[nodiscard]] bool endsInBoneyard() const { return m_boneyardDepth > 0 || m_markClosedBeyond; }

    /// Where the lines below stop belonging to this walk, when it was given the text below: just
    /// past the mark that closes the boneyard open at the end of the lines, or the text's end
    /// when nothing closes it or a mark left open holds them; -1 otherwise.
    [[nodiscard]] qsizetype boneyardClosesAt() const
    {
        if (!m_below || m_from >= m_to || !endsInBoneyard())
            return -1;
        const qsizetype belowStart = m_offsets[size_t(m_to - 1)] + m_lines[m_to - 1].size();
        int depth = m_boneyardDepth;
        const qsizetype end = m_markClosedBeyond ? -1 : line_shapes::boneyardEnd(*m_below, 0, depth);
        return belowStart + (end < 0 ? m_below->size() : end);
    }

private:
    /// The text of `script` after line `to - 1`, from its line break on.
    static std::optional<QStringView> below(const FountainLines &lines, qsizetype to, std::optional<QStringView> script)
    {
        if (!script || to <= 0)
            return script;
        const QStringView last = lines[to - 1];
        return script->sliced(last.data() + last.size() - script->data());
    }

    /// The text that lines [from, to) stand in, which the views share.
    static QStringView span(const FountainLines &lines, qsizetype from, qsizetype to)
    {
        if (from >= to)
            return {};
        const QStringView last = lines[to - 1];
        return QStringView(lines[from].data(), last.data() + last.size());
    }

    /// The line that closes a note left open on line i, or -1.
    qsizetype noteClosingLine(qsizetype i)
    {
        return m_openings.holds(m_lines[i]) ? FountainNotes::closingLine(m_lines, i, m_to) : -1;
    }

    /// Lines [from, to) are drawn as `type`.
    void mark(qsizetype from, qsizetype to, LineType type)
    {
        if (!m_classes)
            return;
        for (qsizetype k = from; k < to; ++k)
            (*m_classes)[size_t(k)] = type;
    }

    /// The text line i holds after the "*/" that ends a boneyard: a scene heading where it reads
    /// as one in this script (the shape that commenting out a scene leaves, "*/INT. PARK -
    /// NIGHT"), else action.
    void appendAfterBoneyard(qsizetype i, QStringView rest)
    {
        rest = text::trimmedView(rest);
        if (rest.isEmpty()) {
            mark(i, i + 1, LineType::boneyard);
            return;
        }
        // "/* cut */ [[why?]]": the note the writer left beside what was cut is a note of the line.
        if (appendHiddenRow(i, rest))
            return;
        if (line_shapes::readSceneHeading(rest, m_headings) != line_shapes::HeadingReading::none) {
            appendSceneHeading(i, rest, i);
            m_elements.back().sourceRange->start = m_offsets[size_t(i)] + (rest.data() - m_lines[i].data());
            mark(i, i + 1, LineType::scene);
            return;
        }
        append(FountainElementType::action, line_shapes::withoutBoneyardsInLines(rest.toString()));
        mark(i, i + 1, LineType::action);
    }

    qsizetype step(qsizetype i)
    {
        const QStringView line = m_lines[i];
        const QStringView t = text::trimmedView(line);

        if (m_boneyardDepth > 0) {
            // The writer may go on after the "*/" on its line: the boneyard ends there all the
            // same, where waiting for a line that ends in "*/" would hide the rest of the script.
            if (const qsizetype end = line_shapes::boneyardEnd(t, 0, m_boneyardDepth); end >= 0) {
                append(FountainElementType::boneyard, boneyardClosing(i, t.first(end - 2)));
                if (std::exchange(m_speechUnderBoneyard, false))
                    return speechAfterBoneyard(i, t.mid(end));
                appendAfterBoneyard(i, t.mid(end));
            } else {
                mark(i, i + 1, LineType::boneyard);
            }
            return i + 1;
        }
        if (line.size() >= 3 && isAllWhitespace(line)) {
            append(FountainElementType::action, line.toString());
            mark(i, i + 1, LineType::action);
            return i + 1;
        }
        if (t.isEmpty()) {
            mark(i, i + 1, LineType::blank);
            return i + 1;
        }
        if (detail::startsWithLiteral(t, u"*/")) {
            // A closing mark whose opening went missing hides nothing, and prints nothing itself.
            append(FountainElementType::boneyard, QString());
            appendAfterBoneyard(i, t.mid(2));
            return i + 1;
        }
        if (detail::startsWithLiteral(t, u"/*")) {
            int depth = 1;
            if (const qsizetype end = line_shapes::boneyardEnd(t, 2, depth); end >= 0) {
                // "/* cut */ She runs.": what the marks hold is set aside, and the rest stays.
                append(FountainElementType::boneyard, t.sliced(2, end - 4).toString());
                appendAfterBoneyard(i, t.mid(end));
            } else {
                // What the opening line hides after its mark belongs to the boneyard too.
                openBoneyard(i, t.mid(2), depth);
                mark(i, i + 1, LineType::boneyard);
            }
            return i + 1;
        }
        if (FountainNotes::isWholeNote(t)) {
            auto &note = append(FountainElementType::note,
                                text::trimmed(detail::dropLastCharacters(detail::dropFirstCharacters(t, 2), 2)));
            note.sourceRange = sourceRange(i);
            mark(i, i + 1, LineType::note);
            return i + 1;
        }
        if (t.startsWith(u'[') && appendHiddenRow(i, t))
            return i + 1;
        if (line_shapes::readsAsSection(line)) {
            if (auto section = line_shapes::readSection(line))
                append(FountainElementType::section, std::move(section->title)).level = section->level;
            mark(i, i + 1, LineType::section);
            return i + 1;
        }
        if (line_shapes::readsAsSynopsis(line)) {
            append(FountainElementType::synopsis, line_shapes::synopsisText(t).toString());
            mark(i, i + 1, LineType::synopsis);
            return i + 1;
        }
        if (line_shapes::readsAsPageBreak(t)) {
            append(FountainElementType::pageBreak, QString());
            mark(i, i + 1, LineType::pagebreak);
            return i + 1;
        }
        if (const auto heading = line_shapes::readSceneHeading(t, m_headings); heading != line_shapes::HeadingReading::none) {
            // A note opened on the heading's line belongs to the heading, however many lines
            // it runs on.
            const qsizetype noteEnd = noteClosingLine(i);
            const qsizetype last = noteEnd < 0 ? i : noteEnd;
            const bool insideAction = !previousIsBlank(i) && !m_elements.empty()
                && m_elements.back().type == FountainElementType::action;
            appendSceneHeading(i, last == i ? beforeOpenedBoneyard(i, t) : t, last);
            mark(i, last + 1, LineType::scene);
            // A firm heading set off from what comes before it is one whatever follows it. One
            // that is only set off, with text right under it ("INT - This is not" / "because of
            // this line."), or one standing inside a paragraph with text right above and under it
            // ("She reads the sign:" / "INT. ONLY" / "Old."), reads as a line of that action, as
            // Fountain has it.
            if (!detail::isForcedSceneHeading(t) && (heading == line_shapes::HeadingReading::setOff || insideAction)) {
                m_absorbableHeading = {i, last};
                m_absorbIntoPrevious = insideAction;
            }
            return last + 1;
        }
        if (t.startsWith(u'>') && !t.endsWith(u'<')) {
            const QStringView shown = beforeOpenedBoneyard(i, t);
            append(FountainElementType::transition,
                   uppercasedOutsideNotes(withoutLineBoneyards(shown, text::trimmed(detail::dropFirstCharacters(shown)))));
            mark(i, i + 1, LineType::transition);
            return i + 1;
        }
        if (t.startsWith(u'>') && t.endsWith(u'<')) {
            append(FountainElementType::centered,
                   withoutLineBoneyards(t, text::trimmed(detail::dropLastCharacters(detail::dropFirstCharacters(t)))));
            mark(i, i + 1, LineType::centered);
            return i + 1;
        }
        if (opensSungLine(t)) {
            if (i > m_bodyStart && previousIsBlank(i) && !m_elements.empty()
                && m_elements.back().type == FountainElementType::lyrics)
                append(FountainElementType::lyrics, QStringLiteral(" "));
            const QStringView shown = beforeOpenedBoneyard(i, t);
            append(FountainElementType::lyrics, withoutLineBoneyards(shown, text::trimmed(detail::dropFirstCharacters(shown))));
            mark(i, i + 1, LineType::lyrics);
            return i + 1;
        }
        const bool isLast = i + 1 >= m_to;
        // What a boneyard hides on the line is no part of its shape either: "BOB /* was TOM */"
        // over a line opens a speech, as the line prints.
        const QStringView shown = shownLine(t);
        // A transition stands alone: before a blank line, or right above the heading it leads to.
        if (line_shapes::readsAsTransition(shown)
            && (isLast || isBlankLine(m_lines[i + 1]) || FountainParser::isSceneHeadingLine(m_lines[i + 1], m_headings))) {
            append(FountainElementType::transition, uppercasedOutsideNotes(shown.toString()));
            mark(i, i + 1, LineType::transition);
            return i + 1;
        }
        if (opensSpeech(i, shown))
            return speech(i, shown);
        return actionParagraph(i, t);
    }

    /// `t`, a line trimmed, without the boneyards that open and close on it; `t` itself when
    /// it holds none. Only the next call changes the text returned.
    QStringView shownLine(QStringView t)
    {
        if (!m_marks.holds(t))
            return t;
        auto shown = line_shapes::shownWithoutBoneyards(t);
        if (!shown)
            return t;
        m_shownLine = std::move(*shown);
        return m_shownLine;
    }

    /// Notes and boneyards side by side on line i (`t`, trimmed: "[[a]] [[b]]", "[[a]] /* b */"),
    /// each a note or a boneyard of the line as one alone is. False, appending nothing, when
    /// the line holds anything else.
    bool appendHiddenRow(qsizetype i, QStringView t)
    {
        bool notes = false;
        const bool hidden = line_shapes::hiddenPieces(t, [&](line_shapes::HiddenPiece piece, QStringView held) {
            if (piece == line_shapes::HiddenPiece::boneyard) {
                append(FountainElementType::boneyard, held.toString());
                return;
            }
            append(FountainElementType::note, text::trimmed(held)).sourceRange = sourceRange(i);
            notes = true;
        });
        if (hidden)
            mark(i, i + 1, notes ? LineType::note : LineType::boneyard);
        return hidden;
    }

    /// Line i (trimmed `t`) is a cue: forced with "@", or a name standing where a cue may, over a
    /// line of text, that the script backs where its shape leaves it open.
    bool opensSpeech(qsizetype i, QStringView t) const
    {
        if (t.startsWith(u'@'))
            return true;
        if (i + 1 >= m_to || !cueMayStand(i) || isBlankLine(m_lines[i + 1]))
            return false;
        const QStringView below = m_lines[line_shapes::lineUnderCue(m_lines, i, m_to)];
        return line_shapes::readsAsCueOver(t, below, m_speakers) && backedByScript(t, below);
    }

    /// A cue may stand on line i: at the start of the body, or under a blank line, a page break
    /// or the writer's lines hidden whole that stand so.
    bool cueMayStand(qsizetype i) const { return line_shapes::cueMayStand(m_lines, m_bodyStart, i); }

    /// A cue line in capitals stands on its own; one without letter case needs the script to
    /// back its name over the line `below`.
    bool backedByScript(QStringView t, QStringView below) const
    {
        const auto caseless = FountainParser::caselessCue(t);
        return !caseless || m_evidence.confirms(caseless->name, below);
    }

    /// `text`, the words of the one-line element on `line`, without the boneyards that open and
    /// close on the line: hidden there as they are in action and speech, and trimmed of the
    /// blanks they leave at its ends.
    QString withoutLineBoneyards(QStringView line, QString text)
    {
        if (!m_marks.holds(line))
            return text;
        return text::trimmed(line_shapes::withoutBoneyardsInLines(std::move(text)));
    }

    /// `t`, line i trimmed, up to a boneyard the line opens and a line below closes, the walk
    /// then being in that boneyard: "INT. HALL /* or the porch" hides the rest of its line as
    /// action and speech do. The whole of `t` when the line opens none.
    QStringView beforeOpenedBoneyard(qsizetype i, QStringView t)
    {
        const qsizetype hidden = hiddenFrom(i);
        return hidden < 0 ? t : text::trimmedView(m_lines[i].first(hidden));
    }

    /// The heading on line i, with the lines up to `last` that its note runs on.
    void appendSceneHeading(qsizetype i, QStringView t, qsizetype last)
    {
        // Nearly every heading is one line of ASCII without a number or a note: it is set down
        // in its capitals where it stays.
        if (i == last && !detail::isForcedSceneHeading(t) && !t.contains(u'#') && !t.contains(u'[')
            && !m_marks.holds(t)) {
            if (text::asciiUppercasedInto(t, m_texts.room(t.size()))) {
                append(FountainElementType::sceneHeading, m_texts.take(t.size())).sourceRange = sourceRange(i);
                return;
            }
        }
        QString heading = (detail::isForcedSceneHeading(t) ? text::trimmed(detail::dropFirstCharacters(t))
                                                           : t.toString());
        for (qsizetype k = i + 1; k <= last; ++k) {
            heading += u'\n';
            heading += text::trimmedView(m_lines[k]);
        }
        if (linesHoldMark(i, last + 1, -1))
            heading = text::trimmed(line_shapes::withoutBoneyardsInLines(std::move(heading)));
        line_shapes::NumberedHeading numbered = line_shapes::withoutSceneNumber(std::move(heading));
        auto &element = append(FountainElementType::sceneHeading, uppercasedOutsideNotes(numbered.heading));
        element.sceneNumber = std::move(numbered.number);
        element.sourceRange = {sourceRange(i).start, sourceRange(last).end};
    }

    /// A heading or a transition in capitals; a note to self in it keeps the writer's own letters.
    static QString uppercasedOutsideNotes(const QString &heading)
    {
        // A note opens with two brackets; looked for by hand, as the library's search for a
        // Latin-1 needle costs more than the heading's capitals.
        const auto opensNote = [](QChar c, QChar next) { return c == u'[' && next == u'['; };
        if (std::adjacent_find(heading.begin(), heading.end(), opensNote) == heading.end())
            return text::uppercased(heading);
        QString out;
        qsizetype from = 0;
        for (const Regex::Match &note : FountainNotes::pattern().allMatches(heading)) {
            out += text::uppercased(heading.mid(from, note.start - from));
            out += QStringView(heading).mid(note.start, note.length());
            from = note.end;
        }
        out += text::uppercased(heading.mid(from));
        return out;
    }

    qsizetype speech(qsizetype i, QStringView t)
    {
        // A space the writer cannot see after the name is no part of the cue.
        QStringView cue = line_shapes::withoutOuterSpaces(t);
        if (cue.startsWith(u'@'))
            cue = detail::dropFirstCharacters(cue);
        const bool caret = cue.endsWith(u'^');
        if (caret)
            cue = text::trimmedView(detail::dropLastCharacters(cue));
        QString cueText;
        if (!cue.isEmpty() && line_shapes::mayHoldSpeakerMarksInside(cue.back())) {
            const auto setOffInside = line_shapes::withoutSpeakerMarksInside(cue);
            cueText = m_cueNames.shared(setOffInside ? QStringView(*setOffInside) : line_shapes::withoutSpeakerMarks(cue));
        } else {
            cueText = m_cueNames.shared(line_shapes::withoutSpeakerMarks(cue));
        }
        // A caret sets this speech beside the one directly before it. Both cues of the pair are
        // marked and nothing else is: a caret with no speech right above it, or whose speech above
        // already stands beside another, makes an ordinary speech.
        const qsizetype partner = caret ? partnerForCaret() : -1;
        if (partner >= 0)
            m_elements[size_t(partner)].dual = true;
        append(FountainElementType::character, std::move(cueText)).dual = partner >= 0;
        mark(i, i + 1, LineType::character);
        return speechLines(i + 1);
    }

    /// The lines of a speech from line k on, up to the blank line that ends it.
    qsizetype speechLines(qsizetype k)
    {
        while (k < m_to && m_boneyardDepth == 0) {
            if (spokenText(m_lines[k])) {
                k = appendDialogue(k, {});
                continue;
            }
            const QStringView m = text::trimmedView(m_lines[k]);
            if (m.isEmpty()) {
                mark(k, k + 1, LineType::blank);
                break;
            }
            // Nobody says "===": a writer who puts it under a speech means the page to end
            // there, as it does under a paragraph, and the walk sets the break down.
            if (line_shapes::readsAsPageBreak(m))
                break;
            if (line_shapes::opensWithBoneyardMark(m)) {
                if (!detail::startsWithLiteral(m, u"/*"))
                    break;   // a closing mark alone ends the speech, as it ends a paragraph
                k = boneyardInSpeech(k, m);
                continue;
            }
            // A bracket that never closes opens no direction: the line is spoken.
            if (line_shapes::staysOpen(m_lines, k, m_to)) {
                const qsizetype opening = k;
                k = appendDialogue(k + 1, m);
                mark(opening, opening + 1, LineType::dialogue);
                continue;
            }

            // A parenthetical too long for its line goes on to the line that closes it.
            const qsizetype last = line_shapes::closesOnItsLine(m) ? k : parentheticalEnd(k);
            const QStringView spoken = wordsAfterParenthetical(k, last);
            if (spoken.isEmpty()) {
                append(FountainElementType::parenthetical, joined(k, last + 1, text::trimmedView));
                mark(k, last + 1, LineType::parenthetical);
                k = last + 1;
                continue;
            }
            // "(softly) Hello there.": the direction, then the words, each in its own column.
            const QStringView closing = text::trimmedView(m_lines[last]);
            QString direction = joined(k, last, text::trimmedView);
            if (last > k)
                direction += u'\n';
            direction += text::trimmedView(closing.first(spoken.data() - closing.data()));
            append(FountainElementType::parenthetical, std::move(direction));
            mark(k, last, LineType::parenthetical);
            k = appendDialogue(last + 1, spoken);
            mark(last, last + 1, LineType::dialogue);
        }
        // A boneyard opened inside the speech hides only itself: the speech goes on after it.
        m_speechUnderBoneyard = m_boneyardDepth > 0;
        return k;
    }

    /// The boneyard that line k, inside a speech, opens with: one that closes on the line is set
    /// aside and the speech goes on with what follows it; one that closes lines below leaves the
    /// speech to go on there. Returns the line the speech goes on from.
    qsizetype boneyardInSpeech(qsizetype k, QStringView m)
    {
        int depth = 1;
        const qsizetype end = line_shapes::boneyardEnd(m, 2, depth);
        if (end < 0) {
            openBoneyard(k, m.mid(2), depth);
            mark(k, k + 1, LineType::boneyard);
            return k + 1;
        }
        append(FountainElementType::boneyard, m.sliced(2, end - 4).toString());
        return spokenAfterBoneyard(k, m.mid(end));
    }

    /// What follows the closing mark of a boneyard that closes on line k inside a speech,
    /// `rest`, spoken; returns the line the speech goes on from. The speech's own loop goes on
    /// from there, so that a speech holding thousands of boneyards costs no deeper a stack.
    qsizetype spokenAfterBoneyard(qsizetype k, QStringView rest)
    {
        rest = text::trimmedView(rest);
        if (rest.isEmpty()) {
            mark(k, k + 1, LineType::boneyard);
            return k + 1;
        }
        const qsizetype next = appendDialogue(k + 1, rest);
        mark(k, k + 1, LineType::dialogue);
        return next;
    }

    /// The speech going on after a boneyard that closes on line k, `rest` being what follows
    /// its closing mark on the line.
    qsizetype speechAfterBoneyard(qsizetype k, QStringView rest) { return speechLines(spokenAfterBoneyard(k, rest)); }

    /// The words spoken after the directions of lines [k, last] close on its last line, or
    /// nothing when only directions end the line or a bracket never closes.
    QStringView wordsAfterParenthetical(qsizetype k, qsizetype last) const
    {
        qsizetype depth = 0;
        for (qsizetype j = k; j < last; ++j)
            depth += detail::bracketDepth(m_lines[j]);
        const QStringView closing = text::trimmedView(m_lines[last]);
        const qsizetype words = line_shapes::spokenWordsStart(closing, depth);
        return words < 0 ? QStringView() : text::trimmedView(closing.mid(words));
    }

    /// The line that closes the "(" opened on line k, within the speech; k itself when the
    /// line closes it or nothing below does.
    qsizetype parentheticalEnd(qsizetype k) const
    {
        return detail::parentheticalEnd(m_lines, k, m_to);
    }

    /// What a line inside a speech adds to its dialogue; nullopt for a parenthetical and for
    /// the empty line that ends the speech.
    static std::optional<QStringView> spokenText(QStringView line)
    {
        if (holdsTwoSpaces(line))
            return line;
        const QStringView m = text::trimmedView(line);
        if (m.isEmpty() || (FountainParser::isParentheticalLine(line) && !line_shapes::opensWithSpokenBracket(m))
            || line_shapes::opensWithBoneyardMark(m) || line_shapes::readsAsPageBreak(m))
            return std::nullopt;
        return m;
    }

    /// Two spaces keep an empty line inside a speech.
    static bool holdsTwoSpaces(QStringView line) { return line.size() == 2 && line[0].isSpace() && line[1].isSpace(); }

    /// What a line that spokenText already took adds, without asking again what it is.
    static QStringView spokenPart(QStringView line) { return holdsTwoSpaces(line) ? line : text::trimmedView(line); }

    /// The cue of the speech that ends the elements so far, when it is free to take a partner.
    /// Notes to self and boneyards after that speech, or among its lines, stand aside: the writer
    /// who puts one between two speeches still means the caret for the speech above them.
    qsizetype partnerForCaret() const
    {
        qsizetype k = qsizetype(m_elements.size()) - 1;
        while (k >= 0 && standsAsideBetweenSpeeches(m_elements[size_t(k)].type))
            --k;
        // A boneyard the speech holds among its lines hides a line of it, and parts nothing.
        while (k >= 0
               && (m_elements[size_t(k)].type == FountainElementType::dialogue
                   || m_elements[size_t(k)].type == FountainElementType::parenthetical
                   || m_elements[size_t(k)].type == FountainElementType::boneyard))
            --k;
        if (k < 0 || m_elements[size_t(k)].type != FountainElementType::character || m_elements[size_t(k)].dual)
            return -1;
        return k;
    }

    /// Appends the dialogue of `opening` (words left on the line above, or nothing) and the
    /// spoken lines from `k` on, joined by line feeds; returns the line after it.
    qsizetype appendDialogue(qsizetype k, QStringView opening)
    {
        qsizetype end = k;
        qsizetype hidden = -1;
        while (hidden < 0 && end < m_to && spokenText(m_lines[end])) {
            hidden = hiddenFrom(end);
            ++end;
        }
        QString words = joined(k, end, spokenPart);
        if (hidden >= 0) {
            const QStringView last = spokenPart(m_lines[end - 1]);
            words.chop(last.size() - (hidden - (last.data() - m_lines[end - 1].data())));
        }
        // The words are the lines' own text, trimmed and parted by line feeds.
        if (end > k && linesHoldMark(k, end, hidden))
            words = line_shapes::withoutBoneyardsInLines(std::move(words));
        if (!opening.isEmpty())
            words = end > k ? opening.toString() + u'\n' + words : opening.toString();
        append(FountainElementType::dialogue, std::move(words));
        mark(k, end, LineType::dialogue);
        return end;
    }

    /// What `part` takes of each of lines [from, to), joined by line feeds where the walk sets
    /// its texts down.
    template <typename Part>
    QString joined(qsizetype from, qsizetype to, Part part)
    {
        qsizetype length = std::max<qsizetype>(to - from - 1, 0);
        for (qsizetype j = from; j < to; ++j)
            length += part(m_lines[j]).size();
        char16_t *out = m_texts.room(length);
        for (qsizetype j = from; j < to; ++j) {
            if (j > from)
                *out++ = u'\n';
            const QStringView piece = part(m_lines[j]);
            out = std::copy(piece.utf16(), piece.utf16() + piece.size(), out);
        }
        return m_texts.take(length);
    }

    bool endsParagraph(QStringView line) const
    {
        const QStringView t = text::trimmedView(line);
        return t.isEmpty() || line_shapes::readSceneHeading(t, m_headings) != line_shapes::HeadingReading::none
            || t.startsWith(u'@') || line_shapes::readsAsTransition(line) || line_shapes::breaksActionParagraph(line)
            || line_shapes::opensWithBoneyardMark(t);
    }

    /// Whether lines [from, to) hold a boneyard mark, the last of them up to `cut` where that is
    /// not -1. Text joined from the lines, trimmed or not, with line feeds between, holds one
    /// exactly when they do: a mark never takes in white space.
    bool linesHoldMark(qsizetype from, qsizetype to, qsizetype cut)
    {
        const QStringView last = m_lines[to - 1];
        return m_marks.holds(QStringView(m_lines[from].data(), last.data() + (cut >= 0 ? cut : last.size())));
    }

    /// Where line k opens a boneyard that it does not close, or -1. From there on the walk is
    /// in that boneyard, so the paragraph or speech ends with the line, and what the line hides
    /// after the mark opens the boneyard's text.
    qsizetype hiddenFrom(qsizetype k)
    {
        const QStringView line = m_lines[k];
        if (!m_marks.holds(line))
            return -1;
        int depth = 0;
        const qsizetype open = line_shapes::unclosedBoneyardOpening(line, depth);
        if (open < 0)
            return -1;
        // A mark that nothing below closes is text, as the editor draws it ("Ratio 2/*3").
        const qsizetype below = line.data() + line.size() - m_text.data();
        int rest = depth;
        if (line_shapes::boneyardEnd(m_text, below, rest) < 0 && !closedBelow(rest))
            return -1;
        openBoneyard(k, line.mid(open + 2), depth);
        return open;
    }

    /// A boneyard `depth` deep opens on line k, hiding `opening` there and the lines below.
    void openBoneyard(qsizetype k, QStringView opening, int depth)
    {
        m_boneyardDepth = depth;
        m_boneyardOpening = opening;
        m_boneyardLines = k + 1;
    }

    /// The text of the boneyard that closes on line k after `closing`: what it hides of its
    /// opening line, the lines between as they stand and `closing`, parted by line feeds. It is
    /// set down once where the walk sets its texts, however many lines it hides.
    QString boneyardClosing(qsizetype k, QStringView closing)
    {
        const auto put = [](char16_t *out, QStringView part) {
            return std::copy(part.utf16(), part.utf16() + part.size(), out);
        };
        qsizetype length = m_boneyardOpening.size() + 1 + closing.size();
        for (qsizetype j = m_boneyardLines; j < k; ++j)
            length += m_lines[j].size() + 1;
        noteInterior(k);
        char16_t *out = put(m_texts.room(length), m_boneyardOpening);
        *out++ = u'\n';
        for (qsizetype j = m_boneyardLines; j < k; ++j) {
            out = put(out, m_lines[j]);
            *out++ = u'\n';
        }
        put(out, closing);
        return m_texts.take(length);
    }

    /// Notes the interior of the boneyard that closes on line k, where it has one whose lines
    /// stand in its text as in the script (parted by one-unit line ends).
    void noteInterior(qsizetype k)
    {
        qsizetype textAt = m_boneyardOpening.size() + 1;
        qsizetype first = m_boneyardLines;
        while (first < k && !m_lines[first].isEmpty())
            textAt += m_lines[first++].size() + 1;
        textAt += 1;   // the empty line itself
        const qsizetype interior = first + 1;
        const qsizetype last = k - 1;
        if (interior >= last)
            return;
        qsizetype length = 0;
        for (qsizetype j = interior; j < last; ++j)
            length += m_lines[j].size() + 1;
        if (m_offsets[size_t(last)] - m_offsets[size_t(interior)] != length)
            return;
        m_interiors.push_back({m_offsets[size_t(interior)], m_offsets[size_t(last)], m_elements.size(), textAt});
    }

    /// Whether the text below the lines walked closes a boneyard `depth` deep open where they
    /// end. Where it does not, or the walk was not given that text, the lines after these belong
    /// to the walk all the same: a mark that nothing closes is text only until a line typed
    /// below closes it, so its walk runs on to the script's end.
    bool closedBelow(int depth)
    {
        // What one search found holds for every depth on its side of it: a script whose marks
        // nothing closes is not searched to its end again for each of them.
        bool closed = m_below && depth <= m_closedDepth;
        if (m_below && !closed && depth < m_unclosedDepth) {
            int rest = depth;
            closed = line_shapes::boneyardEnd(*m_below, 0, rest) >= 0;
            (closed ? m_closedDepth : m_unclosedDepth) = depth;
        }
        m_markClosedBeyond = m_markClosedBeyond || !closed;
        return closed;
    }

    qsizetype actionParagraph(qsizetype i, QStringView t)
    {
        // The lines a note runs on stay in the paragraph whatever they hold, a line of spaces
        // included, so the note is never cut in two and printed.
        qsizetype noteEnd = noteClosingLine(i);
        qsizetype hidden = hiddenFrom(i);
        // A paragraph of nothing but the writer's notes ends where a speech opens under them, as
        // one under a note on its own line does ("[[check this" / "and this]]" / "JOHN").
        const bool opensWithNote = detail::startsWithLiteral(t, u"[[");
        qsizetype k = i + 1;
        while (hidden < 0 && k < m_to && (k <= noteEnd || !endsParagraph(m_lines[k]))
               && !(opensWithNote && k > noteEnd && opensSpeech(k, text::trimmedView(m_lines[k])))) {
            if (k >= noteEnd)
                noteEnd = noteClosingLine(k);
            hidden = hiddenFrom(k);
            ++k;
        }
        QString paragraph = joined(i, k, [](QStringView whole) { return whole; });
        if (hidden >= 0)
            paragraph.chop(m_lines[k - 1].size() - hidden);
        if (linesHoldMark(i, k, hidden))
            paragraph = line_shapes::withoutBoneyardsInLines(std::move(paragraph));
        // A forcing "!" opens the first line, so it is the first "!" of the paragraph.
        if (t.startsWith(u'!'))
            paragraph.remove(paragraph.indexOf(u'!'), 1);
        if (m_absorbableHeading && m_absorbableHeading->second + 1 == i && !m_elements.empty()
            && m_elements.back().type == FountainElementType::sceneHeading) {
            // The heading's lines print as the writer typed them, not in the heading's capitals.
            QString lines = joined(m_absorbableHeading->first, m_absorbableHeading->second + 1,
                                   [](QStringView whole) { return whole; });
            lines += u'\n';
            lines += paragraph;
            mark(m_absorbableHeading->first, k, LineType::action);
            m_elements.pop_back();
            // A line standing inside a paragraph goes back into it.
            if (m_absorbIntoPrevious && !m_elements.empty() && m_elements.back().type == FountainElementType::action) {
                m_elements.back().text += u'\n';
                m_elements.back().text += lines;
                return k;
            }
            append(FountainElementType::action, std::move(lines));
            return k;
        }
        // A heading in capitals with action directly under it stays a heading: the writer left
        // out the blank line, not the scene.
        append(FountainElementType::action, std::move(paragraph));
        mark(i, k, LineType::action);
        return k;
    }

    bool previousIsBlank(qsizetype i) const { return i == m_bodyStart || isBlankLine(m_lines[i - 1]); }

    SourceRange sourceRange(qsizetype i) const
    {
        const qsizetype end = i + 1 < qsizetype(m_offsets.size()) ? m_offsets[size_t(i) + 1] : m_totalLength;
        return {m_offsets[size_t(i)], end};
    }

    FountainElement &append(FountainElementType type, QString text)
    {
        m_elements.emplace_back(m_ids.next(), type, std::move(text));
        return m_elements.back();
    }

    const FountainLines &m_lines;
    const LineOffsets &m_offsets;
    const qsizetype m_totalLength;
    const qsizetype m_from;
    const qsizetype m_to;
    const qsizetype m_bodyStart;
    const CaselessCueEvidence &m_evidence;
    const SpeakerEvidence &m_speakers;
    const HeadingCaseEvidence &m_headings;
    std::vector<LineType> *m_classes;
    MarkScan m_openings;   ///< "[[", where notes open
    MarkScan m_marks;      ///< "/*", where boneyards open
    /// The text the walked lines stand in.
    QStringView m_text;
    std::vector<FountainElement> m_elements;
    /// How many boneyards are open, one inside another.
    int m_boneyardDepth = 0;
    /// The text after the walked lines down to the script's end, where known.
    std::optional<QStringView> m_below;
    /// A mark inside a line opened no boneyard as nothing in these lines closes it, and nothing
    /// below them does either or the text below is not known.
    bool m_markClosedBeyond = false;
    /// The deepest boneyard open at the lines' end that the text below was found to close, and
    /// the shallowest it was found to leave open.
    int m_closedDepth = 0;
    int m_unclosedDepth = std::numeric_limits<int>::max();
    /// The open boneyard was opened inside a speech, which goes on where it closes.
    bool m_speechUnderBoneyard = false;
    /// The last line shownLine took a boneyard out of.
    QString m_shownLine;
    /// What the open boneyard hides of its opening line, and the first line below it.
    QStringView m_boneyardOpening;
    qsizetype m_boneyardLines = 0;
    /// The lines of the last heading when action right under it would take it in.
    std::optional<std::pair<qsizetype, qsizetype>> m_absorbableHeading;
    /// Whether that heading stood inside a paragraph of action, which takes it back.
    bool m_absorbIntoPrevious = false;
    /// The names over the speeches, each kept once for the many speeches it stands over.
    RecurringTexts m_cueNames;
    /// The interiors of the boneyards closed so far.
    std::vector<BoneyardInterior> m_interiors;
    /// Where the elements' texts are written as they are read.
    PackedTexts::Writer m_texts;
    /// The elements' ids: a walk makes one for every paragraph and speech of its lines.
    UuidSequence m_ids;
};

/// Some hundred scenes' worth of lines before the walk pays for handing pieces to other cores,
/// and three cores: on two, joining the pieces takes about what the second core saves.
constexpr ParallelSplit defaultBodySplit{2000, 200, 0, 3};

} // namespace

ParsedFountain FountainParser::parse(const QString &text)
{
    return parse(text, defaultBodySplit);
}

ParsedFountain FountainParser::parse(const QString &text, const ParallelSplit &parallel)
{
    ParsedFountain parsed;
    if (text.isEmpty())
        return parsed;
    // Lines average some 25 characters: a text that will likely be walked in pieces has the
    // helpers woken while its lines are found.
    if (parallelPieceCount(size_t(text.size() / 32), parallel) > 1)
        wakeHelpers();
    const FountainLineSplit split = splitLines(text);
    qsizetype consumed = 0;
    if (hasTitlePage(split.lines)) {
        const TitlePageExtraction extraction = extractTitlePage(split.lines);
        parsed.titlePage = TitlePageInfo::fromEntries(extraction.entries);
        consumed = extraction.consumedLines;
    }
    // The body is walked where it stands, after the title block, rather than copied out.
    const CaselessCueEvidence evidence =
        CaselessCueEvidence::of(split.lines, consumed, split.lines.size(), QStringView(text).utf16(), split.caselessBlocks,
                                FountainLineSplit::kCaselessBlockUnits);
    const SpeakerEvidence speakers = SpeakerEvidence::of(split.lines, consumed, split.lines.size());
    const HeadingCaseEvidence headings = HeadingCaseEvidence::of(split.lines, consumed, split.lines.size());
    parsed.elements = BodyRuns::walkInPieces(split.lines, split.offsets, split.totalLength, consumed, evidence, speakers,
                                             headings, parallel, split.lines.size() - split.emptyLines);
    return parsed;
}

ParsedFountain FountainParser::parseBody(const QString &body)
{
    ParsedFountain parsed;
    if (body.isEmpty())
        return parsed;
    const FountainLineSplit split = splitLines(body);
    parsed.elements = parseBody(split.lines, split.offsets, split.totalLength);
    return parsed;
}

TitlePageSplit FountainParser::normalizedTitlePage(const QString &text)
{
    TitlePageSplit result;
    if (text.isEmpty())
        return result;
    const FountainLineSplit split = splitLines(text);
    qsizetype consumed = 0;
    QString notesAbove;
    if (hasTitlePage(split.lines)) {
        const TitlePageExtraction extraction = extractTitlePage(split.lines);
        result.titlePage = TitlePageInfo::fromEntries(extraction.entries);
        consumed = extraction.consumedLines;
        // Notes above the page open the body, so none is lost.
        notesAbove = notesAboveTitlePage(text, split, extraction.opening);
    }
    // The body starts at the first line the title block did not take, so no script line is
    // lost even where the block ends without a blank line.
    // Blank lines before the body go; the first line keeps its indentation, which is part of
    // the action it opens.
    while (consumed < split.lines.size() && isBlankLine(split.lines[consumed]))
        ++consumed;
    if (consumed < split.lines.size())
        result.body = QStringView(text).mid(split.offsets[size_t(consumed)]).toString();
    if (!notesAbove.isEmpty()) {
        // The blank line between the notes and the body ends as the script's lines do.
        const QString lineEnd = ScriptLineEnd::of(text);
        result.body = result.body.isEmpty() ? notesAbove : notesAbove + lineEnd + lineEnd + result.body;
    }
    return result;
}

QString FountainParser::notesAboveTitlePage(QStringView text, const FountainLineSplit &split, qsizetype opening)
{
    return line_shapes::notesAboveTitlePage(text, split.lines, split.offsets, opening);
}

bool FountainParser::hasTitlePage(const FountainLines &lines)
{
    return line_shapes::opensWithTitlePage(lines);
}

TitlePageExtraction FountainParser::extractTitlePage(const FountainLines &lines)
{
    return line_shapes::readTitlePage(lines);
}

bool FountainParser::isTitlePageStart(const FountainLines &lines, qsizetype index)
{
    return line_shapes::isTitlePageStart(lines, index);
}

bool FountainParser::continuesTitleValue(const FountainLines &lines, qsizetype index)
{
    return line_shapes::continuesTitleValue(lines, index);
}

bool FountainParser::isEmptyValueLine(const FountainLines &lines, qsizetype index)
{
    return line_shapes::isEmptyValueLine(lines, index);
}

std::vector<FountainElement> FountainParser::parseBody(const FountainLines &lines,
                                                       const LineOffsets &lineOffsets,
                                                       qsizetype totalLength)
{
    const CaselessCueEvidence evidence = CaselessCueEvidence::of(lines, 0, lines.size());
    const SpeakerEvidence speakers = SpeakerEvidence::of(lines, 0, lines.size());
    const HeadingCaseEvidence headings = HeadingCaseEvidence::of(lines, 0, lines.size());
    return BodyRuns::walkInPieces(lines, lineOffsets, totalLength, 0, evidence, speakers, headings, defaultBodySplit);
}

std::vector<LineType> FountainParser::lineClasses(const FountainLineSplit &split, bool readsTitlePage)
{
    const FountainLines &lines = split.lines;
    std::vector<LineType> classes(size_t(lines.size()), LineType::blank);
    qsizetype consumed = 0;
    if (readsTitlePage && hasTitlePage(lines)) {
        const TitlePageExtraction extraction = extractTitlePage(lines);
        consumed = extraction.consumedLines;
        line_shapes::classifyTitleBlock(lines, extraction, classes);
    }
    const CaselessCueEvidence evidence = CaselessCueEvidence::of(lines, consumed, lines.size());
    const SpeakerEvidence speakers = SpeakerEvidence::of(lines, consumed, lines.size());
    const HeadingCaseEvidence headings = HeadingCaseEvidence::of(lines, consumed, lines.size());
    BodyWalk(lines, split.offsets, split.totalLength, consumed, lines.size(), consumed, evidence, speakers, headings,
             &classes)
        .run();
    return classes;
}

FountainParser::BodyRange FountainParser::parseBodyRange(const FountainLines &lines,
                                                         const LineOffsets &lineOffsets,
                                                         qsizetype totalLength, qsizetype from, qsizetype to,
                                                         const CaselessCueEvidence &evidence, qsizetype bodyStart)
{
    return parseBodyRange(lines, lineOffsets, totalLength, from, to, evidence,
                          SpeakerEvidence::of(lines, bodyStart, lines.size()),
                          HeadingCaseEvidence::of(lines, bodyStart, lines.size()), bodyStart);
}

FountainParser::BodyRange FountainParser::parseBodyRange(const FountainLines &lines,
                                                         const LineOffsets &lineOffsets,
                                                         qsizetype totalLength, qsizetype from, qsizetype to,
                                                         const CaselessCueEvidence &evidence,
                                                         const SpeakerEvidence &speakers,
                                                         const HeadingCaseEvidence &headings, qsizetype bodyStart,
                                                         std::optional<QStringView> script)
{
    BodyWalk walk(lines, lineOffsets, totalLength, from, to, bodyStart, evidence, speakers, headings, nullptr, script);
    BodyRange range;
    range.elements = walk.runPacked();
    range.endsInBoneyard = walk.endsInBoneyard();
    range.boneyardClosesAt = walk.boneyardClosesAt();
    range.interiors = walk.takeInteriors();
    return range;
}

bool FountainParser::isSceneHeading(QStringView text)
{
    return line_shapes::readsAsSceneHeading(text);
}

bool FountainParser::isTransition(QStringView line)
{
    return line_shapes::readsAsTransition(line);
}

CueParts FountainParser::cueParts(QStringView line)
{
    const line_shapes::CueName parts = line_shapes::cueName(line);
    return {parts.name, parts.extension};
}

bool FountainParser::isCharacterCue(QStringView line)
{
    return line_shapes::readsAsCue(line);
}

std::optional<FountainParser::CaselessCue> FountainParser::caselessCue(QStringView line)
{
    if (const auto cue = line_shapes::caselessCue(line))
        return CaselessCue{cue->name, cue->marked};
    return std::nullopt;
}

bool FountainParser::allowsCueBelow(QStringView line)
{
    return isBlankLine(line) || line_shapes::readsAsPageBreak(text::trimmedView(line));
}

bool FountainParser::isCharacterLine(QStringView line, std::optional<QStringView> next, bool previousIsBlank)
{
    const QStringView t = text::trimmedView(line);
    if (t.isEmpty())
        return false;
    if (t.startsWith(u'@'))
        return true;
    return previousIsBlank && next && !isBlankLine(*next) && line_shapes::readsAsCueOver(t, *next);
}

bool FountainParser::isParentheticalLine(QStringView line)
{
    const QStringView t = text::trimmedView(line);
    return !t.isEmpty() && detail::isOpeningBracket(t.front());
}

bool FountainParser::isSceneHeadingLine(QStringView line)
{
    return isSceneHeadingLine(line, HeadingCaseEvidence());
}

bool FountainParser::isSceneHeadingLine(QStringView line, const HeadingCaseEvidence &headings)
{
    return line_shapes::readSceneHeading(text::trimmedView(line), headings) != line_shapes::HeadingReading::none;
}

bool FountainParser::isCentered(QStringView line)
{
    const QStringView t = text::trimmedView(line);
    return t.startsWith(u'>') && t.endsWith(u'<');
}

bool FountainParser::isSection(QStringView line)
{
    return line_shapes::readsAsSection(line);
}

bool FountainParser::isSynopsis(QStringView line)
{
    return line_shapes::readsAsSynopsis(line);
}

bool FountainParser::isTitleKeyLine(QStringView line)
{
    return line_shapes::keyValueMatch(line).has_value();
}

const QStringList &FountainParser::knownTransitions()
{
    return line_shapes::knownTransitions();
}

const QStringList &FountainParser::sceneHeadingPrefixes()
{
    static const QStringList list{
        QStringLiteral("INT."),     QStringLiteral("EXT."), QStringLiteral("INT./EXT."),
        QStringLiteral("INT/EXT."), QStringLiteral("I/E."), QStringLiteral("EST."),
    };
    return list;
}

} // namespace tolvex
