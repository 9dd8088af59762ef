// Parsed screenplay elements and title page to Final Draft XML (FDX, version 5).
#pragma once

#include "core/fountain_element.h"
#include "core/title_page_info.h"

#include <QString>

#include <vector>

namespace tolvex::FDXExporter {

/// The complete FDX document of a script: one paragraph per written element in script order,
/// dual-dialogue cues grouped with their speeches, then the title-page block when the title page
/// yields any paragraph. Sections, synopses, boneyard, page breaks, notes and "more" markers are
/// not written.
///
/// No paragraph carries Fountain markup: inline notes are removed and matched emphasis markers
/// are stripped from every kind; action, dialogue, centered and lyrics keep bold, italic and
/// underline as text styles. Characters XML 1.0 does not allow (control characters other than
/// tab, line feed and carriage return, U+FFFE, U+FFFF, lone surrogates) are dropped, so the
/// result is always well-formed XML. Never fails.
[[nodiscard]] QString exportText(const std::vector<FountainElement> &elements, const TitlePageInfo &titlePage);

/// Writes `exportText` as UTF-8 to `filePath`, replacing the file atomically: on any failure an
/// existing file there is left untouched. False when the file could not be written.
[[nodiscard]] bool writeFile(const QString &filePath, const std::vector<FountainElement> &elements,
                             const TitlePageInfo &titlePage);

} // namespace tolvex::FDXExporter
