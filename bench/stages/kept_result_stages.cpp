// Times the whole parse and the pagination up to their results, which are freed outside the
// clock before the next run. This is what afterwriting's own timing measures: it collects the
// garbage of the run before outside its clock, so its figures hold no freeing. parse-whole and
// paginate, which free their results inside the clock as an edit frees the ones it replaces,
// stay the figures the editor's budgets are read against.
#include "bench_stage.h"

#include "core/fountain_parser.h"
#include "core/pagination_engine.h"

#include <chrono>
#include <memory>

namespace {

/// One run of `make` timed, its result kept until the next run frees it before its clock starts.
template<typename Result, typename Make>
std::function<double()> timedKeepingResult(Make make)
{
    auto kept = std::make_shared<Result>();
    return [kept, make = std::move(make)] {
        *kept = Result();
        const auto start = std::chrono::steady_clock::now();
        *kept = make();
        const auto stop = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli>(stop - start).count();
    };
}

const tolvex::bench::Registration parseKept{{
    QStringLiteral("parse-whole-kept"),
    12,
    {},
    [](const QString &script) {
        return timedKeepingResult<tolvex::ParsedFountain>([script] { return tolvex::FountainParser::parse(script); });
    },
}};

const tolvex::bench::Registration paginateKept{{
    QStringLiteral("paginate-kept"),
    21,
    {},
    [](const QString &script) {
        auto parsed = std::make_shared<const tolvex::ParsedFountain>(tolvex::FountainParser::parse(script));
        return timedKeepingResult<std::vector<tolvex::PaginatedPage>>([parsed] {
            return tolvex::PaginationEngine::paginate(parsed->elements, parsed->titlePage,
                                                      tolvex::PageGeometry::standard(), false);
        });
    },
}};

} // namespace
