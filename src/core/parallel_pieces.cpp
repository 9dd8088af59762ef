#include "core/parallel_pieces.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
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

} // namespace

/// One call's pieces. Helpers hold it by shared pointer: one that comes late finds nothing left
/// to do, but may still be touching the counters when the caller has returned.
struct PiecesAhead::State
{
    size_t count = 0;
    std::function<void(size_t)> work;   ///< only called while a piece is left
    std::atomic<size_t> next{0};
    std::atomic<size_t> finished{0};
    std::mutex errorMutex;
    std::exception_ptr error;
};

namespace {

using Pieces = PiecesAhead::State;

void takePieces(Pieces &pieces)
{
    for (size_t k = pieces.next.fetch_add(1); k < pieces.count; k = pieces.next.fetch_add(1)) {
        try {
            pieces.work(k);
        } catch (...) {
            const std::lock_guard lock(pieces.errorMutex);
            if (!pieces.error)
                pieces.error = std::current_exception();
        }
        pieces.finished.fetch_add(1);
        pieces.finished.notify_all();
    }
}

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

    [[nodiscard]] int count() const { return int(m_threads.size()); }

    void offer(const std::shared_ptr<Pieces> &pieces)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_pieces = pieces;
        }
        m_generation.fetch_add(1, std::memory_order_release);
        m_generation.notify_all();
    }

private:
    explicit Helpers(int count)
    {
        for (int t = 0; t < count; ++t)
            m_threads.emplace_back([this] { serve(); }).detach();
    }

    [[noreturn]] void serve()
    {
        quint64 seen = m_generation.load(std::memory_order_acquire);
        for (;;) {
            quint64 now = m_generation.load(std::memory_order_acquire);
            if (now == seen) {
                const auto until = std::chrono::steady_clock::now() + kWatch;
                int spins = 0;
                while ((now = m_generation.load(std::memory_order_acquire)) == seen) {
                    relax();
                    if (++spins % 64 != 0)
                        continue;
                    if (std::chrono::steady_clock::now() > until) {
                        m_generation.wait(seen, std::memory_order_acquire);
                        spins = 0;
                    } else {
                        // On a busy machine the watch gives way to whatever else would run here.
                        std::this_thread::yield();
                    }
                }
            }
            seen = now;
            std::shared_ptr<Pieces> pieces;
            {
                const std::lock_guard lock(m_mutex);
                pieces = m_pieces;
            }
            if (pieces)
                takePieces(*pieces);
        }
    }

    std::vector<std::thread> m_threads;
    std::atomic<quint64> m_generation{0};
    std::mutex m_mutex;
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
    try {
        finish();
    } catch (...) {
        // Work that ended in an error is work the caller did not take; it has done its own.
    }
}

void PiecesAhead::finish()
{
    if (!m_state)
        return;
    const size_t handedOut = std::min(m_state->next.exchange(m_state->count), m_state->count);
    for (size_t done = m_state->finished.load(); done < handedOut; done = m_state->finished.load())
        m_state->finished.wait(done);
    const std::exception_ptr error = m_state->error;
    m_state.reset();
    if (error)
        std::rethrow_exception(error);
}

} // namespace tolvex
