// Times what the document does with one key typed or erased mid-script: the undo step, and
// finding out whether the edit moved any scene so that the production records follow theirs.
#include "bench_stage.h"

#include "app/document/document.h"
#include "document/tolvex_document.h"

#include <memory>

namespace {

const tolvex::bench::Registration typing{{
    QStringLiteral("document-typing"),
    12,
    [](const QString &script) -> std::function<void()> {
        auto document = std::make_shared<tolvex::Document>(tolvex::TolvexDocument::fromText(script));
        qsizetype at = document->value().text.indexOf(u'\n', document->value().text.size() / 2);
        if (at < 0)
            at = document->value().text.size();
        auto typed = std::make_shared<bool>(false);
        return [document, at, typed] {
            QString text = document->value().text;
            if (*typed)
                text.remove(at, 1);
            else
                text.insert(at, u'x');
            *typed = !*typed;
            document->setTyping(text);
        };
    },
}};

} // namespace
