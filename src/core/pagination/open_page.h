// The page being filled: what stands on it top to bottom, how far down it reaches, and the pages
// closed before it. The steps that place text put it here and close the page where it is full;
// the pages' items are made once the placing is done.
#pragma once

#include "core/fountain_element.h"
#include "core/page_geometry.h"
#include "core/pagination/page_lines.h"
#include "core/pagination_engine.h"
#include "core/parallel_pieces.h"

#include <deque>
#include <optional>
#include <vector>

namespace tolvex::pagination {

class OpenPage
{
public:
    /// Pages go to the end of `pages`: as each is closed, or with `itemsAfterwards` when
    /// `makeItems` makes them all, from the `elementCount` elements the placing walks.
    OpenPage(std::vector<PaginatedPage> &pages, bool itemsAfterwards, size_t elementCount);

    [[nodiscard]] bool isEmpty() const { return m_placed.size() == m_pageStart; }
    /// How far down the body the items reach, in points.
    [[nodiscard]] int y() const { return m_y; }
    /// The points left below the items.
    [[nodiscard]] int room() const { return bodyHeight - m_y; }
    /// The blank lines an element of `type` leaves above it here: none at the top of a page.
    [[nodiscard]] int spacing(FountainElementType type) const
    {
        return isEmpty() ? 0 : lineHeight * blankLinesBefore(type);
    }

    /// What an element that opens no scene carries for its scene's index.
    static constexpr int kNoScene = -1;

    /// Places one of the script's elements as it stands. It must outlive `makeItems`: the page
    /// refers to it until its item is made rather than copying it twice.
    void place(const FountainElement &scriptElement, int sceneIndex = kNoScene)
    {
        m_placed.emplace_back(&scriptElement, sceneIndex);
    }
    /// Places an element made for the page (a part cut off, a continued cue), kept here until
    /// the items are made.
    void append(FountainElement element, std::optional<int> sceneIndex = std::nullopt);
    /// Places "(MORE)" below a speech that goes on.
    void appendMore();
    /// The items now reach `points` further down.
    void advance(int points) { m_y = checkedSum(m_y, points); }
    /// The items now reach `y` down (an element placed over the whole body).
    void reachTo(int y) { m_y = y; }

    /// Ends the page and opens the next; nothing when the page holds nothing.
    void close();

    /// With `itemsAfterwards`, adds the pages closed so far to the list, each with its items,
    /// made on several cores as `split` says: copying the elements into their items costs about
    /// what placing them does.
    void makeItems(const ParallelSplit &split);

private:
    /// Made where it is kept, field by field: an optional index put together apart first was
    /// read back whole before its parts were written, and held the placing up for each element.
    struct Placed
    {
        Placed(const FountainElement *element, int sceneIndex) : element(element), sceneIndex(sceneIndex) {}

        const FountainElement *element;
        int sceneIndex;   ///< kNoScene for none
    };

    void makePage(size_t page, PaginatedPage &into) const;

    std::vector<PaginatedPage> &m_pages;
    std::vector<Placed> m_placed;     ///< of every page, top to bottom
    std::vector<size_t> m_pageEnds;   ///< where each closed page's elements end in `m_placed`
    size_t m_pageStart = 0;           ///< where the open page's elements start in `m_placed`
    int m_y = 0;
    const bool m_itemsAfterwards;
    std::deque<FountainElement> m_made;   ///< the elements `append` was given; they stay in place
};

} // namespace tolvex::pagination
