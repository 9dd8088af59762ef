// Independent pieces of one computation shared among the cores the machine has free.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace tolvex {

/// How a long piece of work is cut for several cores: only work of at least `minimum` items is
/// shared, in pieces of at least `piece` items, at most `pieces` of them (0: a few per core), and
/// only where the process may use `cores` cores or more. A script of a few scenes costs less on
/// one core than the handing over would, and so does work whose joining costs much where only
/// two cores share it.
struct ParallelSplit
{
    size_t minimum = 0;
    size_t piece = 1;
    size_t pieces = 0;
    int cores = 2;

    /// Never shared.
    [[nodiscard]] static constexpr ParallelSplit never() { return {static_cast<size_t>(-1), 1, 0, 2}; }
};

/// How many pieces `items` items make under `split` for the cores at hand: 1 when the work stays
/// on one core, otherwise as `split` says.
[[nodiscard]] size_t parallelPieceCount(size_t items, const ParallelSplit &split);

/// Runs `work(k)` for k in [0, count) on the helper threads alone while the caller goes on with
/// its own work, for work the caller can also do itself when it finds a piece not yet done.
/// `finish` (or the destructor) hands out no more pieces and returns once the ones being run
/// have ended; pieces never started are left undone.
class PiecesAhead
{
public:
    PiecesAhead(size_t count, std::function<void(size_t)> work);
    ~PiecesAhead();
    PiecesAhead(const PiecesAhead &) = delete;
    PiecesAhead &operator=(const PiecesAhead &) = delete;

    void finish();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace tolvex
