/*
 * Turns one menu command into a cast list export: it opens a sheet for scenes, format, columns and
 * layout, then builds the rows and either shows a preview or saves a file. The sheet's request
 * waits until the derived data is current, because rows, titles and scene labels are all read from
 * it. CSV and PDF go to the report presenter, while Markdown and Word ask for a path and are
 * written by a background job. Work handed to a pool thread carries copies and does not touch the
 * window; the window is checked again when the save job reports back.
 */
#include "app/cast/cast_list_export_actions.h"

#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "app/kit/export_jobs.h"
#include "app/kit/menu_commands.h"
#include "app/sheets/report_presenter.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/report_cast_rows.h"
#include "app/workspace/window_context.h"
#include "casting/cast_exporter.h"
#include "casting/cast_grid_docx_exporter.h"
#include "casting/cast_report_preset_store.h"
#include "core/atomic_file.h"
#include "core/title_page_hidden_text.h"
#include "output/cast_grid_pdf_exporter.h"
#include "output/markdown_pdf_renderer.h"
#include "output/report_theme.h"
#include "production/export_naming.h"

namespace tolvex {

CastListExportActions::CastListExportActions(WindowContext *window)
    : WindowActionGroup(window)
{
}

QStringList CastListExportActions::commands() const
{
    return {QString::fromLatin1(Commands::exportCastListScoped)};
}

bool CastListExportActions::handleCommand(const QString &name)
{
    // The window check belongs here because openSheet uses the window without testing it.
    if (name != QLatin1String(Commands::exportCastListScoped) || !window())
        return false;
    openSheet();
    return true;
}

void CastListExportActions::openSheet()
{
    WindowContext *w = window();
    const DerivedData &derived = w->derived();
    const TolvexDocument &document = w->document()->value();
    // Every opening starts over from a range over every scene and the PDF format; only the
    // columns and the layout carry over from the last export.
    m_choice = CastListExportChoice{
        {ExportMode::sceneRange, 0, SceneScopePicker::lastSceneIndex(int(derived.breakdownsWithOverrides.size())), {}},
        CastListFormat::pdf,
        CastReportPresetStore::loadLastSpec(),
        CastReportPresetStore::loadLayout(),
    };

    // The title page's own title is preferred; one that comes out empty as a plain line falls back
    // to the document's export title.
    QString scriptName = TitlePageHiddenText::plainLine(derived.parsed().titlePage.title);
    if (scriptName.isEmpty())
        scriptName = derived.exportTitle(document);
    auto *sheet = new CastListExportSheet(scriptName, derived.breakdownsWithOverrides,
                                          CastAliasResolver(document.castProfiles), m_choice, w->cursorSceneIndex(), w->widget());
    m_sheet = sheet;
    connect(sheet, &CastListExportSheet::exportRequested, this,
            [this, sheet](const ExportSelection &selection, CastListFormat format, const CastReportSpec &spec,
                          CastReportLayout layout) {
                // The choice is read while the sheet is still open, since exportCastList closes
                // it. The deferred call captures its arguments by value: they arrive as references
                // and may be gone by the time the derived data is current.
                m_choice = sheet->choice();
                // Keys typed in another window on the script meanwhile are followed elsewhere.
                if (WindowContext *w = window())
                    w->openWhenDerivedCurrent(this, QStringLiteral("exportCastList"), sheetTitle({}),
                                              [=, this] { exportCastList(selection, format, spec, layout); });
            });
    w->present(sheet);
}

// A whole-script selection passes no scene set. Other selections are resolved to scene indices
// against the same breakdowns the sheet was given, and the set drops repeats and sorts them, so 4,
// 2, 4 becomes 2, 4.
std::vector<CastBreakdownRow> CastListExportActions::rows(const ExportSelection &selection) const
{
    const DerivedData &derived = window()->derived();
    const TolvexDocument &document = window()->document()->value();
    if (std::holds_alternative<ExportSelection::WholeScript>(selection.value))
        return reportCastRows(derived, document);
    const auto indices =
        PDFExportScope::sceneIndices(selection, int(derived.breakdownsWithOverrides.size()),
                                     derived.breakdownsWithOverrides, CastAliasResolver(document.castProfiles));
    return reportCastRows(derived, document, std::set<int>(indices.begin(), indices.end()));
}

// The result names the preview and the file and also opens the scope note, so a change here shows
// in all three. A range uses the labels of its end scenes, not their indices; a range labelled 3
// to 7 gives "Cast — Scenes 3–7".
QString CastListExportActions::title(const ExportSelection &selection) const
{
    const DerivedData &derived = window()->derived();
    if (const auto *range = std::get_if<ExportSelection::SceneRange>(&selection.value))
        return QStringLiteral("Cast — Scenes ") + derived.sceneLabel(range->from) + u'–' + derived.sceneLabel(range->to);
    if (std::holds_alternative<ExportSelection::Individual>(selection.value))
        return QStringLiteral("Cast — Selected Scenes");
    return QStringLiteral("Cast List");
}

std::optional<QString> CastListExportActions::scopeNote(const ExportSelection &selection) const
{
    // Only range and individual selections get a note, so the title put in front of it is one of
    // the two scene forms, not the plain "Cast List".
    if (!std::holds_alternative<ExportSelection::SceneRange>(selection.value)
        && !std::holds_alternative<ExportSelection::Individual>(selection.value))
        return std::nullopt;
    return title(selection)
           + QStringLiteral(". Scene numbers are the script's #N# slug markers; scenes without a marker use their "
                            "position in the script.");
}

// The names Standard and Custom add nothing. A preset called "Agents" without a note gives
// "Agents"; with a note, the two are joined by " · ". When neither part remains, the result is no
// value rather than an empty string.
std::optional<QString> CastListExportActions::subtitle(const CastReportSpec &spec, const std::optional<QString> &note)
{
    QStringList parts;
    if (spec.presetName != QLatin1String("Standard") && spec.presetName != QLatin1String("Custom"))
        parts << spec.presetName;
    if (note && !note->isEmpty())
        parts << *note;
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

// The PDF job calls this on a pool thread, so it must keep working from its arguments alone.
QString CastListExportActions::markdown(const std::vector<CastBreakdownRow> &rows, const TitlePageInfo &titlePage,
                                        const CastReportSpec &spec, const std::optional<QString> &note)
{
    if (spec.isStandard())
        return CastExporter::markdown(rows, titlePage, CastingBreakdownVariant::castAsMarkdown, note);
    return CastExporter::markdown(rows, titlePage, spec, note);
}

// True means a preview was requested or a save job was started, not that a file exists yet. False
// means the window is gone or the save panel gave no location.
bool CastListExportActions::exportCastList(const ExportSelection &selection, CastListFormat format,
                                           const CastReportSpec &spec, CastReportLayout layout)
{
    WindowContext *w = window();
    if (!w)
        return false;
    if (m_sheet)
        m_sheet->accept();
    // Stored before the format is acted on, so a cancelled save panel still leaves these columns
    // and this layout for the next opening.
    CastReportPresetStore::saveLastSpec(spec);
    CastReportPresetStore::saveLayout(layout);

    std::vector<CastBreakdownRow> castRows = rows(selection);
    const QString listTitle = title(selection);
    const QString exportTitle = w->derived().exportTitle(w->document()->value());
    const QString fileName = ExportNaming::fileName(exportTitle, listTitle, fileExtension(format));
    const std::optional<QString> note = scopeNote(selection);
    const std::optional<QString> sub = subtitle(spec, note);
    ReportPresenter &presenter = ReportPresenter::of(w);

    // The layout matters only for PDF: Word is always built from the table, and CSV and Markdown
    // ignore it.
    switch (format) {
    case CastListFormat::csv:
        presenter.presentCSVPreviewNamed(spec.isStandard() ? CastExporter::csv(castRows) : CastExporter::csv(castRows, spec),
                                         fileName, listTitle + QStringLiteral(" (CSV)"));
        return true;
    // The rows are moved into the closure here, so nothing later in this case may read them.
    case CastListFormat::pdf:
        // Every speaking part of a long script runs to hundreds of pages: laid out and drawn on
        // a pool thread from these copies.
        presenter.presentReportPreview(
            listTitle, listTitle, std::nullopt,
            [castRows = std::move(castRows), titlePage = w->derived().parsed().titlePage, spec, layout, exportTitle,
             sub, note] {
                // The grid prints the subtitle, which includes the preset name; the other layout
                // takes the bare note and the title page instead.
                if (layout == CastReportLayout::grid) {
                    const CastReportTable table = CastExporter::table(castRows, spec);
                    return CastGridPDFExporter::pdfBytes(table.headers, table.rows, table.flexColumnIndex,
                                                         table.boldsFirstColumn, exportTitle, sub);
                }
                // Always the report theme, whatever the Markdown theme of the editor is.
                return MarkdownPDFRenderer::pdfBytes(markdown(castRows, titlePage, spec, note), ReportTheme::report());
            });
        return true;
    case CastListFormat::markdown:
    case CastListFormat::docx:
        return saveFile(format, fileName, castRows, spec, note);
    }
    return false;
}

bool CastListExportActions::saveFile(CastListFormat format, const QString &fileName,
                                     const std::vector<CastBreakdownRow> &rows, const CastReportSpec &spec,
                                     const std::optional<QString> &note)
{
    WindowContext *w = window();
    const bool docx = format == CastListFormat::docx;
    const auto choice = w->prompts().chooseExportLocation(
        ExportPanel{QStringLiteral("Export Cast List"), fileName, fileExtension(format),
                    docx ? QStringLiteral("Word document") : QStringLiteral("Markdown text"), {}, false, {}});
    if (!choice)
        return false;
    // Made and written on a pool thread from copies: the window takes keys meanwhile, so a failure
    // is told in a notice, which takes none of them.
    std::function<bool(QString *reason)> write;
    const QString path = choice->path;
    if (docx) {
        // The captures are evaluated now, on the calling thread, so the job itself only makes and
        // writes the document. This writer leaves the reason unset, so a failed Word export is
        // reported without one.
        write = [table = CastExporter::table(rows, spec), title = w->derived().exportTitle(w->document()->value()),
                 below = subtitle(spec, note), path](QString *) {
            return CastGridDocxExporter::exportDocx(table.headers, table.rows, table.flexColumnIndex,
                                                    table.boldsFirstColumn, title, below, path);
        };
    } else {
        write = [bytes = markdown(rows, w->derived().parsed().titlePage, spec, note).toUtf8(), path](QString *reason) {
            return writeFileAtomically(path, bytes, reason);
        };
    }
    WindowContextPointer window = w;
    // The job's result is the failure to report: no value means there is nothing to tell, while an
    // empty string is still a failure, just one without a reason.
    runExport<std::optional<QString>>(
        this,
        [write = std::move(write)](const ExportTicket &ticket) -> std::optional<QString> {
            QString reason;
            // When the application is quitting the write is skipped and the first test is true, so
            // this counts as nothing to report rather than as a failed write.
            bool written = false;
            // Nothing written once the application quits; a write under way is waited for.
            if (!ticket.writeUnlessQuitting([&] { written = write(&reason); }) || written)
                return std::nullopt;
            return reason;
        },
        [window, path](const Outcome<std::optional<QString>> &outcome) {
            // The window may have closed while the job ran. An outcome that is not ok holds no
            // reason to read, so its notice gets an empty one.
            if (!window || (outcome.ok() && !*outcome.value))
                return;
            window->prompts().showNotice({QStringLiteral("Could not write the cast list to %1.").arg(path),
                                          outcome.ok() ? **outcome.value : QString(), window->document()});
        });
    return true;
}

} // namespace tolvex
