/*
 * Splits two versions of a script into stretches bounded by scenes already paired, and collects
 * the scenes on each side that still have no partner. The pairs are first reduced to a chain that
 * rises in both versions; one pass over that chain then cuts both scene lists at the same places.
 */
#include "production/scene_gaps.h"

#include <algorithm>

namespace tolvex::SceneGaps {

namespace {

/// The longest chain of `pairs` that rises on both sides, in order.
SceneLikeness::Pairs inOrder(SceneLikeness::Pairs pairs)
{
    std::sort(pairs.begin(), pairs.end());
    // Patience sorting on the later side: tails[k] is the pair ending the best chain of k + 1.
    std::vector<size_t> tails;
    // The index of the pair before each one in its chain; size_t(-1) marks a chain's first pair
    // and ends the walk back.
    std::vector<size_t> previous(pairs.size(), size_t(-1));
    for (size_t k = 0; k < pairs.size(); ++k) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), pairs[k].second,
                                         [&pairs](size_t tail, size_t now) { return pairs[tail].second < now; });
        if (at != tails.begin())
            previous[k] = *(at - 1);
        if (at == tails.end())
            tails.push_back(k);
        else
            *at = k;
    }
    SceneLikeness::Pairs chain;
    for (size_t k = tails.empty() ? size_t(-1) : tails.back(); k != size_t(-1); k = previous[k])
        chain.push_back(pairs[k]);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

} // namespace

std::vector<Gap> between(const SceneLikeness::Pairs &known, size_t thenCount, size_t nowCount)
{
    std::vector<bool> thenKnown(thenCount, false);
    std::vector<bool> nowKnown(nowCount, false);
    // Pairs the chain drops count here too: of (0,0), (1,3), (2,1), (3,2) the chain leaves out
    // (1,3), yet its two scenes have partners and belong in no gap.
    for (const auto &[then, now] : known) {
        if (then < thenCount)
            thenKnown[then] = true;
        if (now < nowCount)
            nowKnown[now] = true;
    }
    SceneLikeness::Pairs bounds = inOrder(known);
    // A closing bound past both ends, so the loop also covers the stretch after the last pair, or
    // the whole script when nothing is paired.
    bounds.emplace_back(thenCount, nowCount);

    std::vector<Gap> gaps;
    size_t thenFrom = 0;
    size_t nowFrom = 0;
    for (const auto &[thenTo, nowTo] : bounds) {
        Gap gap;
        for (size_t i = thenFrom; i < std::min(thenTo, thenCount); ++i) {
            if (!thenKnown[i])
                gap.then.push_back(i);
        }
        for (size_t j = nowFrom; j < std::min(nowTo, nowCount); ++j) {
            if (!nowKnown[j])
                gap.now.push_back(j);
        }
        if (!gap.then.empty() || !gap.now.empty())
            gaps.push_back(std::move(gap));
        thenFrom = thenTo + 1;
        nowFrom = nowTo + 1;
    }
    return gaps;
}

} // namespace tolvex::SceneGaps
