/*
 * Serves the production, scheduling and casting reports from one table keyed by command name. A
 * command is looked up, its build function turns the window's caches and the document into text,
 * and the entry's kind sends that text to the CSV preview or to the themed report preview. The
 * command list and the sheet titles come from the same table, so adding an entry is enough for a
 * new report to be offered, titled and handled here.
 */
#include "app/window/actions/report_export_actions.h"

#include "app/document/document.h"
#include "app/kit/menu_commands.h"
#include "app/sheets/report_presenter.h"
#include "app/window/actions/schedule_paperwork.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/report_cast_rows.h"
#include "app/workspace/window_context.h"
#include "casting/cast_creative_report_exporter.h"
#include "casting/cast_exporter.h"
#include "casting/cast_posting_form_exporter.h"
#include "core/fountain_inline_formatter.h"
#include "output/report_theme.h"
#include "production/call_sheet.h"
#include "production/call_sheet_exporter.h"
#include "production/dod_grid.h"
#include "production/location_list.h"
#include "production/location_list_exporter.h"
#include "production/master_schedule.h"
#include "production/master_schedule_exporter.h"
#include "production/scene_breakdown_exporter.h"
#include "production/scene_breakdown_report.h"
#include "production/shot_list_exporter.h"
#include "production/shot_list_report.h"

#include <functional>

namespace tolvex {

namespace {

/// What one report needs to know to present itself.
struct Report
{
    // Chooses the preview and with it the text that build must return: Markdown for pdf,
    // comma-separated rows for csv.
    enum class Kind { pdf, csv };
    Kind kind;
    QString title;    ///< the preview's heading
    // Title and suffix may differ: the CSV master schedule is headed "Master Schedule (CSV)" while
    // its file name carries just "Master Schedule".
    QString suffix;   ///< after the export title in the file name
    // Receives everything as arguments and captures nothing from a window, which is what lets one
    // table serve every window.
    std::function<QString(const DerivedData &, const TolvexDocument &)> build;
    /// A page that begins inside a section names it again: a day's scenes listed under no day
    /// could be taken for the day before's, on a master schedule or a call sheet handed out, and
    /// so could a scene's shots or items, a department's pulls or a location's scenes.
    bool continuedSectionHeadings = false;
};

// Shared by the PDF and CSV entries, so both forms of the schedule come from the same calculation.
MasterSchedule masterSchedule(const DerivedData &d, const TolvexDocument &doc)
{
    return SchedulePaperwork::masterSchedule(d, doc);
}

// The common base of the breakdown sheet, the pull lists, the background report and their CSV
// forms. It starts from the breakdowns with overrides, so the user's changes to a scene appear in
// all of them.
SceneBreakdownReport breakdownReport(const DerivedData &d)
{
    return SceneBreakdownReportBuilder::build(d.breakdownsWithOverrides, d.parsed());
}

// Returns a reference to a single table. handleCommand depends on this: it compares an iterator
// from one call with the end from another, which would be meaningless on two separate copies.
const QHash<QString, Report> &catalogue()
{
    namespace C = Commands;
    using K = Report::Kind;
    // Entries are filled by position: kind, title, suffix, build, then the flag for repeated
    // section headings. An entry that stops after build leaves the flag false, as the CSV entries
    // do, having no pages to continue.
    static const QHash<QString, Report> reports{
        {C::exportLocationListPDF,
         {K::pdf, QStringLiteral("Location List"), QStringLiteral("Location List"),
          [](const DerivedData &d, const TolvexDocument &doc) {
              // The PDF also takes the title page and the document's location consolidation; the
              // CSV below is made from the built list alone.
              return LocationListExporter::markdown(LocationListBuilder::build(d.breakdownsWithOverrides, d.parsed()),
                                                    d.parsed().titlePage, doc.consolidation.locations);
          },
          true}},
        {C::exportLocationListCSV,
         {K::csv, QStringLiteral("Location List (CSV)"), QStringLiteral("Location List"),
          [](const DerivedData &d, const TolvexDocument &) {
              return LocationListExporter::csv(LocationListBuilder::build(d.breakdownsWithOverrides, d.parsed()));
          }}},
        {C::exportMasterSchedulePDF,
         {K::pdf, QStringLiteral("Master Schedule"), QStringLiteral("Master Schedule"),
          [](const DerivedData &d, const TolvexDocument &doc) {
              // Built once and kept, because the exporter needs both the shooting days and the
              // scenes that are on no day.
              const MasterSchedule master = masterSchedule(d, doc);
              return MasterScheduleExporter::markdown(master.days, master.unscheduled, d.parsed().titlePage);
          },
          true}},
        {C::exportMasterScheduleCSV,
         {K::csv, QStringLiteral("Master Schedule (CSV)"), QStringLiteral("Master Schedule"),
          [](const DerivedData &d, const TolvexDocument &doc) {
              const MasterSchedule master = masterSchedule(d, doc);
              return MasterScheduleExporter::csv(master.days, master.unscheduled);
          }}},
        {C::exportCallSheets,
         {K::pdf, QStringLiteral("Call Sheets"), QStringLiteral("Call Sheets"),
          [](const DerivedData &d, const TolvexDocument &doc) {
              // The call sheet's own title has no "Untitled" stand-in: an empty title stays empty.
              return CallSheetExporter::markdown(SchedulePaperwork::callSheets(d, doc));
          },
          true}},
        {C::exportShotListPDF,
         {K::pdf, QStringLiteral("Shot List"), QStringLiteral("Shot List"),
          [](const DerivedData &d, const TolvexDocument &doc) {
              // The shots come from the document itself, while the scenes around them come from
              // the caches.
              return ShotListExporter::markdown(ShotListBuilder::build(d.breakdownsWithOverrides, doc.shotList, d.parsed()),
                                                d.parsed().titlePage);
          },
          true}},
        {C::exportShotListCSV,
         {K::csv, QStringLiteral("Shot List (CSV)"), QStringLiteral("Shot List"),
          [](const DerivedData &d, const TolvexDocument &doc) {
              return ShotListExporter::csv(ShotListBuilder::build(d.breakdownsWithOverrides, doc.shotList, d.parsed()));
          }}},
        {C::exportSceneBreakdownSheetPDF,
         {K::pdf, QStringLiteral("Scene Breakdown Sheet"), QStringLiteral("Scene Breakdown"),
          [](const DerivedData &d, const TolvexDocument &) {
              return SceneBreakdownExporter::breakdownSheetMarkdown(breakdownReport(d), d.parsed().titlePage);
          },
          true}},
        {C::exportDepartmentPullListsPDF,
         {K::pdf, QStringLiteral("Department Pull Lists"), QStringLiteral("Department Pull Lists"),
          [](const DerivedData &d, const TolvexDocument &) {
              return SceneBreakdownExporter::departmentPullListsMarkdown(breakdownReport(d), d.parsed().titlePage);
          },
          true}},
        {C::exportDepartmentPullListsCSV,
         {K::csv, QStringLiteral("Department Pull Lists (CSV)"), QStringLiteral("Department Pull Lists"),
          [](const DerivedData &d, const TolvexDocument &) {
              return SceneBreakdownExporter::departmentPullListsCSV(breakdownReport(d));
          }}},
        {C::exportBackgroundReportPDF,
         {K::pdf, QStringLiteral("Background / Extras Report"), QStringLiteral("Background Report"),
          [](const DerivedData &d, const TolvexDocument &) {
              // Paged like the other PDF reports, but without repeated section headings, since the
              // flag is left at its default.
              return SceneBreakdownExporter::backgroundReportMarkdown(breakdownReport(d), d.parsed().titlePage);
          }}},
        {C::exportSceneBreakdownCSV,
         {K::csv, QStringLiteral("Scene Breakdown (CSV)"), QStringLiteral("Scene Breakdown"),
          [](const DerivedData &d, const TolvexDocument &) {
              return SceneBreakdownExporter::sceneBreakdownCSV(breakdownReport(d));
          }}},
        {C::exportDODCSV,
         {K::csv, QStringLiteral("Day Out of Days (CSV)"), QStringLiteral("Day Out of Days"),
          [](const DerivedData &d, const TolvexDocument &doc) {
              // Has a CSV form here and no PDF entry in this table.
              return DODExporter::csv(SchedulePaperwork::dayOutOfDays(d, doc));
          }}},
        {C::exportCastingBreakdownPDFSubmission,
         {K::pdf, QStringLiteral("Casting Breakdown — Submission"), QStringLiteral("Casting Breakdown (Submission)"),
          [](const DerivedData &d, const TolvexDocument &doc) {
              // No scene set is passed to reportCastRows in the casting reports, so characters are
              // counted over the whole script by their cues.
              return CastExporter::markdown(reportCastRows(d, doc), d.parsed().titlePage,
                                            CastingBreakdownVariant::submission);
          }}},
        {C::exportCastingBreakdownPDFProduction,
         {K::pdf, QStringLiteral("Casting Breakdown — Production"), QStringLiteral("Casting Breakdown (Production)"),
          [](const DerivedData &d, const TolvexDocument &doc) {
              // Same rows and title page as the submission form; the variant alone tells the
              // exporter which version to write.
              return CastExporter::markdown(reportCastRows(d, doc), d.parsed().titlePage,
                                            CastingBreakdownVariant::production);
          }}},
        {C::exportCastingPostingForm,
         {K::pdf, QStringLiteral("Casting Submission — Posting Form"), QStringLiteral("Casting Submission (Posting Form)"),
          [](const DerivedData &d, const TolvexDocument &doc) {
              // Besides the cast rows, this form carries the logline and synopsis from the
              // document's settings.
              return CastPostingFormExporter::markdown(reportCastRows(d, doc), d.parsed().titlePage,
                                                       doc.documentSettings.logline, doc.documentSettings.synopsis);
          }}},
        {C::exportCastingCreativeReport,
         {K::pdf, QStringLiteral("Casting — Creative"), QStringLiteral("Casting (Creative)"),
          [](const DerivedData &d, const TolvexDocument &doc) {
              return CastCreativeReportExporter::markdown(reportCastRows(d, doc), d.parsed().titlePage);
          }}},
    };
    return reports;
}

} // namespace

ReportExportActions::ReportExportActions(WindowContext *window)
    : WindowActionGroup(window)
{
}

QStringList ReportExportActions::commands() const
{
    // The keys of a hash come in no fixed order, so callers must not take this list as a menu
    // order.
    return catalogue().keys();
}

QString ReportExportActions::sheetTitle(const QString &name) const
{
    // An unknown name yields a default entry, and so an empty title.
    return catalogue().value(name).title;
}

bool ReportExportActions::handleCommand(const QString &name)
{
    // The iterator stays valid for the whole call because the table is never changed after it is
    // built.
    const auto it = catalogue().constFind(name);
    if (it == catalogue().cend() || !window())
        return false;
    WindowContext *w = window();
    // Built on the calling thread before a preview opens, from the caches as they stand now; the
    // preview receives finished text.
    const QString text = it->build(w->derived(), w->document()->value());
    ReportPresenter &presenter = ReportPresenter::of(w);
    if (it->kind == Report::Kind::csv) {
        // The two previews order their arguments differently: here the text comes first, while the
        // Markdown call takes the suffix and title before it.
        presenter.presentCSVPreview(text, it->suffix, it->title);
        return true;
    }
    // A local copy of the theme, so the heading flag set for this report does not carry over to
    // the next one.
    ReportTheme theme = ReportTheme::report();
    theme.furniture.continuedSectionHeadings = it->continuedSectionHeadings;
    presenter.presentMarkdownReport(it->suffix, it->title, text, theme);
    return true;
}

} // namespace tolvex
