// Draws the application's Markdown reports as paginated, themed PDF pages.
#pragma once

#include "output/pdf_page_writer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tolvex {

struct ReportTheme;

/// Renders the line-based Markdown the report builders write: "# " title, "## " sections,
/// "### " subtitle or subsection, "- **Label**: value" rows, "- " bullets, whole-line "*italic*"
/// notes, paragraphs with inline emphasis, blank lines and page-break lines (MarkdownPageBreak).
/// Lines indented by two spaces under a row or bullet are further lines of it (MarkdownListItem).
/// A paragraph whose opening mark is escaped with a backslash (MarkdownLiteral) prints the mark.
/// Anything else is drawn as its own characters: links, images, tables or HTML in a script's
/// text never load anything.
class MarkdownPDFRenderer
{
public:
    /// Lays the report out in `theme` and writes it to `filePath` (atomically). Every page of
    /// the body is written, however long the report. An empty body writes a PDF with one blank
    /// page. Returns false only when the file could not be written.
    [[nodiscard]] static bool render(const QString &markdown, const QString &filePath,
                                     const ReportTheme &theme);

    /// The PDF `render` would write, in memory: for a caller that draws on one thread and writes
    /// the file elsewhere. Nothing when the drawing failed.
    [[nodiscard]] static std::optional<QByteArray> pdfBytes(const QString &markdown, const ReportTheme &theme);

    /// The pages `render` writes, for callers that print or preview without a file.
    [[nodiscard]] static QList<PDFContextWriter::Page> pages(const QString &markdown,
                                                             const ReportTheme &theme);
};

} // namespace tolvex
