// Independent pieces of one computation shared among the cores the machine has free.
#pragma once

#include <atomic>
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

/// Wakes the helper threads that sleep, for work that will be offered to them shortly: they take
/// longer to wake than the caller takes to get the work ready.
void wakeHelpers();

/// Runs `work(k)` for k in [0, count) on the helper threads alone while the caller goes on with
/// its own work, for work the caller can also do itself when it finds a piece not yet done.
/// `finish` (or the destructor) hands out no more pieces and returns once the ones being run
/// have ended; pieces not started by then are left undone, and so is a piece whose work threw.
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

/// Who works each of the pieces the caller takes in order while helpers work ahead: each piece is
/// worked once, by whoever claims it first. A helper that fails on a piece hands it back, and the
/// caller works it itself when it comes to it, so a helper's failure never leaves it waiting.
class PieceClaims
{
public:
    explicit PieceClaims(size_t count);

    /// For a helper: works piece k with `work` if nobody has claimed it, and hands it back when
    /// `work` throws (out of memory on that thread), for the caller to work it itself.
    template<typename Work>
    void workIfFree(size_t k, Work &&work)
    {
        if (!claim(k))
            return;
        try {
            work();
        } catch (...) {
            handBack(k);
            return;
        }
        done(k);
    }

    /// For a helper: whether piece k was free and is now its to work.
    [[nodiscard]] bool claim(size_t k);
    /// For a helper: piece k is worked; its result may be read once `takeOrClaim` says so.
    void done(size_t k);
    /// For a helper that failed on piece k: the piece is free again.
    void handBack(size_t k);
    /// For the caller: true when piece k is now the caller's to work (nobody had started it, or
    /// its helper handed it back); false once a helper has worked it. Waits while one works it.
    [[nodiscard]] bool takeOrClaim(size_t k);
    /// For the caller: whether a helper is working piece k just now, so that `takeOrClaim`
    /// would wait for it.
    [[nodiscard]] bool isBeingWorked(size_t k) const;

private:
    std::unique_ptr<std::atomic<int>[]> m_states;
};

/// Runs `work(k)` for every k in [0, count), on the helper threads and the caller alike, and
/// returns once all are done. A piece a helper fails on is run again by the caller; what the
/// caller's own run of a piece throws is thrown on.
void runInPieces(size_t count, const std::function<void(size_t)> &work);

} // namespace tolvex
