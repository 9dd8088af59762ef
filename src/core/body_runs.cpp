#include "core/body_runs.h"

#include "core/line_shapes/caseless_cue_evidence.h"
#include "core/line_shapes/heading_case_evidence.h"
#include "core/line_shapes/scene_heading_shape.h"
#include "core/line_shapes/speaker_evidence.h"
#include "core/text.h"
#include "core/parallel_pieces.h"

#include <algorithm>
#include <iterator>

namespace tolvex::BodyRuns {

namespace {

bool opensWithDualCue(const std::vector<FountainElement> &elements)
{
    for (const FountainElement &element : elements) {
        if (element.type == FountainElementType::character)
            return element.dual;
    }
    return false;
}

} // namespace

bool startsRun(const FountainLines &lines, qsizetype k)
{
    // A line whose reading as a heading the script's heading case decides is no safe cut.
    return lines[k - 1].isEmpty() && FountainParser::isSceneHeadingLine(lines[k])
        && !line_shapes::opensProseAfterHeadingWord(text::trimmedView(lines[k]));
}

std::vector<qsizetype> possibleStarts(const FountainLines &lines, qsizetype from, qsizetype to)
{
    std::vector<qsizetype> starts;
    for (qsizetype k = from + 1; k < to; ++k) {
        if (startsRun(lines, k))
            starts.push_back(k);
    }
    starts.push_back(to);
    return starts;
}

bool walk(qsizetype from, const std::vector<qsizetype> &starts, const LineOffsets &offsets, bool fromBodyStart,
          bool toTextEnd, const Walk &walk, std::vector<Run> &runs, std::vector<FountainElement> &elements)
{
    const size_t firstRun = runs.size();
    qsizetype runStart = from;
    for (size_t s = 0; s < starts.size(); ++s) {
        const qsizetype cut = starts[s];
        const bool last = s + 1 == starts.size();
        FountainParser::BodyRange range = walk(runStart, cut);
        // A boneyard still open at the cut runs on into the next lines: no cut there, nor at
        // any start above the line it closes on, which the lines would be walked again for.
        if (!last && range.endsInBoneyard) {
            while (s + 2 < starts.size() && offsets[size_t(starts[s + 1])] < range.boneyardClosesAt)
                ++s;
            continue;
        }
        if (last && range.endsInBoneyard && !toTextEnd)
            return false;
        const bool dual = opensWithDualCue(range.elements);
        if (dual && runs.size() > firstRun) {
            // Its first cue marks the cue above as its partner: one run with the one above.
            const Run above = runs.back();
            runs.pop_back();
            elements.resize(above.firstElement);
            range = walk(above.from, cut);
            runStart = above.from;
        } else if (dual && !fromBodyStart) {
            return false;
        }
        Run run;
        run.from = runStart;
        run.to = cut;
        run.firstElement = elements.size();
        run.elementCount = range.elements.size();
        run.opensWithDualCue = opensWithDualCue(range.elements);
        run.interiors = std::move(range.interiors);
        elements.insert(elements.end(), std::make_move_iterator(range.elements.begin()),
                        std::make_move_iterator(range.elements.end()));
        runs.push_back(run);
        runStart = cut;
    }
    return true;
}

namespace {

/// The walk of body lines [from, to) and whether a boneyard is left open after them.
FountainParser::BodyRange walkedRange(const FountainLines &lines, const LineOffsets &offsets,
                                      qsizetype totalLength, qsizetype from, qsizetype to, qsizetype bodyStart,
                                      const CaselessCueEvidence &evidence, const SpeakerEvidence &speakers,
                                      const HeadingCaseEvidence &headings)
{
    // The lines stand in one text, which they run to the end of: a mark they leave open is
    // read as the whole walk reads it.
    std::optional<QStringView> script;
    if (!lines.isEmpty())
        script = QStringView(lines.front().data(), lines.back().data() + lines.back().size());
    return FountainParser::parseBodyRange(lines, offsets, totalLength, from, to, evidence, speakers, headings, bodyStart,
                                          script);
}

} // namespace

std::vector<FountainElement> walkInPieces(const FountainLines &lines, const LineOffsets &offsets,
                                          qsizetype totalLength, qsizetype bodyStart,
                                          const CaselessCueEvidence &evidence, const SpeakerEvidence &speakers,
                                          const HeadingCaseEvidence &headings, const ParallelSplit &split, qsizetype lineBound)
{
    const qsizetype end = lines.size();
    const size_t pieceCount = bodyStart < end ? parallelPieceCount(size_t(end - bodyStart), split) : 1;
    if (pieceCount < 2)
        return walkedRange(lines, offsets, totalLength, bodyStart, end, bodyStart, evidence, speakers, headings).elements;
    const qsizetype wanted = std::max<qsizetype>(1, (end - bodyStart) / qsizetype(pieceCount));
    // Each piece ends at the first possible run start after its share of the lines.
    std::vector<qsizetype> pieceEnds;
    for (qsizetype k = bodyStart + wanted; k < end;) {
        if (!startsRun(lines, k)) {
            ++k;
            continue;
        }
        pieceEnds.push_back(k);
        k += wanted;
    }
    pieceEnds.push_back(end);
    const auto startOf = [&](size_t k) { return k == 0 ? bodyStart : pieceEnds[k - 1]; };
    // Helpers walk the pieces after the first while this thread walks the first and joins them,
    // taking over any piece no helper has started or one a helper failed on.
    const size_t walkCount = pieceEnds.size();
    std::vector<FountainParser::BodyRange> pieces(walkCount);
    PieceClaims claims(walkCount);
    PiecesAhead ahead(walkCount - 1, [&](size_t k) {
        const size_t piece = k + 1;
        claims.workIfFree(piece, [&] {
            pieces[piece] = walkedRange(lines, offsets, totalLength, startOf(piece), pieceEnds[piece], bodyStart, evidence, speakers, headings);
        });
    });
    // The pieces are joined in order as they come, while the helpers walk the later ones: a
    // piece that a boneyard or a dual cue ties to the lines around it is walked again together
    // with them. Each element but a lyrics spacer takes a line that is not empty: a bound that
    // spares the joined list its regrowth.
    if (lineBound < 0) {
        lineBound = 0;
        for (qsizetype i = bodyStart; i < end; ++i)
            lineBound += lines[i].isEmpty() ? 0 : 1;
    }
    std::vector<FountainElement> elements;
    elements.reserve(size_t(lineBound));
    std::vector<bool> taken(walkCount, false);
    // While a helper still walks the piece to join next, this thread walks the last piece no
    // helper has taken rather than wait: the helpers take them from the front, so the two meet
    // and the join waits only for the pieces still being walked when it gets there.
    size_t lastUntaken = walkCount;
    const auto walkLastUntaken = [&](size_t after) {
        while (lastUntaken > after + 1) {
            const size_t piece = --lastUntaken;
            if (!claims.claim(piece))
                continue;
            pieces[piece] = walkedRange(lines, offsets, totalLength, startOf(piece), pieceEnds[piece], bodyStart, evidence, speakers, headings);
            claims.done(piece);
            return true;
        }
        return false;
    };
    std::vector<Run> runs;
    const bool joined = walk(
        bodyStart, pieceEnds, offsets, true, true,
        [&](qsizetype from, qsizetype to) {
            const size_t k = size_t(std::lower_bound(pieceEnds.begin(), pieceEnds.end(), to) - pieceEnds.begin());
            if (k < walkCount && pieceEnds[k] == to && startOf(k) == from && !taken[k]) {
                taken[k] = true;
                while (claims.isBeingWorked(k) && walkLastUntaken(k)) {
                }
                if (claims.takeOrClaim(k))
                    return walkedRange(lines, offsets, totalLength, from, to, bodyStart, evidence, speakers, headings);
                return std::move(pieces[k]);
            }
            return walkedRange(lines, offsets, totalLength, from, to, bodyStart, evidence, speakers, headings);
        },
        runs, elements);
    ahead.finish();
    // Lines that run to the end of the body and start it are always walked whole.
    Q_ASSERT(joined);
    Q_UNUSED(joined);
    return elements;
}

} // namespace tolvex::BodyRuns
