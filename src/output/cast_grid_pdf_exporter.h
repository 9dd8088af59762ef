// Draws a cast report table as a paged grid on landscape Letter pages.
#pragma once

#include <QByteArray>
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
/// (split only when taller than a page), thin rules between them, in dark ink whatever the
/// application's palette. False, with no file, when there are no headers or
/// the PDF could not be written.
[[nodiscard]] bool exportPdf(const QStringList &headers, const std::vector<QStringList> &rows,
                             qsizetype flexColumnIndex, bool boldsFirstColumn, const QString &title,
                             const std::optional<QString> &subtitle, const QString &filePath);
/// The PDF `exportPdf` would write, in memory, for a caller that draws it on another thread.
/// Nothing when there are no headers or the drawing failed.
[[nodiscard]] std::optional<QByteArray> pdfBytes(const QStringList &headers, const std::vector<QStringList> &rows,
                                                 qsizetype flexColumnIndex, bool boldsFirstColumn,
                                                 const QString &title, const std::optional<QString> &subtitle);

/// Every column but the flex one as wide as its widest single-line text plus 10, at most 180
/// (10 when empty); scaled down to share 600 when less than 120 would remain; the flex column
/// (clamped into the columns) takes what is left of 720. One column is 720 wide.
[[nodiscard]] QList<double> columnWidths(const QStringList &headers, const std::vector<QStringList> &rows,
                                         qsizetype flexColumnIndex, bool boldsFirstColumn);

/// For each column, the share of its full size its text is set in: 1 when every word of the
/// column (header included) fits the column's text box on one line, otherwise just small enough
/// that the widest word fits, but never below one half. Lines then break only between words, and
/// a word is split only when even the half-size text cannot hold it.
[[nodiscard]] QList<double> columnTextScales(const QStringList &headers, const std::vector<QStringList> &rows,
                                             const QList<double> &widths, bool boldsFirstColumn);

/// The height of a row whose cells wrap in their columns, each column's text set at its scale
/// (none given: full size): the tallest cell (at least one line of the body font), rounded up,
/// plus 6 above and below. Cells past the last width are ignored.
[[nodiscard]] double rowHeight(const QStringList &cells, const QList<double> &widths, bool boldsFirstColumn,
                               bool header, const QList<double> &scales = {});

/// The height the title and subtitle take on the first page, gap included; 0 without either.
[[nodiscard]] double titleBlockHeight(const QString &title, const std::optional<QString> &subtitle);

/// A laid-out body row as the page breaker sees it: its height and, for each cell, the bottoms of
/// the cell's lines in points below the top of its text, the places where the row may be cut.
struct RowLines
{
    double height = 0;
    QList<QList<double>> cellLineBottoms;
};

/// The lines of a row's cells, each column's text set at its scale: where each line of each cell
/// ends (see RowLines).
[[nodiscard]] RowLines rowLines(const QStringList &cells, const QList<double> &widths, bool boldsFirstColumn,
                                const QList<double> &scales = {});

/// A row, or the part of a row taller than a page that one page holds.
struct RowSlice
{
    qsizetype row = 0;
    /// For each cell, the part of its text shown, in points below the top of the text; both
    /// empty when the whole row is shown.
    QList<double> from;
    QList<double> to;
    double height = 0;   ///< padding included

    [[nodiscard]] bool isWhole() const { return from.isEmpty(); }
    friend bool operator==(const RowSlice &, const RowSlice &) = default;
};

/// The rows of each page, in order; one empty page without rows. A row goes to the next page when
/// its bottom would pass the limit and its page already holds a row. A row taller than the room
/// of an empty page starts where it stands and goes on to the next pages, each cell cut at a
/// line boundary, so no line runs off a page.
[[nodiscard]] QList<QList<RowSlice>> paginate(const QList<RowLines> &rows, double headerHeight,
                                              double titleBlockHeight);

} // namespace tolvex::CastGridPDFExporter
