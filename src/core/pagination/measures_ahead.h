// The measures of a script's elements, made by helper threads ahead of the placing, which takes
// each measure they have made and makes the others itself: what an element measures depends on
// its own text alone, while where it goes depends on everything above it.
#pragma once

#include "core/fountain_element.h"
#include "core/parallel_pieces.h"
#include "core/pagination/takes_no_place.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <vector>

namespace tolvex::pagination {

/// Aligned to a cache line of its own, and the placing's mark on another: helpers read it for
/// every element they measure, and the placing that owns it keeps writing the fields beside it.
/// Sharing a line with them, each such read would take the line from the placing's core; the
/// placing's speed then hung on where the system put the stack.
class alignas(64) MeasuresAhead
{
public:
    MeasuresAhead(const std::vector<const FountainElement *> &elements, bool includeNotes);

    /// Runs `placing`, which walks the elements in order, with helpers measuring ahead of it as
    /// `split` says. The first few elements are left to the placing, which reaches them first;
    /// from there on the helpers take equal pieces, and the placing measures only what they have
    /// not reached.
    void run(const ParallelSplit &split, const std::function<void()> &placing);

    /// The placing has reached element `i`: a helper skips what the placing has passed.
    void placingAt(size_t i)
    {
        if (i % kPlacingShown == 0)
            m_placing.store(i, std::memory_order_relaxed);
    }
    /// The placing has placed every element.
    void placingDone() { m_placing.store(m_count, std::memory_order_relaxed); }

    [[nodiscard]] PlacedMeasure measureOf(size_t i) const
    {
        qint64 code = m_measures[i].load(std::memory_order_relaxed);
        if (code == 0) [[unlikely]]
            code = measureNow(i);
        --code;
        return {int(code / 2), (code & 1) != 0};
    }
    [[nodiscard]] int heightOf(size_t i) const { return measureOf(i).height; }
    /// Whether element `i`, outside a speech, takes no place on the page (printsNoPlace).
    [[nodiscard]] bool takesNoPlace(size_t i) const { return measureOf(i).takesNoPlace; }

private:
    /// How often the placing shows how far it is: each store takes the line from the helpers
    /// reading it.
    static constexpr size_t kPlacingShown = 64;

    Q_NEVER_INLINE qint64 measureNow(size_t i) const;

    /// The elements themselves rather than the caller's list of them, whose neighbours the
    /// caller may be writing.
    const FountainElement *const *const m_elements;
    const size_t m_count;
    const bool m_includeNotes;
    /// Each element's measure as one number, so that the placing and the helpers share it
    /// without a lock: the height twice, one more when it takes no place, and one more again, so
    /// that 0 stands for none made yet. Measured when first needed: the text is read while it is
    /// being placed, which keeps a long script's pass over memory to one.
    mutable std::vector<std::atomic<qint64>> m_measures;
    /// About where the placing is, for the helpers measuring ahead of it.
    alignas(64) std::atomic<size_t> m_placing{0};
};

} // namespace tolvex::pagination
