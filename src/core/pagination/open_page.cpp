#include "core/pagination/open_page.h"

#include "core/uuid_sequence.h"

#include <QStringLiteral>

#include <algorithm>

namespace tolvex::pagination {

namespace {

/// Pages made together on one core: fewer would not pay for the handing over.
constexpr size_t kPagesPerPiece = 4;
/// How many pieces apart the pieces taken one after another lie.
constexpr size_t kSpread = 8;
/// Elements a page holds, about.
constexpr size_t kItemsPerPageGuess = 48;

} // namespace

OpenPage::OpenPage(std::vector<PaginatedPage> &pages, bool itemsAfterwards, size_t elementCount)
    : m_pages(pages), m_itemsAfterwards(itemsAfterwards)
{
    // Kept whole, the list holds every element and the few parts and marks made where speeches
    // and long elements break, about one in eight: made that long at once, it is never copied.
    m_placed.reserve(itemsAfterwards ? elementCount + elementCount / 8 + kItemsPerPageGuess : kItemsPerPageGuess);
}

void OpenPage::append(FountainElement element, std::optional<int> sceneIndex)
{
    m_made.push_back(std::move(element));
    m_placed.emplace_back(&m_made.back(), sceneIndex.value_or(kNoScene));
}

void OpenPage::appendMore()
{
    append(FountainElement(FountainElementType::more, QStringLiteral("(MORE)")));
}

void OpenPage::close()
{
    if (isEmpty())
        return;
    m_pageEnds.push_back(m_placed.size());
    m_pageStart = m_placed.size();
    m_y = 0;
    if (m_itemsAfterwards)
        return;
    PaginatedPage page;
    makePage(0, page);
    m_pages.push_back(std::move(page));
    // Nothing on the open page refers to what the page just made held.
    m_placed.clear();
    m_pageEnds.clear();
    m_pageStart = 0;
    m_made.clear();
}

void OpenPage::makePage(size_t page, PaginatedPage &into) const
{
    const size_t from = page == 0 ? 0 : m_pageEnds[page - 1];
    const size_t to = m_pageEnds[page];
    // Made again whole where a helper failed partway through.
    into.items.clear();
    into.items.reserve(to - from);
    UuidSequence ids;
    for (size_t k = from; k < to; ++k) {
        const Placed &placed = m_placed[k];
        // The id and the index are set where the item stands: passed in, each was put together
        // on the stack and read back whole before its parts were stored, at every item.
        PaginatedItem &item = into.items.emplace_back(QUuid(), *placed.element, std::nullopt);
        ids.writeNext(item.id);
        if (placed.sceneIndex != kNoScene)
            item.sceneIndex = placed.sceneIndex;
    }
}

void OpenPage::makeItems(const ParallelSplit &split)
{
    if (!m_itemsAfterwards)
        return;
    const size_t first = m_pages.size();
    const size_t count = m_pageEnds.size();
    m_pages.resize(first + count);
    const size_t pieces = std::min(parallelPieceCount(m_placed.size(), split), count / kPagesPerPiece);
    if (pieces < 2) {
        for (size_t page = 0; page < count; ++page)
            makePage(page, m_pages[first + page]);
        return;
    }
    // Pieces taken one after another lie far apart in the script. The texts of one stretch of
    // it share a count of their users, which each copy raises: helpers copying neighbouring
    // pages at once would pass that count between their cores for every element.
    const size_t rows = (pieces + kSpread - 1) / kSpread;
    runInPieces(rows * kSpread, [&](size_t k) {
        const size_t piece = (k % kSpread) * rows + k / kSpread;
        if (piece >= pieces)
            return;
        for (size_t page = count * piece / pieces; page < count * (piece + 1) / pieces; ++page)
            makePage(page, m_pages[first + page]);
    });
}

} // namespace tolvex::pagination
