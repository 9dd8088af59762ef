// A step that makes a document larger (a note, a profile, a shot, a register row, a material, a
// draft) is held to the limits its next open holds it to, in the words that open would use.
#pragma once

#include "document/tolvex_document.h"

#include <QString>

#include <optional>

namespace tolvex {

class Document;
class UserPrompts;

namespace DocumentGrowth {

/// Why `value`, meant to replace the value of `document`, would not open whole again: the
/// message of the open's first limit it is past. Nothing when it would.
[[nodiscard]] std::optional<QString> problem(const Document &document, const TolvexDocument &value);

/// Sets `value` on `document` as one undo step named `actionName` when it would open whole
/// again. Otherwise the document stays as it is, `prompts` shows `refusal` ("The note wasn’t
/// added") with the open's reason, and the answer is false.
bool apply(Document &document, const TolvexDocument &value, const QString &actionName, UserPrompts &prompts,
           const QString &refusal);

} // namespace DocumentGrowth

} // namespace tolvex
