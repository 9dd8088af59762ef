// Times what the location consolidation pane does on every draw: the location list, the stored
// groups resolved against it and fresh suggestions for the unmapped slugs.
#include "bench_stage.h"

#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/consolidation_engine.h"
#include "production/location_consolidation_view.h"
#include "production/location_list.h"

namespace {

const tolvex::bench::Registration registration{{
    QStringLiteral("locations"),
    45,
    [](const QString &script) -> std::function<void()> {
        auto parsed = std::make_shared<const tolvex::ParsedFountain>(tolvex::FountainParser::parse(script));
        auto breakdowns = std::make_shared<const std::vector<tolvex::SceneBreakdown>>(
            tolvex::BreakdownEngine::build(*parsed));
        return [parsed, breakdowns] {
            const tolvex::LocationList list = tolvex::LocationListBuilder::build(*breakdowns, *parsed);
            const tolvex::ConsolidationMap<tolvex::LocationMeta> stored{tolvex::ConsolidationEngine::suggest(list.entries)};
            const auto view = tolvex::LocationConsolidationBuilder::build(list.entries, stored);
            const auto suggestions = tolvex::ConsolidationEngine::suggest(view.unmapped);
            (void)suggestions;
        };
    },
}};

} // namespace
