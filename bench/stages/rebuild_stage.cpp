// Times the document window's rebuild of its derived data after a keystroke: one character typed
// or erased mid-script, every cache derived again.
#include "bench_stage.h"

#include "app/workspace/derived_data.h"
#include "document/tolvex_document.h"

#include <algorithm>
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
        const qsizetype at = std::max<qsizetype>(0, document->text.indexOf(u'\n', document->text.size() / 2));
        auto typed = std::make_shared<bool>(false);
        return [document, data, at, typed] {
            if (*typed)
                document->text.remove(at, 1);
            else
                document->text.insert(at, u'x');
            *typed = !*typed;
            data->rebuild(*document);
        };
    },
}};

} // namespace
