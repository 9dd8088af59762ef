// Times what the document does with one key typed or erased mid-script: the undo step, and
// finding out whether the edit moved any scene so that the production records follow theirs;
// and the case of the script's headings read whole again, as a Return after an Undo asks it.
#include "bench_stage.h"

#include "app/document/document.h"
#include "document/tolvex_document.h"

#include <QElapsedTimer>
#include <QUndoStack>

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

/// Return after a heading word asks the document the case the script writes its headings in;
/// after an Undo it reads the whole script for it once, which this times.
const tolvex::bench::Registration headingCase{{
    QStringLiteral("document-heading-case"),
    13,
    nullptr,
    [](const QString &script) -> std::function<double()> {
        auto document = std::make_shared<tolvex::Document>(tolvex::TolvexDocument::fromText(script));
        const qsizetype at = document->value().text.size() / 2;
        return [document, at] {
            QString text = document->value().text;
            text.insert(at, u'x');
            document->setTyping(text);
            document->undoStack()->undo();
            QElapsedTimer timer;
            timer.start();
            (void)document->headingCase();
            return double(timer.nsecsElapsed()) / 1e6;
        };
    },
}};

} // namespace
