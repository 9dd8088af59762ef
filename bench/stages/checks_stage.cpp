// Times the script report and the build report's checks and delta, rebuilt after every edit from
// the pages the window has just cut.
#include "bench_stage.h"

#include "core/fountain_parser.h"
#include "core/pagination_engine.h"
#include "scriptci/script_checks.h"

namespace {

const tolvex::bench::Registration registration{{
    QStringLiteral("checks"),
    50,
    [](const QString &script) -> std::function<void()> {
        const auto parsed = tolvex::FountainParser::parse(script);
        const auto pages = tolvex::PaginationEngine::paginate(parsed.elements, parsed.titlePage,
                                                              tolvex::PageGeometry::standard(), false);
        const tolvex::ScriptCI::Baseline baseline(tolvex::ScriptReport::build(pages, parsed.elements));
        return [parsed, pages, baseline] {
            const auto report = tolvex::ScriptReport::build(pages, parsed.elements);
            const auto build = tolvex::ScriptCI::build(report, baseline, std::nullopt);
            (void)build;
        };
    },
}};

} // namespace
