/*
 * Takes a generated report from its request to the screen and clears up after it. A report's sheet
 * opens at once with no file; a pool job then draws, writes and measures the PDF, and the job's
 * callback hands the result to the sheet or closes it with a notice. The steps share m_report and
 * m_reportSheet: the request's id tells the callback whether its preview is still the one shown,
 * and a filled pdfPath means that dismissing must remove the file. CSV text needs no file or job,
 * so its sheet is complete when it opens.
 */
#include "app/sheets/report_presenter.h"

#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "app/kit/export_jobs.h"
#include "app/sheets/measured_pdf.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/window_context.h"
#include "core/atomic_file.h"
#include "core/private_temporary_folder.h"
#include "output/markdown_pdf_renderer.h"
#include "output/report_theme.h"
#include "production/export_naming.h"

#include <QDir>
#include <QFile>

namespace tolvex {

// The window's widget is the parent, so the presenter is destroyed with it and the `new` in `of`
// needs no matching delete.
ReportPresenter::ReportPresenter(WindowContext *window)
    : QObject(window->widget())
    , m_window(window)
{
    setObjectName(QStringLiteral("reportPresenter"));
}

// The object name set in the constructor is the key: without it each call would make another
// presenter, whose m_report knows nothing of the sheet already open. Only direct children are
// searched, so a presenter that belongs to a widget nested deeper is not taken for this window's.
ReportPresenter &ReportPresenter::of(WindowContext *window)
{
    if (auto *presenter = window->widget()->findChild<ReportPresenter *>(QStringLiteral("reportPresenter"), Qt::FindDirectChildrenOnly))
        return *presenter;
    return *new ReportPresenter(window);
}

QString ReportPresenter::temporaryReportPath()
{
    return PrivateTemporaryFolder::newFilePath(QStringLiteral("TolvexReport-"), QStringLiteral(".pdf"));
}

QString ReportPresenter::suggestedReportName(const QString &reportName, const std::optional<QString> &given) const
{
    if (given)
        return *given;
    return ExportNaming::fileName(m_window->derived().exportTitle(m_window->document()->value()), reportName,
                                  QStringLiteral("pdf"));
}

void ReportPresenter::openReportSheet(const ReportPreviewRequest &request, bool storable)
{
    // A new request replaces the one shown: its file goes with it.
    if (m_report)
        dismissReportPreview();
    m_report = request;
    m_report->about = m_window->document();

    WindowContextPointer window = m_window;
    // Runs when the store button is pressed, so it tests its own window pointer first. The
    // document's value is copied, changed and set back whole, under the label given here.
    auto store = [window](const QString &storedTitle, const QByteArray &pdf) {
        if (!window)
            return;
        Document *document = window->document();
        TolvexDocument value = document->value();
        value.saveToSupportingMaterials(storedTitle, std::nullopt, pdf);
        document->setValue(value, QStringLiteral("Store in Materials"));
    };
    auto *sheet = new ReportPreviewSheet(*m_report, m_window->prompts(), storable ? ReportPreviewSheet::StoreAction(store) : nullptr,
                                         m_window->widget());
    m_reportSheet = sheet;
    connect(sheet, &ReportPreviewSheet::dismissed, this, &ReportPresenter::dismissReportPreview);
    // Escape ends in QDialog's rejected. The comparison keeps a sheet already let go from
    // dismissing the one that has replaced it.
    connect(sheet, &QDialog::rejected, this, [this, sheet] {
        if (m_reportSheet == sheet)
            dismissReportPreview();
    });
    m_window->present(sheet);
    emit reportPreviewShown();
}

void ReportPresenter::presentReportPreview(const QString &reportName, const QString &title,
                                           const std::optional<QString> &suggestedName, MakePdf make,
                                           const ReportPreviewOptions &options)
{
    // pdfPath stays empty here, which is what opens the sheet in its preparing state.
    ReportPreviewRequest request;
    request.suggestedName = suggestedReportName(reportName, suggestedName);
    request.title = title;
    openReportSheet(request, options.storable);
    const QUuid id = request.id;
    // A path given in the options is treated like a temporary one: the file there is deleted when
    // the preview is dismissed, so it must not name a file to keep.
    const QString path = options.pdfPath.isEmpty() ? temporaryReportPath() : options.pdfPath;
    // Reading back and measuring thousands of pages takes the PDF library as long as a keystroke
    // may wait: done here too, so that the window's thread only lays the pages out.
    auto drawn = [make = std::move(make), path](const ExportTicket &ticket) -> std::optional<MeasuredPdf> {
        // No bytes from `make`, an empty path, a failed write and a quit all leave `written` false
        // and end as nullopt, so the callback has a single failure to handle.
        const std::optional<QByteArray> bytes = make();
        bool written = false;
        // A quit meanwhile leaves no file: the drawing is given up with the process.
        if (bytes && !path.isEmpty())
            (void)ticket.writeUnlessQuitting([&] { written = writeFileAtomically(path, *bytes); });
        if (!written)
            return std::nullopt;
        return MeasuredPdf::open(path);
    };
    // Told on the application, not the window: a preview closed or replaced meanwhile still has
    // its file removed.
    QPointer<ReportPresenter> self(this);
    runExport<std::optional<MeasuredPdf>>(
        QCoreApplication::instance(), std::move(drawn),
        [self, id, path, reportName](const Outcome<std::optional<MeasuredPdf>> &outcome) {
            // True once a file lies at `path`, even if it could not be opened as a PDF: the sheet
            // then shows the reason, if there is one, in place of pages.
            const bool made = outcome.ok() && outcome.value->has_value();
            // The preview is gone if the presenter was destroyed, the sheet dismissed, or a
            // request with another id put in its place. No m_report has been given this path, so
            // the file has to be removed here.
            if (!self || !self->m_report || self->m_report->id != id) {
                if (made)
                    QFile::remove(path);
                return;
            }
            if (!made) {
                self->dismissReportPreview();
                self->m_window->prompts().showNotice(
                    {QStringLiteral("Could not render the %1 preview.").arg(reportName), {}, self->m_window->document()});
                return;
            }
            // From this line on, dismissReportPreview removes the file.
            self->m_report->pdfPath = path;
            if (self->m_reportSheet)
                self->m_reportSheet->showPdf(path, **outcome.value);
            emit self->reportPreviewReady();
        });
}

void ReportPresenter::presentMarkdownReport(const QString &reportName, const QString &title, const QString &markdown,
                                            const ReportTheme &theme)
{
    presentMarkdownReport(reportName, title, MakeMarkdown([markdown] { return markdown; }), theme);
}

void ReportPresenter::presentMarkdownReport(const QString &reportName, const QString &title, MakeMarkdown markdown,
                                            const ReportTheme &theme)
{
    // The maker and the theme are held by value because the pool thread uses them after this call
    // has returned.
    presentReportPreview(reportName, title, std::nullopt, [markdown = std::move(markdown), theme] {
        return MarkdownPDFRenderer::pdfBytes(markdown(), theme);
    });
}

void ReportPresenter::presentCSVPreview(const QString &csv, const QString &suffix, const QString &title)
{
    presentCSVPreviewNamed(
        csv, ExportNaming::fileName(m_window->derived().exportTitle(m_window->document()->value()), suffix, QStringLiteral("csv")),
        title);
}

// Replaces an earlier CSV preview only: a report preview has its own request and sheet and is left
// as it is.
void ReportPresenter::presentCSVPreviewNamed(const QString &csv, const QString &suggestedName, const QString &title)
{
    if (m_csv)
        dismissCSVPreview();
    m_csv = CSVPreviewRequest{QUuid::createUuid(), csv, suggestedName, title};
    auto *sheet = new CSVPreviewSheet(*m_csv, m_window->prompts(), m_window->widget());
    m_csvSheet = sheet;
    connect(sheet, &CSVPreviewSheet::dismissed, this, &ReportPresenter::dismissCSVPreview);
    connect(sheet, &QDialog::rejected, this, [this, sheet] {
        if (m_csvSheet == sheet)
            dismissCSVPreview();
    });
    m_window->present(sheet);
    emit csvPreviewShown();
}

void ReportPresenter::dismissReportPreview()
{
    // A preview still being drawn has no file yet: the drawing removes its own when it ends.
    if (m_report && !m_report->pdfPath.isEmpty())
        QFile::remove(m_report->pdfPath);   // a file that cannot be removed is left to the system
    m_report.reset();
    // The member is cleared before close(), because closing a visible dialog raises rejected: the
    // handler then finds no match and does not come back here.
    if (QPointer<ReportPreviewSheet> sheet = m_reportSheet) {
        m_reportSheet = nullptr;
        sheet->close();
    }
}

void ReportPresenter::dismissCSVPreview()
{
    m_csv.reset();
    if (QPointer<CSVPreviewSheet> sheet = m_csvSheet) {
        m_csvSheet = nullptr;
        sheet->close();
    }
}

} // namespace tolvex
