// A script body cut into runs of lines that parse on their own, so that a run can be parsed
// again alone (after an edit) or beside the others (on another core).
#pragma once

#include "core/fountain_element.h"
#include "core/fountain_parser.h"
#include "core/parallel_pieces.h"

#include <functional>
#include <vector>

namespace tolvex::BodyRuns {

/// Body lines [from, to) and the elements they gave.
struct Run
{
    qsizetype from = 0;
    qsizetype to = 0;
    size_t firstElement = 0;
    size_t elementCount = 0;
    bool opensWithDualCue = false;   ///< its first cue asks for a partner above it
    /// The interiors of its boneyards, their elements counted from its first.
    std::vector<BoneyardInterior> interiors;
};

/// Whether a run may start at line `k` (not the first line of the body): see possibleStarts.
[[nodiscard]] bool startsRun(const FountainLines &lines, qsizetype k);

/// The lines of (from, to) where a run may start, a scene heading right after an empty line,
/// and `to` last. The walk reaches such a line with nothing pending: the empty line ended any
/// speech or paragraph, and a heading joins no element above it.
[[nodiscard]] std::vector<qsizetype> possibleStarts(const FountainLines &lines, qsizetype from, qsizetype to);

/// The elements of lines [from, to) as the body walk gives them.
using Walk = std::function<FountainParser::BodyRange(qsizetype from, qsizetype to)>;

/// Walks the lines from `from` to the last of `starts` (each one of `possibleStarts`, in order)
/// run by run with `walk`, appending the runs to `runs` and their elements to `elements`. A run
/// goes on past a start where a boneyard is still open (past the line it closes on, where the
/// walk tells it by the lines' `offsets`), and one whose first cue pairs with a cue above is
/// walked again together with the run above. `fromBodyStart`: nothing stands above `from`;
/// `toTextEnd`: no line follows the last start, so a boneyard may stay open there. False when
/// the lines cannot be walked apart from the ones around them (a boneyard open at the end, a
/// first cue that pairs with one above `from`).
[[nodiscard]] bool walk(qsizetype from, const std::vector<qsizetype> &starts, const LineOffsets &offsets,
                        bool fromBodyStart, bool toTextEnd, const Walk &walk, std::vector<Run> &runs,
                        std::vector<FountainElement> &elements);

/// The elements of the body that starts at line `bodyStart` of `lines`, the same as its walk in
/// one go gives. A long body is cut at possible run starts into pieces of about as many lines,
/// walked on several cores as `split` allows, and joined as `walk` joins runs. `lineBound` is at
/// least the number of the body's lines that are not empty, where the caller knows it (-1 when
/// not): no more elements come of them, and the joined list is made that long at once.
[[nodiscard]] std::vector<FountainElement> walkInPieces(const FountainLines &lines, const LineOffsets &offsets,
                                                        qsizetype totalLength, qsizetype bodyStart,
                                                        const CaselessCueEvidence &evidence,
                                                        const SpeakerEvidence &speakers,
                                                        const HeadingCaseEvidence &headings, const ParallelSplit &split,
                                                        qsizetype lineBound = -1);

} // namespace tolvex::BodyRuns
