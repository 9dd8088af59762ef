// The file formats a cast list can be exported in, with their labels and file extensions.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

/// Declaration order is the order the export sheet offers them.
enum class CastListFormat { pdf, markdown, csv, docx };

/// "pdf", "markdown", "csv", "docx".
[[nodiscard]] QString rawValue(CastListFormat format);
/// Exactly one of the four raw values; anything else gives nothing.
[[nodiscard]] std::optional<CastListFormat> castListFormatFromRaw(const QString &raw);
/// "PDF", "Markdown", "CSV", "DOCX".
[[nodiscard]] QString label(CastListFormat format);
/// Without the dot: "pdf", "md", "csv", "docx".
[[nodiscard]] QString fileExtension(CastListFormat format);
[[nodiscard]] const std::vector<CastListFormat> &allCastListFormats();

} // namespace tolvex
