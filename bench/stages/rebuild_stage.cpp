// Times the document window's full rebuild of its derived data, which runs after every keystroke.
#include "bench_stage.h"

#include "app/window/derived_data.h"
#include "document/tolvex_document.h"

#include <memory>

namespace {

const tolvex::bench::Registration registration{{
    QStringLiteral("rebuild"),
    90,
    [](const QString &script) -> std::function<void()> {
        const auto document = std::make_shared<tolvex::TolvexDocument>(tolvex::TolvexDocument::fromText(script));
        // The window's first rebuild takes the check baseline; every keystroke after it is timed.
        auto data = std::make_shared<tolvex::DerivedData>();
        data->rebuild(*document);
        return [document, data] { data->rebuild(*document); };
    },
}};

} // namespace
