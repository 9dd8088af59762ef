#include "core/pagination/measures_ahead.h"

#include <algorithm>

namespace tolvex::pagination {

namespace {

/// How often a helper looks where the placing is.
constexpr size_t kPlacingRead = 8;
/// The elements the placing measures before the helpers' pieces start: about what it places in
/// the time a helper takes to start.
constexpr size_t kPlacingMeasuresFirst = 16;
/// The elements a helper measures in one go: a few microseconds' work, against a shared count
/// taken once per run.
constexpr size_t kRunLength = 32;

qint64 encoded(PlacedMeasure measure)
{
    return qint64(measure.height) * 2 + (measure.takesNoPlace ? 1 : 0) + 1;
}

} // namespace

MeasuresAhead::MeasuresAhead(const std::vector<const FountainElement *> &elements, bool includeNotes)
    : m_elements(elements.data()), m_count(elements.size()), m_includeNotes(includeNotes),
      m_measures(elements.size())   // zero: none measured yet
{
}

qint64 MeasuresAhead::measureNow(size_t i) const
{
    const qint64 code = encoded(placedMeasure(*m_elements[i], m_includeNotes));
    m_measures[i].store(code, std::memory_order_relaxed);
    return code;
}

void MeasuresAhead::run(const ParallelSplit &split, const std::function<void()> &placing)
{
    const size_t count = m_count;
    const size_t pieceCount = parallelPieceCount(count, split);
    if (pieceCount < 2) {
        placing();
        return;
    }
    const size_t first = std::min(count / pieceCount, kPlacingMeasuresFirst);
    // The helpers take short runs of elements in order, each the next no helper has taken, so
    // that together they keep ahead of the placing from its start: long pieces of their own let
    // the placing catch up with the helper on the piece it reaches, and measure beside it.
    const size_t runs = (count - first + kRunLength - 1) / kRunLength;
    PiecesAhead ahead(runs, [this, first, count](size_t k) {
        const size_t end = std::min(count, first + (k + 1) * kRunLength);
        // What the placing went past it has measured itself: a helper woken late skips it.
        for (size_t i = std::max(first + k * kRunLength, m_placing.load(std::memory_order_relaxed)); i < end; ++i) {
            if (i % kPlacingRead == 0)
                i = std::max(i, m_placing.load(std::memory_order_relaxed));
            if (i < end)
                (void)measureOf(i);
        }
    });
    placing();
    // The helpers leave their runs within a few elements once the placing is done.
    ahead.finish();
}

} // namespace tolvex::pagination
