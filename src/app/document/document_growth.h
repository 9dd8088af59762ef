// A step that makes a document larger (a note, a profile, a shot, a register row, a material, a
// draft) is held to the limits its next open holds it to, in the words that open would use.
#pragma once

#include "document/package_measure.h"
#include "document/tolvex_document.h"

#include <QString>

#include <functional>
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

/// As apply, for a step that leaves the script as it stands and changes at most the review notes
/// (by `notes`, when given) and records beside them, such as a register row: measured from what
/// the document measured at its last such step, by what this one changes, so that its cost does
/// not grow with the notes. A step that does not `grow` the document is never refused. A refused
/// step calls `takeBack`, when given, before the refusal shows: a view that showed the step ahead
/// of the document shows the document again while the refusal is read.
bool applyMeasured(Document &document, const TolvexDocument &value, const QString &actionName, UserPrompts &prompts,
                   const QString &refusal, const std::optional<NotesStep> &notes = std::nullopt, bool grows = true,
                   const std::function<void()> &takeBack = {});

} // namespace DocumentGrowth

} // namespace tolvex
