#include "app/document/document_growth.h"

#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "document/document_limits.h"

namespace tolvex {

std::optional<QString> DocumentGrowth::problem(const Document &document, const TolvexDocument &value)
{
    return DocumentLimits::problem(value, document.displayName());
}

bool DocumentGrowth::apply(Document &document, const TolvexDocument &value, const QString &actionName,
                           UserPrompts &prompts, const QString &refusal)
{
    if (const auto reason = problem(document, value)) {
        prompts.showError(refusal + QStringLiteral(": with it, the document would be past a limit."), *reason);
        return false;
    }
    document.setValue(value, actionName);
    return true;
}

bool DocumentGrowth::applyMeasured(Document &document, const TolvexDocument &value, const QString &actionName,
                                   UserPrompts &prompts, const QString &refusal, const std::optional<NotesStep> &notes,
                                   bool grows, const std::function<void()> &takeBack)
{
    // A step goes on from the measure of the notes the document holds; any other step since
    // (typing, an undo) left the notes as they were or has them measured once, whole.
    std::optional<PackageMeasure> &kept = document.packageMeasure();
    const bool measured = kept && kept->measuresNotesOf(document.value());
    if (!measured && !grows) {
        // Nothing to ask: the notes are measured whole when a step next has to be.
        document.setValue(value, actionName);
        return true;
    }
    if (!measured)
        kept.emplace(document.value());
    PackageMeasure next = kept->after(value, notes);
    if (grows) {
        if (const auto reason = DocumentLimits::problem(next, document.displayName())) {
            if (takeBack)
                takeBack();
            prompts.showError(refusal + QStringLiteral(": with it, the document would be past a limit."), *reason);
            return false;
        }
    }
    document.setValue(value, actionName);
    kept = std::move(next);
    return true;
}

} // namespace tolvex
