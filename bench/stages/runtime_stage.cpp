// Times the runtime band the window shows, recomputed after every edit.
#include "bench_stage.h"

#include "core/fountain_parser.h"
#include "core/pagination_engine.h"
#include "core/runtime_estimator.h"

namespace {

// Parsing and pagination happen in the outer function, which captures the parsed script and its
// body page count. The returned closure then does nothing but estimate the band from those two, so
// neither earlier step counts towards it.
const tolvex::bench::Registration registration{{
    QStringLiteral("runtime"),
    30,
    [](const QString &script) -> std::function<void()> {
        const auto parsed = tolvex::FountainParser::parse(script);
        const int pages = tolvex::PaginationEngine::bodyPageCount(tolvex::PaginationEngine::paginate(
            parsed.elements, parsed.titlePage, tolvex::PageGeometry::standard(), false));
        return [parsed, pages] {
            const QString band = tolvex::RuntimeEstimator::band(parsed.elements, pages);
            (void)band;
        };
    },
}};

} // namespace
