/*
 * Builds the Markdown of the chosen casting breakdown variant and hands it to the PDF renderer
 * with the report theme, passing the renderer's result back to the caller.
 */
#include "casting/casting_breakdown_markdown_pdf_exporter.h"

#include "output/markdown_pdf_renderer.h"
#include "output/report_theme.h"

namespace tolvex::CastingBreakdownMarkdownPDFExporter {

bool exportPdf(const std::vector<CastBreakdownRow> &rows, const TitlePageInfo &titlePage,
               CastingBreakdownVariant variant, const QString &filePath)
{
    return MarkdownPDFRenderer::render(CastExporter::markdown(rows, titlePage, variant), filePath,
                                       ReportTheme::report());
}

} // namespace tolvex::CastingBreakdownMarkdownPDFExporter
