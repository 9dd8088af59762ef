#include "app/document/document_growth.h"

#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "document/document_limits.h"

namespace tolvex {

std::optional<QString> DocumentGrowth::problem(Document &document, const TolvexDocument &value,
                                               const std::optional<NotesStep> &notes)
{
    // The measure made off the window's thread since the open, waited for when the step comes
    // before it.
    std::optional<PackageMeasure> &kept = document.settledPackageMeasure();
    // A step on the notes is named from the notes the document holds; any other step since
    // (typing, an undo) is followed first, by what it changed.
    if (notes && kept && !kept->measuresNotesOf(document.value()))
        kept = kept->after(document.value());
    if (notes && !kept)
        kept.emplace(document.value());
    // The step goes through: the next one goes on from it.
    return problem(kept, value, document.displayName(), kept, notes);
}

std::optional<QString> DocumentGrowth::problem(const std::optional<PackageMeasure> &from, const TolvexDocument &value,
                                               const QString &documentName, std::optional<PackageMeasure> &moved,
                                               const std::optional<NotesStep> &notes)
{
    PackageMeasure next = from ? from->after(value, notes) : PackageMeasure(value);
    if (auto reason = DocumentLimits::problem(next, documentName))
        return reason;
    moved = std::move(next);
    return std::nullopt;
}

bool DocumentGrowth::apply(Document &document, const TolvexDocument &value, const QString &actionName,
                           UserPrompts &prompts, const QString &refusal, const std::optional<NotesStep> &notes,
                           bool grows, const std::function<void()> &takeBack)
{
    if (grows) {
        if (const auto reason = problem(document, value, notes)) {
            if (takeBack)
                takeBack();
            prompts.showError(refusal + QStringLiteral(": with it, the document would be past a limit."), *reason);
            return false;
        }
    } else if (std::optional<PackageMeasure> &kept = document.packageMeasure();
               kept && (!notes || kept->measuresNotesOf(document.value()))) {
        // Nothing to ask, but the measure goes on with the step while the step names what it
        // changed: a step after it would otherwise measure the notes it removed.
        kept = kept->after(value, notes);
    }
    document.setValue(value, actionName);
    return true;
}

} // namespace tolvex
