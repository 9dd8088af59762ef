#include "document/fountain_export_text.h"

#include "core/fountain_inline_formatter.h"
#include "core/fountain_notes.h"
#include "core/fountain_parser.h"
#include "core/fountain_patterns.h"
#include "core/regex.h"
#include "core/line_shapes/caseless_cue_evidence.h"
#include "core/line_shapes/heading_case_evidence.h"
#include "core/line_shapes/speaker_evidence.h"
#include "core/line_shapes/title_page_shape.h"
#include "core/script_line_end.h"
#include "core/text.h"
#include "core/title_page_writer.h"

#include <algorithm>

namespace tolvex {

namespace {

/// Whether the body's opening, written under the title block `block`, would be read back as
/// more of the page: a centred line, or a cold open with a key only a title page uses below it
/// ("A phone rings." over "Source: an anonymous caller.").
bool joinsThePageAbove(const QString &block, const QString &body)
{
    if (block.isEmpty())
        return false;
    // The lines are views into the texts they are split from, which must outlive them.
    const QString file = block + QStringLiteral("\n\n") + body;
    const FountainLineSplit written = FountainParser::splitLines(file);
    const qsizetype first = line_shapes::firstTitleLine(written.lines);
    const qsizetype blockLines = FountainParser::splitLines(block).lines.size();
    return first >= 0 && line_shapes::titlePageEnd(written.lines, first) > blockLines;
}

/// The body as it must be written after the title block `block` (or at the very top of the
/// file, when there is none) so that reading the file back gives the same elements. A reader
/// takes a first line such as "SUPER: LOS ANGELES, 1992", or a "FADE IN:" with such a line below
/// it, for the title page, drops the indentation of the first line, and takes into the page
/// above an opening that joins it; such a line gets the marker that forces the element it
/// already is. Every other line is written as it is. `keepIndentation` is off for a copy without
/// notes, where an opening space is what a removed note left behind.
QString protectedOpening(const QString &body, bool keepIndentation, const QString &block)
{
    const FountainLineSplit split = FountainParser::splitLines(body);
    const FountainLines &lines = split.lines;
    qsizetype first = 0;
    while (first < lines.size() && detail::isBlankLine(lines[first]))
        ++first;
    if (first == lines.size())
        return body;
    const bool readAsTitle = FountainParser::hasTitlePage(lines);
    // A page may open under the writer's notes: its first key line is the one to force.
    if (readAsTitle)
        first = line_shapes::firstTitleLine(lines);
    const QStringView line = lines[first];
    const bool indented = keepIndentation && text::isSpaceOrTab(line.front());
    const bool joinsPage = !readAsTitle && joinsThePageAbove(block, body);
    if (!readAsTitle && !indented && !joinsPage)
        return body;

    // What the opening line is: the element walk over it and the lines up to the next blank one.
    qsizetype end = first + 1;
    while (end < lines.size() && !detail::isBlankLine(lines[end]))
        ++end;
    // The line reads as the whole body has it: "Int. affairs called twice." is action in a
    // script that writes its headings in capitals, and is forced as action there.
    const HeadingCaseEvidence headings = HeadingCaseEvidence::of(lines, 0, lines.size());
    const auto opening = FountainParser::parseBodyRange(lines, split.offsets, split.totalLength, first,
                                                        end < lines.size() ? end + 1 : end,
                                                        CaselessCueEvidence::of(lines, 0, lines.size()),
                                                        SpeakerEvidence::of(lines, 0, lines.size()), headings);
    if (opening.elements.empty())
        return body;
    const FountainElementType type = opening.elements.front().type;
    const bool heading = FountainParser::isSceneHeadingLine(line, headings);

    QString forced;
    if (heading) {
        // A heading reads the same forced; indentation does not matter to it.
        if (!readAsTitle)
            return body;
        forced = u'.' + text::trimmed(line);
    } else if (type == FountainElementType::transition) {
        if (!readAsTitle)
            return body;
        forced = u'>' + text::trimmed(line);
    } else if (type == FountainElementType::action) {
        // The reader removes the first "!" of a forced action and keeps the rest as written.
        QString kept = line.toString();
        if (text::trimmedView(line).startsWith(u'!'))
            kept.remove(kept.indexOf(u'!'), 1);
        forced = u'!' + kept;
    } else if (type == FountainElementType::character && joinsPage) {
        // A name over speech, forced as the cue it is.
        forced = u'@' + text::trimmed(line);
    } else {
        return body;
    }
    const qsizetype start = split.offsets[size_t(first)];
    return body.left(start) + forced + body.mid(start + line.size());
}

/// Whether `text` from `from` to `to` holds only spaces and tabs, or, `betweenNotes`, only the
/// blanks that part two notes on a line (a no-break space among them).
bool onlyBlanks(const QString &text, qsizetype from, qsizetype to, bool betweenNotes = false)
{
    for (qsizetype i = from; i < to; ++i) {
        if (betweenNotes ? !FountainNotes::isBlankBetweenNotes(text.at(i)) : !text::isSpaceOrTab(text.at(i)))
            return false;
    }
    return true;
}

/// Where the line that holds `from` ends in `text`: at its break, or at the text's end.
qsizetype lineEndFrom(const QString &text, qsizetype from)
{
    while (from < text.size() && text.at(from) != u'\n' && text.at(from) != u'\r')
        ++from;
    return from;
}

/// Whether the text holds an empty line, whatever its line ends: a line end straight after
/// another. The note pattern stops at the empty lines of "\n" and "\r\n" ends, not at those of a
/// script whose lines end in a lone "\r", which its reader sees all the same: "[[" and "]]" with
/// one between them are no note, and print.
bool holdsEmptyLine(QStringView text)
{
    const auto isLineEnd = [](QChar c) { return c == u'\n' || c == u'\r'; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineEnd(text[i]))
            continue;
        const qsizetype next = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? i + 2 : i + 1;
        if (next < text.size() && isLineEnd(text[next]))
            return true;
        i = next - 1;
    }
    return false;
}

/// Whether `c` is a character of an emphasis marker: "*", "_", "+" or "~".
bool isMarkerCharacter(QChar c)
{
    return c == u'*' || c == u'_' || c == u'+' || c == u'~';
}

QString concatenated(std::initializer_list<QStringView> parts)
{
    QString out;
    for (const QStringView part : parts)
        out += part;
    return out;
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

/// The text with the blanks beside each note that stands between them and an emphasis marker
/// moved to the marker's other side, where the line then prints as it did. A marker leans on a
/// note as on punctuation, so the "*" of "*Go on [[cut?]]*." closes its pair; with the note
/// taken out it would stand after a blank, where it closes nothing, and print. Moved, "*Go on*
/// ." prints "Go on ." as the script did. Notes over several lines, and brackets parted by an
/// empty line, which are no note, stay as they are.
QString blanksMovedFromMarkers(const QString &text)
{
    QString out;
    qsizetype copied = 0;
    for (const Regex::Match &note : FountainNotes::pattern().allMatches(text)) {
        const QStringView inside = QStringView(text).sliced(note.start, note.end - note.start);
        if (note.start < copied || std::any_of(inside.begin(), inside.end(), isLineBreak))
            continue;
        qsizetype lineStart = note.start;
        while (lineStart > copied && !isLineBreak(text.at(lineStart - 1)))
            --lineStart;
        qsizetype lineEnd = note.end;
        while (lineEnd < text.size() && !isLineBreak(text.at(lineEnd)))
            ++lineEnd;
        const QStringView before = QStringView(text).sliced(lineStart, note.start - lineStart);
        const QStringView after = QStringView(text).sliced(note.end, lineEnd - note.end);
        qsizetype blanks = 0;   // before the note
        while (blanks < before.size() && text::isSpaceOrTab(before[before.size() - 1 - blanks]))
            ++blanks;
        qsizetype markers = 0;   // after it
        while (markers < after.size() && isMarkerCharacter(after[markers]))
            ++markers;
        // "on [[cut?]]*." is written "on[[cut?]]* ."; "*[[cut?]] Go" is written " *[[cut?]]Go".
        QString line;
        qsizetype from = 0;
        qsizetype to = 0;
        if (blanks > 0 && markers > 0) {
            line = concatenated({before.chopped(blanks), after.first(markers), before.last(blanks), after.sliced(markers)});
            from = note.start - blanks;
            to = note.end + markers;
        } else {
            qsizetype openers = 0;   // before the note
            while (openers < before.size() && isMarkerCharacter(before[before.size() - 1 - openers]))
                ++openers;
            qsizetype trailing = 0;   // after it
            while (trailing < after.size() && text::isSpaceOrTab(after[trailing]))
                ++trailing;
            if (openers == 0 || trailing == 0)
                continue;
            line = concatenated({before.chopped(openers), after.first(trailing), before.last(openers), after.sliced(trailing)});
            from = note.start - openers;
            to = note.end + trailing;
        }
        // Only where the line then prints as the script printed it: a marker that pairs with
        // nothing prints where the writer put it.
        const QString written = QStringView(text).sliced(lineStart, lineEnd - lineStart).toString();
        if (FountainInlineFormatter::plainText(line) != FountainInlineFormatter::plainText(written))
            continue;
        const QStringView noteText = QStringView(text).sliced(note.start, note.length());
        const QString moved = blanks > 0 && markers > 0
            ? concatenated({noteText, after.first(markers), before.last(blanks)})
            : concatenated({after.first(to - note.end), before.last(note.start - from), noteText});
        out += QStringView(text).sliced(copied, from - copied);
        out += moved;
        copied = to;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

/// The script without its notes. A note that fills its lines (alone, or with other notes and
/// blanks) goes with those lines and the break before them when a line of text stands above:
/// the empty line it would leave there ends the paragraph, and a speech broken so reads back as
/// action under a cue that is no longer one. A note among words leaves the words as they were.
QString withoutNotes(const QString &text)
{
    using Span = std::pair<qsizetype, qsizetype>;
    std::vector<Span> cuts;
    for (const Regex::Match &note : FountainNotes::pattern().allMatches(text)) {
        if (!holdsEmptyLine(QStringView(text).sliced(note.start, note.end - note.start)))
            cuts.emplace_back(note.start, note.end);
    }
    if (cuts.empty())
        return text;
    const std::vector<Span> notes = cuts;
    const FountainLineSplit split = FountainParser::splitLines(text);
    size_t first = 0;   // the first note that does not end before the line
    for (qsizetype i = 0; i < split.lines.size(); ++i) {
        const qsizetype start = split.offsets[size_t(i)];
        const qsizetype end = start + split.lines[i].size();
        while (first < notes.size() && notes[first].second <= start)
            ++first;
        bool touched = false;
        bool onlyNotes = true;
        qsizetype at = start;
        // A note that runs on past the line's end brings the rest of the line it ends on into
        // this one: "[[one" / "two]] Go." is no line of notes alone, and its break above stays.
        qsizetype reach = end;
        for (size_t k = first; k < notes.size() && notes[k].first < reach && onlyNotes; ++k) {
            onlyNotes = onlyBlanks(text, at, std::max(at, notes[k].first), touched);
            touched = true;
            at = std::max(at, notes[k].second);
            if (at > reach)
                reach = lineEndFrom(text, at);
        }
        onlyNotes = onlyNotes && onlyBlanks(text, std::min(at, reach), reach);
        if (!touched || !onlyNotes)
            continue;
        // A line of spaces above is text to a speech, which it holds together: the empty line
        // the note would leave under it ends the speech as surely as under words.
        if (i == 0 || split.lines[i - 1].isEmpty()) {
            // Under an empty line the line's break stays. The no-break spaces that parted its
            // notes go with them: left alone on the line, they would be text, and a cue under
            // them no cue.
            const QStringView line = QStringView(text).sliced(start, reach - start);
            if (std::any_of(line.begin(), line.end(),
                            [](QChar c) { return FountainNotes::isBlankBetweenNotes(c) && !text::isSpaceOrTab(c); }))
                cuts.emplace_back(start, reach);
            continue;
        }
        // From the end of the line above: its break goes, whichever break the script uses.
        const qsizetype above = split.offsets[size_t(i - 1)] + split.lines[i - 1].size();
        cuts.emplace_back(above, end);
    }
    std::sort(cuts.begin(), cuts.end());
    QString kept;
    kept.reserve(text.size());
    qsizetype copied = 0;
    for (const auto &[from, to] : cuts) {
        if (from > copied)
            kept.append(QStringView(text).sliced(copied, from - copied));
        copied = std::max(copied, to);
    }
    kept.append(QStringView(text).sliced(std::min(copied, text.size())));
    return kept;
}

} // namespace

std::optional<QByteArray> fountainExportData(const TolvexDocument &document, bool includeNotes)
{
    // A page whose fields are all blank writes no block; it must not leave an empty file or two
    // stray blank lines at the top of the script.
    // The block and the blank line under it end their lines as the script does, so that a script
    // of Windows or old Mac line ends is written with one kind of line end.
    const QString lineEnd = ScriptLineEnd::of(document.text);
    const QString block = document.titlePage.isEmpty()
        ? QString()
        : ScriptLineEnd::spelled(TitlePageSerializer::serialize(document.titlePage), lineEnd);
    const QString body = includeNotes
        ? protectedOpening(document.text, true, block)
        : protectedOpening(withoutNotes(blanksMovedFromMarkers(document.text)), false, block);
    if (block.isEmpty()) {
        if (body.isEmpty())
            return std::nullopt;
        return body.toUtf8();
    }
    if (body.isEmpty())
        return block.toUtf8();
    return (block + lineEnd + lineEnd + body).toUtf8();
}

} // namespace tolvex
