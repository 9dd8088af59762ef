#include "core/pagination/measures_ahead.h"

#include <algorithm>

namespace tolvex::pagination {

namespace {

/// How often a helper looks where the placing is.
constexpr size_t kPlacingRead = 8;
/// The elements the placing measures before the helpers' pieces start: about what it places in
/// the time a helper takes to start.
constexpr size_t kPlacingMeasuresFirst = 16;

qint64 encoded(PlacedMeasure measure)
{
    return qint64(measure.height) * 2 + (measure.takesNoPlace ? 1 : 0) + 1;
}

} // namespace

MeasuresAhead::MeasuresAhead(const std::vector<const FountainElement *> &elements, bool includeNotes)
    : m_elements(elements), m_includeNotes(includeNotes),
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
    const size_t count = m_elements.size();
    const size_t pieceCount = parallelPieceCount(count, split);
    if (pieceCount < 2) {
        placing();
        return;
    }
    const size_t first = std::min(count / pieceCount, kPlacingMeasuresFirst);
    // Where helper piece `piece` (1 to pieceCount - 1) starts; the last ends at `count`.
    const auto pieceStart = [count, pieceCount, first](size_t piece) {
        return first + (count - first) * (piece - 1) / (pieceCount - 1);
    };
    PiecesAhead ahead(pieceCount - 1, [this, pieceStart](size_t k) {
        const size_t piece = k + 1;
        const size_t end = pieceStart(piece + 1);
        // What the placing went past it has measured itself: a helper woken late skips it.
        for (size_t i = pieceStart(piece); i < end; ++i) {
            if (i % kPlacingRead == 0)
                i = std::max(i, m_placing.load(std::memory_order_relaxed));
            if (i < end)
                (void)measureOf(i);
        }
    });
    placing();
    // The helpers leave their pieces within a few elements once the placing is done.
    ahead.finish();
}

} // namespace tolvex::pagination
