// Independent pieces of one computation shared among the cores the machine has free.
#pragma once

#include <cstddef>
#include <functional>

namespace tolvex {

/// How a long piece of work is cut for several cores: only work of at least `minimum` items is
/// shared, in pieces of at least `piece` items, at most `pieces` of them (0: a few per core). A
/// script of a few scenes costs less on one core than the handing over would.
struct ParallelSplit
{
    size_t minimum = 0;
    size_t piece = 1;
    size_t pieces = 0;

    /// Never shared.
    [[nodiscard]] static constexpr ParallelSplit never() { return {static_cast<size_t>(-1), 1, 0}; }
};

/// How many pieces `items` items make under `split` for the cores at hand: 1 when the work stays
/// on one core, otherwise as `split` says.
[[nodiscard]] size_t parallelPieceCount(size_t items, const ParallelSplit &split);

/// Runs `work(k)` for every k in [0, count) and returns when all have run. The calling thread
/// takes pieces too, and helper threads that are free join in, so the call
/// never waits on other work and may be made from any thread, a helper too. The first
/// exception a piece throws is thrown again here, after every piece has ended.
void runPieces(size_t count, const std::function<void(size_t)> &work);

} // namespace tolvex
