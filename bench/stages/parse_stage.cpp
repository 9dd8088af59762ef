// Times the full parse that runs after every edit.
#include "bench_stage.h"

#include "core/fountain_parser.h"

namespace {

const tolvex::bench::Registration registration{{
    QStringLiteral("parse"),
    10,
    [](const QString &script) -> std::function<void()> {
        return [script] {
            const auto parsed = tolvex::FountainParser::parse(script);
            (void)parsed;
        };
    },
}};

} // namespace
