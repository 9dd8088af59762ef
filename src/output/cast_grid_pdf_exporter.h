// Draws a cast report table as a paged grid on landscape Letter pages.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvex::CastGridPDFExporter {

/// Page geometry in points, origin top-left, y down.
inline constexpr double pageWidth = 792;
inline constexpr double pageHeight = 612;
inline constexpr double margin = 36;
inline constexpr double usableWidth = 720;
inline constexpr double bottomLimit = 576;

/// Title and subtitle on the first page, a bold header row on every page, word-wrapped body rows
/// that never split, thin rules between them. False, with no file, when there are no headers or
/// the PDF could not be written.
[[nodiscard]] bool exportPdf(const QStringList &headers, const std::vector<QStringList> &rows,
                             qsizetype flexColumnIndex, bool boldsFirstColumn, const QString &title,
                             const std::optional<QString> &subtitle, const QString &filePath);

/// Every column but the flex one as wide as its widest single-line text plus 10, at most 180
/// (10 when empty); scaled down to share 600 when less than 120 would remain; the flex column
/// (clamped into the columns) takes what is left of 720. One column is 720 wide.
[[nodiscard]] QList<double> columnWidths(const QStringList &headers, const std::vector<QStringList> &rows,
                                         qsizetype flexColumnIndex, bool boldsFirstColumn);

/// The height of a row whose cells wrap in their columns: the tallest cell (at least one line
/// of the body font), rounded up, plus 6 above and below. Cells past the last width are ignored.
[[nodiscard]] double rowHeight(const QStringList &cells, const QList<double> &widths, bool boldsFirstColumn,
                               bool header);

/// The height the title and subtitle take on the first page, gap included; 0 without either.
[[nodiscard]] double titleBlockHeight(const QString &title, const std::optional<QString> &subtitle);

/// The rows of each page as [first, end) index ranges; one empty range without rows. A row goes
/// to the next page when its bottom would pass the limit and its page already holds a row.
[[nodiscard]] QList<std::pair<qsizetype, qsizetype>> paginate(const QList<double> &rowHeights, double headerHeight,
                                                              double titleBlockHeight);

} // namespace tolvex::CastGridPDFExporter
