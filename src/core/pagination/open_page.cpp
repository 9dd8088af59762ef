#include "core/pagination/open_page.h"

#include <QStringLiteral>

namespace tolvex::pagination {

namespace {

constexpr size_t kItemsPerPageGuess = 48;

} // namespace

OpenPage::OpenPage(std::vector<PaginatedPage> &pages) : m_pages(pages)
{
    m_items.reserve(kItemsPerPageGuess);
}

void OpenPage::appendMore()
{
    append(FountainElement(FountainElementType::more, QStringLiteral("(MORE)")));
}

void OpenPage::close()
{
    if (m_items.empty())
        return;
    PaginatedPage page;
    page.items = std::move(m_items);
    m_pages.push_back(std::move(page));
    m_items = {};
    // A full page holds a few dozen items; growing to that one at a time would move each item
    // several times.
    m_items.reserve(kItemsPerPageGuess);
    m_y = 0;
}

} // namespace tolvex::pagination
