// Pattern scans for notes, boneyard and emphasis over the whole text.
#include "app/write/inline_markup.h"

#include "core/regex.h"

#include <algorithm>

namespace tolvex {

bool TextRange::sharesCharacterWith(const TextRange &other) const
{
    return location < other.end() && other.location < end();
}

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
std::vector<MarkedSpan> markedSpans(const Regex &pattern, const QString &text, qsizetype marker)
{
    std::vector<MarkedSpan> spans;
    for (const Regex::Match &match : pattern.allMatches(text)) {
        const qsizetype length = match.length();
        if (length < 2 * marker)
            continue;
        spans.push_back({{match.start, length},
                         {match.start, marker},
                         {match.start + marker, length - 2 * marker},
                         {match.end - marker, marker}});
    }
    return spans;
}

const Regex &notePattern()
{
    static const Regex pattern(u"\\[\\[([\\s\\S]*?)\\]\\]");
    return pattern;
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
};

const std::vector<EmphasisPattern> &emphasisPatterns()
{
    static const Regex bold(u"\\*\\*([^*\\n]+?)\\*\\*");
    static const Regex italic(u"(?<!\\*)\\*([^*\\n]+?)\\*(?!\\*)");
    static const Regex underline(u"_([^_\\n]+?)_");
    static const Regex strikethrough(u"~~([^~\\n]+?)~~");
    static const Regex highlight(u"\\+([^+\\n]+?)\\+");
    using Kind = InlineMarkupRun::Kind;
    static const std::vector<EmphasisPattern> patterns{{Kind::bold, bold},
                                                       {Kind::italic, italic},
                                                       {Kind::underline, underline},
                                                       {Kind::strikethrough, strikethrough},
                                                       {Kind::highlight, highlight}};
    return patterns;
}

} // namespace

qsizetype markerLength(InlineMarkupRun::Kind kind)
{
    switch (kind) {
    case InlineMarkupRun::Kind::bold:
    case InlineMarkupRun::Kind::strikethrough:
        return 2;
    case InlineMarkupRun::Kind::italic:
    case InlineMarkupRun::Kind::underline:
    case InlineMarkupRun::Kind::highlight:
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

std::vector<InlineMarkupRun> InlineMarkupRun::find(const QString &text)
{
    std::vector<TextRange> excluded;
    for (const InlineZoneRun &zone : InlineZoneRun::find(text)) {
        excluded.push_back(zone.openMarkerRange);
        excluded.push_back(zone.closeMarkerRange);
    }
    std::vector<InlineMarkupRun> runs;
    const auto isFree = [&](const TextRange &range) {
        const auto clashes = [&](const TextRange &other) { return range.sharesCharacterWith(other); };
        if (std::any_of(excluded.begin(), excluded.end(), clashes))
            return false;
        return std::none_of(runs.begin(), runs.end(),
                            [&](const InlineMarkupRun &run) { return clashes(run.runRange); });
    };
    for (const EmphasisPattern &emphasis : emphasisPatterns()) {
        for (const MarkedSpan &span : markedSpans(emphasis.pattern, text, markerLength(emphasis.kind))) {
            if (isFree(span.run))
                runs.push_back({emphasis.kind, span.run, span.open, span.content, span.close});
        }
    }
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
        hidden.push_back(run.openMarkerRange);
        hidden.push_back(run.closeMarkerRange);
    }
    return hidden;
}

} // namespace InlineMarkup
} // namespace tolvex
