// Pattern scans for notes, boneyard and emphasis over the whole text.
#include "app/write/inline_markup.h"

#include "core/fountain_notes.h"
#include "core/inline_literals.h"
#include "core/regex.h"

#include <algorithm>

namespace tolvex {

namespace {

struct MarkedSpan
{
    TextRange run;
    TextRange open;
    TextRange content;
    TextRange close;
};

// The content is cut by the marker lengths, not taken from a capture group, so a run and its
// markers always tile the match exactly.
std::vector<MarkedSpan> markedSpans(const Regex &pattern, QStringView text, qsizetype marker, qsizetype offset = 0)
{
    std::vector<MarkedSpan> spans;
    for (const Regex::Match &match : pattern.allMatches(text)) {
        const qsizetype length = match.length();
        if (length < 2 * marker)
            continue;
        const qsizetype start = match.start + offset;
        spans.push_back({{start, length},
                         {start, marker},
                         {start + marker, length - 2 * marker},
                         {start + length - marker, marker}});
    }
    return spans;
}

const Regex &notePattern()
{
    return FountainNotes::pattern();
}

const Regex &boneyardPattern()
{
    static const Regex pattern(u"/\\*([\\s\\S]*?)\\*/");
    return pattern;
}

struct EmphasisPattern
{
    InlineMarkupRun::Kind kind;
    const Regex &pattern;
    QChar markerCharacter;   ///< a line without it cannot match
};

// Bold italic first, so that its three asterisks are never read as bold with one left over.
const std::vector<EmphasisPattern> &emphasisPatterns()
{
    static const Regex boldItalic(u"\\*\\*\\*([^*\\n]+?)\\*\\*\\*");
    static const Regex bold(u"\\*\\*([^*\\n]+?)\\*\\*");
    static const Regex italic(u"(?<!\\*)\\*([^*\\n]+?)\\*(?!\\*)");
    static const Regex underline(u"_([^_\\n]+?)_");
    static const Regex strikethrough(u"~~([^~\\n]+?)~~");
    static const Regex highlight(u"\\+([^+\\n]+?)\\+");
    using Kind = InlineMarkupRun::Kind;
    static const std::vector<EmphasisPattern> patterns{{Kind::boldItalic, boldItalic, u'*'},
                                                       {Kind::bold, bold, u'*'},
                                                       {Kind::italic, italic, u'*'},
                                                       {Kind::underline, underline, u'_'},
                                                       {Kind::strikethrough, strikethrough, u'~'},
                                                       {Kind::highlight, highlight, u'+'}};
    return patterns;
}

} // namespace

qsizetype markerLength(InlineMarkupRun::Kind kind)
{
    switch (kind) {
    case InlineMarkupRun::Kind::boldItalic:
        return 3;
    case InlineMarkupRun::Kind::bold:
    case InlineMarkupRun::Kind::strikethrough:
        return 2;
    case InlineMarkupRun::Kind::italic:
    case InlineMarkupRun::Kind::underline:
    case InlineMarkupRun::Kind::highlight:
    case InlineMarkupRun::Kind::escape:
        return 1;
    }
    return 1;
}

std::vector<InlineZoneRun> InlineZoneRun::find(const QString &text)
{
    std::vector<InlineZoneRun> runs;
    const auto collect = [&](const Regex &pattern, Kind kind) {
        for (const MarkedSpan &span : markedSpans(pattern, text, 2))
            runs.push_back({kind, span.run, span.open, span.content, span.close});
    };
    collect(notePattern(), Kind::note);
    collect(boneyardPattern(), Kind::boneyard);
    return runs;
}

std::vector<InlineMarkupRun> InlineMarkupRun::findInLine(QStringView line, qsizetype offset,
                                                         const std::vector<TextRange> &excluded)
{
    std::vector<InlineMarkupRun> runs;
    // Runs nest as they do on the page ("_the *Leupold* scope_" is underlined throughout): a run
    // may lie wholly inside another's content, never across its markers.
    const auto isFree = [&](const MarkedSpan &span) {
        const auto clashes = [&](const TextRange &other) { return span.run.sharesCharacterWith(other); };
        if (std::any_of(excluded.begin(), excluded.end(), clashes))
            return false;
        return std::none_of(runs.begin(), runs.end(), [&](const InlineMarkupRun &run) {
            return clashes(run.runRange) && !span.content.holds(run.runRange) && !run.contentRange.holds(span.run);
        });
    };
    // An escaped marker character or an underscore inside a word is no marker, as on the page:
    // the patterns read a copy of the line in which such characters are neutral.
    const InlineLiterals literals(line);
    QString neutral;
    if (!literals.isEmpty()) {
        neutral = line.toString();
        for (qsizetype i = 0; i < neutral.size(); ++i) {
            if (literals.isLiteral(i))
                neutral[i] = QChar(u'\x01');
        }
    }
    const QStringView read = literals.isEmpty() ? line : QStringView(neutral);
    for (const EmphasisPattern &emphasis : emphasisPatterns()) {
        if (!read.contains(emphasis.markerCharacter))
            continue;
        for (const MarkedSpan &span : markedSpans(emphasis.pattern, read, markerLength(emphasis.kind), offset)) {
            if (isFree(span))
                runs.push_back({emphasis.kind, span.run, span.open, span.content, span.close});
        }
    }
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        if (!literals.isEscape(i))
            continue;
        const qsizetype start = offset + i;
        const MarkedSpan escape{{start, 2}, {start, 1}, {start + 1, 1}, {start + 2, 0}};
        if (isFree(escape))
            runs.push_back({Kind::escape, escape.run, escape.open, escape.content, escape.close});
    }
    return runs;
}

std::vector<InlineMarkupRun> InlineMarkupRun::find(const QString &text)
{
    std::vector<TextRange> excluded;
    for (const InlineZoneRun &zone : InlineZoneRun::find(text)) {
        excluded.push_back(zone.openMarkerRange);
        excluded.push_back(zone.closeMarkerRange);
    }
    std::sort(excluded.begin(), excluded.end(),
              [](const TextRange &a, const TextRange &b) { return a.location < b.location; });
    // Emphasis never crosses a line break, so each line is matched on its own; only the zone
    // markers of that line can stand in a run's way.
    std::vector<InlineMarkupRun> runs;
    std::vector<TextRange> lineExcluded;
    qsizetype start = 0;
    auto nextExcluded = excluded.cbegin();
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        lineExcluded.clear();
        while (nextExcluded != excluded.cend() && nextExcluded->end() <= start)
            ++nextExcluded;
        for (auto it = nextExcluded; it != excluded.cend() && it->location < end; ++it)
            lineExcluded.push_back(*it);
        const std::vector<InlineMarkupRun> line = findInLine(QStringView(text).mid(start, end - start), start,
                                                             lineExcluded);
        runs.insert(runs.end(), line.begin(), line.end());
        start = end + 1;
    }
    // Each line lists its runs pattern by pattern; across lines they go pattern by pattern too.
    const auto rank = [](Kind kind) {
        switch (kind) {
        case Kind::boldItalic:
            return 0;
        case Kind::bold:
            return 1;
        case Kind::italic:
            return 2;
        case Kind::underline:
            return 3;
        case Kind::strikethrough:
            return 4;
        case Kind::highlight:
            return 5;
        case Kind::escape:
            return 6;
        }
        return 7;
    };
    std::stable_sort(runs.begin(), runs.end(),
                     [&](const InlineMarkupRun &a, const InlineMarkupRun &b) { return rank(a.kind) < rank(b.kind); });
    return runs;
}

namespace InlineMarkup {

bool touches(const TextRange &selection, const TextRange &runRange)
{
    return selection.end() >= runRange.location && runRange.end() >= selection.location;
}

std::vector<TextRange> hiddenMarkerRanges(const std::vector<InlineMarkupRun> &runs, const TextRange &selection)
{
    std::vector<TextRange> hidden;
    for (const InlineMarkupRun &run : runs) {
        if (touches(selection, run.runRange))
            continue;
        for (const TextRange &marker : {run.openMarkerRange, run.closeMarkerRange}) {
            if (marker.length > 0)
                hidden.push_back(marker);
        }
    }
    return hidden;
}

} // namespace InlineMarkup
} // namespace tolvex
