#include "core/parallel_pieces.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvex {

namespace {

/// Pieces per core: a piece that takes longer than its neighbours then holds up less.
constexpr size_t kPiecesPerCore = 3;
/// How long a helper that ran out of pieces watches for the next call before it sleeps. Work
/// comes in bursts (a parse, then its pages, on every keystroke), and a sleeping thread takes
/// longer to wake than a long script's pieces take to run.
constexpr auto kWatch = std::chrono::microseconds(500);

void relax()
{
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

/// Waits until `value` no longer holds `old`. Watched first, for the wait is mostly for a piece
/// that ends within microseconds, and a thread put to sleep takes longer than that to wake.
template<typename T>
void awaitChange(const std::atomic<T> &value, T old)
{
    const auto until = std::chrono::steady_clock::now() + kWatch;
    for (int spins = 1; value.load(std::memory_order_acquire) == old; ++spins) {
        relax();
        if (spins % 64 == 0 && std::chrono::steady_clock::now() > until) {
            value.wait(old, std::memory_order_acquire);
            return;
        }
    }
}

} // namespace

/// One call's pieces. Helpers hold it by shared pointer: one that comes late finds nothing left
/// to do, but may still be touching the counters when the caller has returned.
struct PiecesAhead::State
{
    size_t count = 0;
    std::function<void(size_t)> work;   ///< only called while the caller has not finished
    /// Each on a cache line of its own: every helper takes a number from `next` for each piece
    /// and reads `closed` before it, and neither should make the other's line move.
    alignas(64) std::atomic<size_t> next{0};
    /// Set once the caller has finished: no helper starts a piece after that.
    alignas(64) std::atomic<bool> closed{false};
    /// Helpers inside `work` just now.
    alignas(64) std::atomic<int> working{0};
};

namespace {

using Pieces = PiecesAhead::State;

void takePieces(Pieces &pieces)
{
    for (size_t k = pieces.next.fetch_add(1); k < pieces.count; k = pieces.next.fetch_add(1)) {
        // Counted in before the caller's flag is read, which the caller sets before it reads the
        // count: either this helper sees the flag and leaves the piece, or the caller waits for it.
        // A helper held up between taking a number and starting its piece so never holds up
        // the caller, which has done the piece itself by then.
        pieces.working.fetch_add(1, std::memory_order_seq_cst);
        const bool closed = pieces.closed.load(std::memory_order_seq_cst);
        if (!closed) {
            try {
                pieces.work(k);
            } catch (...) {
                // A piece a helper could not finish (out of memory) is left as one never
                // started: the caller does it itself when it comes to it.
            }
        }
        pieces.working.fetch_sub(1, std::memory_order_seq_cst);
        pieces.working.notify_all();
        if (closed)
            return;
    }
}

/// Guards the hand-over of one call's pieces. All helpers look at once when a call wakes them,
/// while the caller may be handing its pieces over: a mutex made them sleep in the kernel and
/// the caller pay for waking them, for a hold of a few instructions.
class HandOverLock
{
public:
    explicit HandOverLock(std::atomic_flag &flag)
        : m_flag(flag)
    {
        // A holder the system took the core from is waited for without spinning on.
        for (int spins = 1; m_flag.test_and_set(std::memory_order_acquire); ++spins) {
            while (m_flag.test(std::memory_order_relaxed)) {
                if (spins++ % 1024 == 0)
                    std::this_thread::yield();
                else
                    relax();
            }
        }
    }
    ~HandOverLock() { m_flag.clear(std::memory_order_release); }
    HandOverLock(const HandOverLock &) = delete;
    HandOverLock &operator=(const HandOverLock &) = delete;

private:
    std::atomic_flag &m_flag;
};

/// Threads that take pieces beside the caller, one fewer than the cores the process may use.
/// They live as long as the process and sleep while there is nothing to do.
class Helpers
{
public:
    static Helpers &instance()
    {
        // Never destroyed: helpers asleep at exit must not find it gone.
        static Helpers *helpers = new Helpers(std::max(0, QThread::idealThreadCount() - 1));
        return *helpers;
    }

    [[nodiscard]] int count() const { return m_count; }

    void offer(std::shared_ptr<Pieces> pieces)
    {
        {
            const HandOverLock lock(m_handOver);
            m_pieces.swap(pieces);
        }
        rouse();
        // `pieces` now holds the call before, released out of the lock.
    }

    void rouse()
    {
        m_generation.fetch_add(1, std::memory_order_seq_cst);
        // Waking a sleeping thread costs its waker tens of microseconds on a virtual machine,
        // more than a piece takes: the caller wakes one helper, and each helper woken wakes two
        // more, so the caller is back at its own pieces at once.
        wake(0);
    }

private:
    /// One helper's flag, set while it sleeps or is about to, on a cache line of its own.
    struct alignas(64) Sleeper
    {
        std::atomic<int> asleep{0};
    };

    explicit Helpers(int count)
        : m_count(count)
        , m_sleepers(new Sleeper[size_t(std::max(count, 1))])
    {
        for (int t = 0; t < count; ++t) {
            try {
                std::thread([this, t] { serve(t); }).detach();
            } catch (const std::system_error &) {
                // The system gives no more threads: the ones not started never take a piece,
                // and their callers do those pieces themselves.
                break;
            }
        }
    }

    void wake(int t)
    {
        if (t >= m_count)
            return;
        std::atomic<int> &asleep = m_sleepers[size_t(t)].asleep;
        if (asleep.exchange(0, std::memory_order_seq_cst) == 1)
            asleep.notify_one();
    }

    /// Watches for the next generation for a while, then sleeps until woken. The watch pauses
    /// between looks but makes no call into the system: giving the core away at every few
    /// looks slowed the caller on a virtual machine, and the watch is short. The flag is set
    /// before the generation is read again, and the waker bumps the generation before it reads
    /// the flag: either this helper sees the new generation or its waker sees it asleep.
    quint64 nextGeneration(int t, quint64 seen)
    {
        const auto until = std::chrono::steady_clock::now() + kWatch;
        int spins = 0;
        for (;;) {
            const quint64 now = m_generation.load(std::memory_order_acquire);
            if (now != seen)
                return now;
            relax();
            if (++spins % 64 != 0)
                continue;
            if (std::chrono::steady_clock::now() <= until)
                continue;
            std::atomic<int> &asleep = m_sleepers[size_t(t)].asleep;
            asleep.store(1, std::memory_order_seq_cst);
            if (m_generation.load(std::memory_order_seq_cst) == seen) {
                while (asleep.load(std::memory_order_acquire) == 1)
                    asleep.wait(1, std::memory_order_acquire);
            } else {
                asleep.store(0, std::memory_order_relaxed);
            }
            spins = 0;
        }
    }

    [[noreturn]] void serve(int t)
    {
        quint64 seen = m_generation.load(std::memory_order_acquire);
        for (;;) {
            seen = nextGeneration(t, seen);
            wake(2 * t + 1);
            wake(2 * t + 2);
            std::shared_ptr<Pieces> pieces;
            {
                const HandOverLock lock(m_handOver);
                pieces = m_pieces;
            }
            if (pieces)
                takePieces(*pieces);
        }
    }

    const int m_count;
    const std::unique_ptr<Sleeper[]> m_sleepers;
    std::atomic<quint64> m_generation{0};
    std::atomic_flag m_handOver;
    std::shared_ptr<Pieces> m_pieces;
};

} // namespace

size_t parallelPieceCount(size_t items, const ParallelSplit &split)
{
    if (items < split.minimum)
        return 1;
    const int threads = Helpers::instance().count() + 1;
    if (threads < split.cores)
        return 1;
    const size_t wanted = split.pieces > 0 ? split.pieces : size_t(threads) * kPiecesPerCore;
    return std::max<size_t>(1, std::min(wanted, items / std::max<size_t>(1, split.piece)));
}

void wakeHelpers()
{
    Helpers::instance().rouse();
}

PiecesAhead::PiecesAhead(size_t count, std::function<void(size_t)> work)
    : m_state(std::make_shared<State>())
{
    m_state->count = count;
    m_state->work = std::move(work);
    if (count > 0)
        Helpers::instance().offer(m_state);
}

PiecesAhead::~PiecesAhead()
{
    finish();
}

void PiecesAhead::finish()
{
    if (!m_state)
        return;
    m_state->next.store(m_state->count);
    m_state->closed.store(true, std::memory_order_seq_cst);
    for (int working = m_state->working.load(std::memory_order_seq_cst); working != 0;
         working = m_state->working.load(std::memory_order_seq_cst))
        awaitChange(m_state->working, working);
    m_state.reset();
}

namespace {

enum : int { kFree, kWorking, kWorked };

} // namespace

PieceClaims::PieceClaims(size_t count)
    : m_states(new std::atomic<int>[count])
{
    for (size_t k = 0; k < count; ++k)
        m_states[k].store(kFree, std::memory_order_relaxed);
}

bool PieceClaims::claim(size_t k)
{
    int expected = kFree;
    return m_states[k].compare_exchange_strong(expected, kWorking, std::memory_order_acq_rel);
}

void PieceClaims::done(size_t k)
{
    m_states[k].store(kWorked, std::memory_order_release);
    m_states[k].notify_all();
}

void PieceClaims::handBack(size_t k)
{
    m_states[k].store(kFree, std::memory_order_release);
    m_states[k].notify_all();
}

bool PieceClaims::takeOrClaim(size_t k)
{
    for (;;) {
        if (claim(k))
            return true;
        const int state = m_states[k].load(std::memory_order_acquire);
        if (state == kWorked)
            return false;
        if (state == kWorking)
            awaitChange(m_states[k], int(kWorking));
    }
}

bool PieceClaims::isBeingWorked(size_t k) const
{
    return m_states[k].load(std::memory_order_acquire) == kWorking;
}

void runInPieces(size_t count, const std::function<void(size_t)> &work)
{
    if (count == 0)
        return;
    PieceClaims claims(count);
    PiecesAhead ahead(count, [&](size_t k) { claims.workIfFree(k, [&] { work(k); }); });
    // From the last piece back, as the helpers take them from the first on: they meet halfway,
    // and the caller waits only for the pieces still being run when it gets there.
    for (size_t k = count; k-- > 0;) {
        if (claims.takeOrClaim(k))
            work(k);
    }
    ahead.finish();
}

} // namespace tolvex
