// Times the scene breakdown the production views rebuild after every edit.
#include "bench_stage.h"

#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"

namespace {

const tolvex::bench::Registration registration{{
    QStringLiteral("breakdown"),
    40,
    [](const QString &script) -> std::function<void()> {
        const auto parsed = tolvex::FountainParser::parse(script);
        return [parsed] {
            const auto breakdowns = tolvex::BreakdownEngine::build(parsed);
            (void)breakdowns;
        };
    },
}};

} // namespace
