// How a document window hands a generated report to the person: a PDF rendered into the
// temporary folder and shown in the report preview, or CSV text shown in the CSV preview. One
// presenter per window, found with `of`.
#pragma once

#include "app/sheets/csv_preview_sheet.h"
#include "app/sheets/report_preview_sheet.h"
#include "app/workspace/window_context.h"
#include "output/report_theme.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace tolvex {

/// How a preview's sheet differs from a report's.
struct ReportPreviewOptions
{
    /// Offers "Store in Materials"; not for what already is a material.
    bool storable = true;
    /// Where the PDF is written; a new temporaryReportPath when empty.
    QString pdfPath;
};

class ReportPresenter : public QObject
{
    Q_OBJECT

public:
    /// Makes a PDF's bytes on a pool thread, from nothing but what it holds.
    using MakePdf = std::function<std::optional<QByteArray>()>;
    /// Writes a report's Markdown on a pool thread, from nothing but what it holds.
    using MakeMarkdown = std::function<QString()>;

    /// The window's presenter, made on first use.
    [[nodiscard]] static ReportPresenter &of(WindowContext *window);

    /// Every report is drawn off the window's thread, whatever its length: the sheet opens at
    /// once, saying the report is being prepared, while `make` draws it on a pool thread and the
    /// PDF is opened and measured there too; the pages show once it is done (reportPreviewReady).
    /// `reportName` names the file (after the export title) and the failure; `suggestedName`,
    /// when given, replaces that name. A report that could not be drawn closes the sheet and is
    /// told in a notice, "Could not render the <name> preview.", which takes no keys.
    void presentReportPreview(const QString &reportName, const QString &title,
                              const std::optional<QString> &suggestedName, MakePdf make,
                              const ReportPreviewOptions &options = {});
    /// A Markdown report drawn in `theme`, the fixed report theme unless told.
    void presentMarkdownReport(const QString &reportName, const QString &title, const QString &markdown,
                               const ReportTheme &theme = ReportTheme::report());
    /// As above, the Markdown itself written on the pool thread too.
    void presentMarkdownReport(const QString &reportName, const QString &title, MakeMarkdown markdown,
                               const ReportTheme &theme = ReportTheme::report());
    /// Shows CSV text; the file is named after the export title and `suffix`.
    void presentCSVPreview(const QString &csv, const QString &suffix, const QString &title);
    /// As above with the file name given.
    void presentCSVPreviewNamed(const QString &csv, const QString &suggestedName, const QString &title);

    [[nodiscard]] const std::optional<ReportPreviewRequest> &reportPreview() const { return m_report; }
    [[nodiscard]] const std::optional<CSVPreviewRequest> &csvPreview() const { return m_csv; }
    [[nodiscard]] ReportPreviewSheet *reportSheet() const { return m_reportSheet; }
    [[nodiscard]] CSVPreviewSheet *csvSheet() const { return m_csvSheet; }

    /// Deletes the current preview's temporary file and closes its sheet.
    void dismissReportPreview();
    void dismissCSVPreview();

    /// "TolvexReport-<UUID>.pdf" in the temporary folder.
    [[nodiscard]] static QString temporaryReportPath();

signals:
    void reportPreviewShown();
    /// A preview prepared elsewhere shows its pages.
    void reportPreviewReady();
    void csvPreviewShown();

private:
    explicit ReportPresenter(WindowContext *window);

    /// Replaces any preview shown with `request`'s sheet.
    void openReportSheet(const ReportPreviewRequest &request, bool storable = true);
    [[nodiscard]] QString suggestedReportName(const QString &reportName, const std::optional<QString> &given) const;

    WindowContextPointer m_window;
    std::optional<ReportPreviewRequest> m_report;
    std::optional<CSVPreviewRequest> m_csv;
    QPointer<ReportPreviewSheet> m_reportSheet;
    QPointer<CSVPreviewSheet> m_csvSheet;
};

} // namespace tolvex
