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
/// message of the open's first limit it is past. Nothing when it would. Measured from what the
/// document measured at its last such step, by what differs from it (`notes` names the step on
/// the review notes, when it is one), so that the cost of a step does not grow with the
/// document: a draft renamed is measured by that draft, a shot by its scene's shots. The
/// script, which the editor holds to its limits at every edit, is measured for its size.
[[nodiscard]] std::optional<QString> problem(Document &document, const TolvexDocument &value,
                                             const std::optional<NotesStep> &notes = std::nullopt);

/// The same for a step measured away from the window (on a pool thread, from values it shares):
/// `value` measured from `from`, the measure a document kept (made whole when there is none),
/// which `moved` takes when the step would open whole.
[[nodiscard]] std::optional<QString> problem(const std::optional<PackageMeasure> &from, const TolvexDocument &value,
                                             const QString &documentName, std::optional<PackageMeasure> &moved,
                                             const std::optional<NotesStep> &notes = std::nullopt);

/// Sets `value` on `document` as one undo step named `actionName` when it would open whole
/// again (problem). Otherwise the document stays as it is, `prompts` shows `refusal` ("The note
/// wasn’t added") with the open's reason, and the answer is false. A step that does not `grow`
/// the document is never refused. A refused step calls `takeBack`, when given, before the
/// refusal shows: a view that showed the step ahead of the document shows the document again
/// while the refusal is read.
bool apply(Document &document, const TolvexDocument &value, const QString &actionName, UserPrompts &prompts,
           const QString &refusal, const std::optional<NotesStep> &notes = std::nullopt, bool grows = true,
           const std::function<void()> &takeBack = {});

} // namespace DocumentGrowth

} // namespace tolvex
