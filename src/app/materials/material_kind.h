// What a material is from its file name: its kind, the category it starts in, the name it is
// shown by and whether its text can be written back into its file.
#pragma once

#include "core/attachments.h"

#include <QString>

namespace tolvex {

/// Image, PDF, audio or video by extension (any case); everything else, the empty extension
/// included, is other.
[[nodiscard]] Attachment::Kind materialKind(const QString &extension);

/// The category a file added by the person starts in: images and videos are references, PDFs
/// and other files documents, audio other.
[[nodiscard]] Attachment::Category defaultMaterialCategory(Attachment::Kind kind);

/// The title, or the file name when the title is empty.
[[nodiscard]] QString materialDisplayName(const Attachment &record);

/// True when the file name ends in "txt", "text", "md" or "markdown" (any case): a note whose
/// edited text is written back into its file.
[[nodiscard]] bool isEditableMaterialFile(const QString &filename);

/// The categories in the order the grid shows its sections.
[[nodiscard]] const std::vector<Attachment::Category> &materialCategoryOrder();

} // namespace tolvex
