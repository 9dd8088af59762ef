// The page being filled: its items top to bottom, how far down they reach, and the pages closed
// before it. The steps that place text put it here and close the page where it is full.
#pragma once

#include "core/fountain_element.h"
#include "core/page_geometry.h"
#include "core/pagination/page_lines.h"
#include "core/pagination_engine.h"
#include "core/uuid_sequence.h"

#include <optional>
#include <vector>

namespace tolvex::pagination {

class OpenPage
{
public:
    explicit OpenPage(std::vector<PaginatedPage> &pages);

    [[nodiscard]] bool isEmpty() const { return m_items.empty(); }
    /// How far down the body the items reach, in points.
    [[nodiscard]] int y() const { return m_y; }
    /// The points left below the items.
    [[nodiscard]] int room() const { return bodyHeight - m_y; }
    /// The blank lines an element of `type` leaves above it here: none at the top of a page.
    [[nodiscard]] int spacing(FountainElementType type) const
    {
        return m_items.empty() ? 0 : lineHeight * blankLinesBefore(type);
    }

    void append(const FountainElement &element, std::optional<int> sceneIndex = std::nullopt)
    {
        // Built in one go where it stays: a default item would draw an id for an element it then
        // discards.
        m_items.emplace_back(m_itemIds.next(), element, sceneIndex);
    }
    void append(FountainElement &&element, std::optional<int> sceneIndex = std::nullopt)
    {
        m_items.emplace_back(m_itemIds.next(), std::move(element), sceneIndex);
    }
    /// Places "(MORE)" below a speech that goes on.
    void appendMore();
    /// The items now reach `points` further down.
    void advance(int points) { m_y = checkedSum(m_y, points); }
    /// The items now reach `y` down (an element placed over the whole body).
    void reachTo(int y) { m_y = y; }

    /// Ends the page and opens the next; nothing when the page holds nothing.
    void close();

private:
    std::vector<PaginatedPage> &m_pages;
    std::vector<PaginatedItem> m_items;
    UuidSequence m_itemIds;   ///< every item's; thousands are made on every keystroke
    int m_y = 0;
};

} // namespace tolvex::pagination
