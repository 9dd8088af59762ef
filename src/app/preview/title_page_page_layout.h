// Where the blocks of a title page go on its paper, computed without any widget.
#pragma once

#include "app/preview/preview_text_block.h"
#include "core/page_geometry.h"
#include "core/title_page_info.h"
#include "core/title_page_sheets.h"

#include <vector>

namespace tolvex::preview {

/// The y just below the credit block: credit, author, source and episode lines that are not
/// empty, with the extra space above source (or episode) when either is set.
[[nodiscard]] double creditBlockBottom(const TitlePageInfo &titlePage, const TitlePageLayout &layout);

/// Every text block of the title page's first sheet in page points, in drawing order: title,
/// credit lines, custom fields, contact, the draft date / revision / copyright stack and notes.
/// Empty fields give no block; a field of spaces is not empty.
[[nodiscard]] std::vector<PlacedText> layoutTitlePage(const TitlePageInfo &titlePage, const TitlePageLayout &layout);

/// The blocks of one sheet of a title page (`TitlePageSheets::split`), each at the top the sheet
/// gives it.
[[nodiscard]] std::vector<PlacedText> layoutTitleSheet(const TitlePageSheet &sheet, const TitlePageLayout &layout);

} // namespace tolvex::preview
