// The shortest edit script between two sequences of interned symbols, in linear memory.
#pragma once

#include <QtGlobal>

#include <vector>

namespace tolvex::detail {

/// A minimal edit script: which offsets of the older sequence are removed and which offsets of the
/// newer sequence are inserted. Everything else pairs up, in order, as the common subsequence.
struct EditScript
{
    std::vector<qsizetype> removals;     ///< ascending offsets into the older sequence
    std::vector<qsizetype> insertions;   ///< ascending offsets into the newer sequence

    friend bool operator==(const EditScript &, const EditScript &) = default;
};

/// Myers' O(ND) difference with the linear-space middle-snake refinement. Symbols are small
/// non-negative integers (callers intern their lines or elements first). The result is always a
/// shortest edit script; memory stays proportional to the two lengths, whatever the distance.
[[nodiscard]] EditScript shortestEditScript(const std::vector<int> &older, const std::vector<int> &newer);

} // namespace tolvex::detail
