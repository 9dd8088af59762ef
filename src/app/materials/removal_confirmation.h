// The question asked before a material is removed, from its tile or from its detail pane.
#pragma once

#include "core/attachments.h"

#include <functional>

class QMessageBox;
class QWidget;

namespace tolvex {

/// "Remove “<name>”?" with "It will be deleted from this document.", a destructive "Remove"
/// and "Cancel". `onRemove` runs on "Remove"; `onClosed` runs after any answer or dismissal.
/// The dialog deletes itself once closed; the caller presents it.
[[nodiscard]] QMessageBox *makeRemovalConfirmation(const Attachment &record, QWidget *parent,
                                                   std::function<void()> onRemove,
                                                   std::function<void()> onClosed = {});

} // namespace tolvex
