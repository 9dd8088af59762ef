// Times the line classification that the editor runs after each pause in typing.
#include "bench_stage.h"

#include "core/fountain_line_classifier.h"

namespace {

const tolvex::bench::Registration registration{{
    QStringLiteral("classify"),
    11,
    [](const QString &script) -> std::function<void()> {
        return [script] {
            const auto types = tolvex::FountainLineClassifier::classify(script);
            (void)types;
        };
    },
}};

} // namespace
