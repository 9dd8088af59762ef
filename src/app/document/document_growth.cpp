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

} // namespace tolvex
