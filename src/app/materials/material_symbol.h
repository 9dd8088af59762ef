// The symbol a material shows for its kind where it has no picture of its own.
#pragma once

#include "app/kit/symbol_icon.h"
#include "core/attachments.h"

namespace tolvex {

/// A text page for a PDF, a note for audio, a film strip for video and a plain page for the
/// rest (an image shows its picture when it has one).
[[nodiscard]] Symbol materialKindSymbol(Attachment::Kind kind);

} // namespace tolvex
