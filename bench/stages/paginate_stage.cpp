// Times the re-pagination that follows every edit, and counts the body pages for "pages N".
#include "bench_stage.h"

#include "core/fountain_parser.h"
#include "core/pagination_engine.h"

namespace {

int bodyPages(const QString &script)
{
    const auto parsed = tolvex::FountainParser::parse(script);
    return tolvex::PaginationEngine::bodyPageCount(tolvex::PaginationEngine::paginate(
        parsed.elements, parsed.titlePage, tolvex::PageGeometry::standard(), false));
}

const tolvex::bench::Registration registration{{
    QStringLiteral("paginate"),
    20,
    [](const QString &script) -> std::function<void()> {
        tolvex::bench::pageCounter() = bodyPages;
        const auto parsed = tolvex::FountainParser::parse(script);
        return [parsed] {
            const auto pages = tolvex::PaginationEngine::paginate(parsed.elements, parsed.titlePage,
                                                                  tolvex::PageGeometry::standard(), false);
            (void)pages;
        };
    },
}};

} // namespace
