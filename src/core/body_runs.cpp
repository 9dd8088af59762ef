#include "core/body_runs.h"

#include <iterator>

namespace tolvex::BodyRuns {

bool opensWithDualCue(const std::vector<FountainElement> &elements)
{
    for (const FountainElement &element : elements) {
        if (element.type == FountainElementType::character)
            return element.dual;
    }
    return false;
}

bool startsRun(const FountainLines &lines, qsizetype k)
{
    return lines[k - 1].isEmpty() && FountainParser::isSceneHeadingLine(lines[k]);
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

bool walk(qsizetype from, const std::vector<qsizetype> &starts, bool fromBodyStart, bool toTextEnd,
          const Walk &walk, std::vector<Run> &runs, std::vector<FountainElement> &elements)
{
    const size_t firstRun = runs.size();
    qsizetype runStart = from;
    for (size_t s = 0; s < starts.size(); ++s) {
        const qsizetype cut = starts[s];
        const bool last = s + 1 == starts.size();
        FountainParser::BodyRange range = walk(runStart, cut);
        // A boneyard still open at the cut runs on into the next lines: no cut there.
        if (!last && range.endsInBoneyard)
            continue;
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
        elements.insert(elements.end(), std::make_move_iterator(range.elements.begin()),
                        std::make_move_iterator(range.elements.end()));
        runs.push_back(run);
        runStart = cut;
    }
    return true;
}

} // namespace tolvex::BodyRuns
