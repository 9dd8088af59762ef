/*
 * Gives callers outside the pagination namespace one class to ask for pages and text heights. The
 * measuring methods hand their arguments on to the functions that cutting pages rests on and keep
 * no state. paginate does its work in order: the title page, then the grouping of dual dialogue,
 * then the cutting of the grouped elements into the same list of pages.
 */
#include "core/pagination_engine.h"

#include "core/page_geometry.h"
#include "core/pagination/dual_dialogue_columns.h"
#include "core/pagination/element_lines.h"
#include "core/pagination/page_cutter.h"
#include "core/pagination/page_lines.h"
#include "core/pagination/sentence_cut.h"
#include "core/printed_text.h"

#include <deque>

namespace tolvex {

// The public constants repeat the internal ones; should either set change alone, the build stops
// here instead of callers reckoning with another page size.
static_assert(PaginationEngine::bodyHeight == pagination::bodyHeight);
static_assert(PaginationEngine::lineHeight == pagination::lineHeight);

std::optional<qsizetype> PaginationEngine::sentenceEnd(QStringView text, qsizetype from)
{
    return pagination::sentenceEnd(text, from);
}

int PaginationEngine::charactersPerLine(int width)
{
    return pagination::charactersPerLine(width);
}

int PaginationEngine::lineCount(QStringView text, int width)
{
    return pagination::printedLineCount(PrintedText::plain(text.toString()), width);
}

int PaginationEngine::textHeight(QStringView text, int width)
{
    return pagination::printedHeight(PrintedText::plain(text.toString()), width);
}

int PaginationEngine::measuredHeight(const FountainElement &element)
{
    return pagination::measuredHeight(element);
}

bool PaginationEngine::isSetUppercased(FountainElementType type)
{
    // The qualifier matters: a bare isSetUppercased would find this member first and call itself
    // without end.
    return tolvex::isSetUppercased(type);
}

int PaginationEngine::setTextHeight(FountainElementType type, const QString &text, int width)
{
    return pagination::measuredSetText(type, text, width).height;
}

int PaginationEngine::printedHeight(const PrintedText &text, int width)
{
    return pagination::printedHeight(text, width);
}

int PaginationEngine::dualDialogueHeight(const FountainElement &element)
{
    return pagination::dualDialogueHeight(element);
}

int PaginationEngine::bodyPageCount(const std::vector<PaginatedPage> &pages)
{
    int count = 0;
    for (const PaginatedPage &page : pages) {
        // Told by the optional alone, so a title page and three body pages give 3.
        if (!page.titlePage)
            ++count;
    }
    return count;
}

// With this split, parallelPieceCount keeps 399 elements on one core; 640 elements on four cores
// make 10 pieces, the smaller of 4 * 3 and 640 / 64.
std::vector<PaginatedPage> PaginationEngine::paginate(const std::vector<FountainElement> &elements,
                                                      const std::optional<TitlePageInfo> &titlePage,
                                                      const PageGeometry &geometry, bool includeNotes)
{
    // Below a few hundred elements measuring takes less than handing the pieces to other threads.
    return paginate(elements, titlePage, geometry, includeNotes, ParallelSplit{400, 64, 0, 2});
}

std::vector<PaginatedPage> PaginationEngine::paginate(const std::vector<FountainElement> &elements,
                                                      const std::optional<TitlePageInfo> &titlePage,
                                                      const PageGeometry &geometry, bool includeNotes,
                                                      const ParallelSplit &split)
{
    Q_UNUSED(geometry);
    std::vector<PaginatedPage> pages;
    // A title page that is set but empty makes no page. A real one is pushed before the cutting,
    // so it stands first.
    if (titlePage && !titlePage->isEmpty()) {
        PaginatedPage page;
        page.titlePage = *titlePage;
        pages.push_back(std::move(page));
    }
    // Holds the elements made while grouping. Declared before `grouped`, it is destroyed after it,
    // and a deque that grows at its end leaves earlier elements where they are.
    std::deque<FountainElement> made;
    const auto grouped = pagination::groupedDualDialogue(elements, made);
    pagination::cutPages(grouped, includeNotes, split, pages);
    return pages;
}

} // namespace tolvex
