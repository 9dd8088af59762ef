// Writes a cast report table as a minimal Word document: a landscape Letter page with an
// optional title and subtitle and one table whose header row repeats on every page.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvex::CastGridDocxExporter {

/// A stored (uncompressed) ZIP package of three parts: content types, package relationships and
/// the main document. Returns false, leaving no file and any existing file untouched, when there
/// are no headers, the package cannot be built or the file cannot be written.
[[nodiscard]] bool exportDocx(const QStringList &headers, const std::vector<QStringList> &rows,
                              qsizetype flexColumnIndex, bool boldsFirstColumn, const QString &title,
                              const std::optional<QString> &subtitle, const QString &filePath);

/// The main document part, one line: title and subtitle paragraphs when not empty, then the table
/// (bold header row repeated on each page, rows that never split, horizontal rules only).
[[nodiscard]] QString documentXML(const QStringList &headers, const std::vector<QStringList> &rows,
                                  qsizetype flexColumnIndex, bool boldsFirstColumn, const QString &title,
                                  const std::optional<QString> &subtitle);

/// Column widths in twentieths of a point: 1700 each, the flex column (clamped into the columns)
/// taking the rest of 14400 but never less than 1700; one full-width column below two columns.
[[nodiscard]] QString tableGrid(qsizetype columnCount, qsizetype flexColumnIndex);

/// "&", "<", ">" and the double quote as entities; apostrophes and line breaks as they are;
/// characters an XML document cannot hold are left out.
[[nodiscard]] QString escaped(const QString &text);

} // namespace tolvex::CastGridDocxExporter
