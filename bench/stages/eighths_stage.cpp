// Times the lengths of every scene in eighths, measured once per parse as the rebuild does.
#include "bench_stage.h"

#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/page_eighths.h"

namespace {

const tolvex::bench::Registration registration{{
    QStringLiteral("eighths"),
    40,
    [](const QString &script) -> std::function<void()> {
        auto parsed = std::make_shared<const tolvex::ParsedFountain>(tolvex::FountainParser::parse(script));
        auto breakdowns = std::make_shared<const std::vector<tolvex::SceneBreakdown>>(
            tolvex::BreakdownEngine::build(*parsed));
        return [parsed, breakdowns] {
            const tolvex::PageEighthsCalculator calculator(*parsed);
            const auto lengths = calculator.eighthsForScenes(*breakdowns);
            (void)lengths;
        };
    },
}};

} // namespace
