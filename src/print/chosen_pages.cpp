#include "print/chosen_pages.h"

#include <QPageRanges>
#include <QPrinter>

namespace tolvex::ChosenPages {

std::vector<int> of(const QPrinter &printer, int pageCount)
{
    const QPageRanges chosen = printer.pageRanges();
    std::vector<int> pages;
    for (int page = 1; page <= pageCount; ++page) {
        if (chosen.isEmpty() || chosen.contains(page))
            pages.push_back(page);
    }
    return pages;
}

} // namespace tolvex::ChosenPages
