// Draws a casting-breakdown variant as a PDF report.
#pragma once

#include "casting/cast_exporter.h"

namespace tolvex::CastingBreakdownMarkdownPDFExporter {

/// The variant's Markdown (no scope note) drawn in the report theme and written to `filePath`
/// atomically. False when the file could not be written.
[[nodiscard]] bool exportPdf(const std::vector<CastBreakdownRow> &rows, const TitlePageInfo &titlePage,
                             CastingBreakdownVariant variant, const QString &filePath);

} // namespace tolvex::CastingBreakdownMarkdownPDFExporter
