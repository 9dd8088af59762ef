// The casting breakdown as CSV, Markdown and a grid table: fixed columns, laid out by a report
// spec, or one of three fixed Markdown variants.
#pragma once

#include "casting/cast_report_spec.h"
#include "core/cast_breakdown_row.h"
#include "core/cast_grouping.h"
#include "core/title_page_info.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvex {

/// A cast report as a grid: what the DOCX and PDF grid writers draw.
struct CastReportTable
{
    QStringList headers;              ///< the report spec's column headers, then its blank column names
    std::vector<QStringList> rows;    ///< as many cells per row as headers
    qsizetype flexColumnIndex = 0;    ///< the column that takes the remaining width
    bool boldsFirstColumn = false;    ///< the first cell of every body row is bold

    friend bool operator==(const CastReportTable &, const CastReportTable &) = default;
};

/// The three fixed casting-breakdown reports.
enum class CastingBreakdownVariant {
    castAsMarkdown,   ///< one entry per cue label, in tier sections
    submission,       ///< one entry per actor, aliases collapsed
    production,       ///< as submission, plus performer, scenes and pages
};

class CastExporter
{
public:
    /// The fixed-column list (the Standard preset): each alias group's canonical row, then its
    /// alias rows, unsorted; texts as stored.
    [[nodiscard]] static QString csv(const std::vector<CastBreakdownRow> &rows);
    /// Columns, headers and blank columns of the report spec; values on one line each. Pages
    /// take two columns, decimal pages and eighths, so that a spreadsheet can total them.
    [[nodiscard]] static QString csv(const std::vector<CastBreakdownRow> &rows, const CastReportSpec &spec);
    /// The report laid out by the report spec as a grid; the flex column is the description column, else the column
    /// holding the most characters.
    [[nodiscard]] static CastReportTable table(const std::vector<CastBreakdownRow> &rows, const CastReportSpec &spec);
    /// One "### " entry per row with a bullet per column. `note` describes the export scope.
    [[nodiscard]] static QString markdown(const std::vector<CastBreakdownRow> &rows, const TitlePageInfo &titlePage,
                                          const CastReportSpec &spec, const std::optional<QString> &note = {});
    [[nodiscard]] static QString markdown(const std::vector<CastBreakdownRow> &rows, const TitlePageInfo &titlePage,
                                          CastingBreakdownVariant variant, const std::optional<QString> &note = {});

    /// The rows a spec lists: the canonical rows of the alias groups when it collapses aliases;
    /// sorted by scene count (a group with aliases by its merged count) then case-insensitive
    /// name when it sorts. Rows are never altered.
    [[nodiscard]] static std::vector<CastBreakdownRow> orderedRows(const std::vector<CastBreakdownRow> &rows,
                                                                   const CastReportSpec &spec);
    /// Runs of Unicode white space and line breaks become one space; the ends are cut.
    [[nodiscard]] static QString collapseWhitespace(const QString &text);

    /// "### title" and "*by author*" (markup removed), each when the stored field is not empty.
    /// Shared by every casting Markdown report.
    [[nodiscard]] static QStringList titleLines(const TitlePageInfo &titlePage);
    /// The bullets of a row's profile that are set: age, gender, ethnicity, physical, description,
    /// speaks, notes, union.
    static void appendProfileLines(const CastBreakdownRow &row, QStringList &lines);
    static void appendGroupBlock(const CastGrouping::Group &group, bool production, QStringList &lines);
};

} // namespace tolvex
