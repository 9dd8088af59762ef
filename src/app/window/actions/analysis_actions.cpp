/*
 * Answers four window commands by opening a sheet over the window: the script report, the deep
 * read, the Reader and the AI reports. Each opener reads the document's current value, builds a
 * grounding pack, fills a set of callbacks and presents the sheet. What a sheet produces comes
 * back through those callbacks: results are written into the document by AnalysisWriteBacks, while
 * exports close the sheet and reappear in the report preview. Because a callback may run long
 * after its opener has returned, the document and the sheet are reached through weak pointers that
 * are tested or passed on as possibly null.
 */
#include "app/window/actions/analysis_actions.h"

#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "app/reader/analysis_write_backs.h"
#include "app/reader/ask_tolvex_view.h"
#include "app/reader/coverage_view.h"
#include "app/reader/deep_read_view.h"
#include "app/reader/grounding_pack_builder.h"
#include "app/reader/reader_services.h"
#include "app/reader/reports_catalog_view.h"
#include "app/menus/action_registry.h"
#include "app/kit/menu_commands.h"
#include "app/sheets/report_presenter.h"
#include "app/workspace/derived_data.h"
#include "app/window/document_window.h"
#include "app/workspace/window_context.h"
#include "grounding/coverage_renderer.h"
#include "output/report_theme.h"

#include <QSettings>
#include <QTimer>

namespace tolvex {

AnalysisActions::AnalysisActions(WindowContext *window) : WindowActionGroup(window)
{
    // The Reader's banner follows the document's first save.
    connect(window->document(), &Document::filePathChanged, this, [this] {
        // m_reader is null until the Reader is first opened and again once that sheet is
        // destroyed, so a save with no Reader open does nothing here.
        if (m_reader && this->window())
            m_reader->setDocumentIsSaved(this->window()->documentIsSaved());
    });
}

QStringList AnalysisActions::commands() const
{
    return {QString::fromLatin1(Commands::openCoverage), QString::fromLatin1(Commands::openDeepRead),
            QString::fromLatin1(Commands::openAskTolvex), QString::fromLatin1(Commands::openAIReports)};
}

QString AnalysisActions::sheetTitle(const QString &name) const
{
    // Built once, on the first call. A name outside the table gives an empty title.
    static const QHash<QString, QString> titles{
        {QString::fromLatin1(Commands::openCoverage), QStringLiteral("Script Report")},
        {QString::fromLatin1(Commands::openDeepRead), QStringLiteral("Deep read \u2014 Claude")},
        {QString::fromLatin1(Commands::openAskTolvex), QStringLiteral("Reader \u2014 Claude")},
        {QString::fromLatin1(Commands::openAIReports), QStringLiteral("AI Reports")},
    };
    return titles.value(name);
}

// Returns true once an opener has run, and false for a command that is not in commands() or when
// the window is gone. The openers use window() without testing it, so this check has to come
// first.
bool AnalysisActions::handleCommand(const QString &name)
{
    if (!window())
        return false;
    if (name == QLatin1String(Commands::openCoverage))
        openCoverage();
    else if (name == QLatin1String(Commands::openDeepRead))
        openDeepRead();
    else if (name == QLatin1String(Commands::openAskTolvex))
        openAskTolvex();
    else if (name == QLatin1String(Commands::openAIReports))
        openAIReports();
    else
        return false;
    return true;
}

// Builds a new pack on every call, so two calls can differ if the text or the caches changed in
// between. It needs a living window.
GroundingPack AnalysisActions::groundingPack() const
{
    return GroundingPackBuilder::build(window()->derived(), window()->document()->value());
}

QString AnalysisActions::markdownThemeId()
{
    // Read at each export, so a theme changed in the settings applies to the next report without
    // reopening anything; with nothing stored, the id is "report".
    return QSettings().value(QLatin1String(ActionRegistry::markdownThemeKey), QStringLiteral("report")).toString();
}

// The text, title and theme id are copied into the queued step, because the sheet they came from
// may be destroyed before that step runs. A null sheet is accepted: there is then nothing to close
// and the preview still comes up.
void AnalysisActions::exportAfterClosing(QDialog *sheet, const QString &markdown, const QString &title,
                                         const QString &themeId)
{
    WindowContextPointer target = window();
    if (sheet)
        sheet->reject();
    // The report preview, as every other report of the window: the person reads it first, then
    // saves, prints or keeps it among the supporting materials from there.
    QTimer::singleShot(0, this, [target, markdown, title, themeId] {
        // The window can close between the sheet's rejection and this turn of the event loop.
        if (!target)
            return;
        // The title is passed twice: once for the file name and once for the preview's heading.
        ReportPresenter::of(target).presentMarkdownReport(title, title, markdown, ReportTheme::named(themeId));
    });
}

void AnalysisActions::openCoverage()
{
    WindowContext *w = window();
    Document *document = w->document();
    QPointer<Document> doc(document);
    // The callbacks are built before the sheet they must close exists, so they share this holder,
    // which is filled after construction. The QPointer inside turns null when the sheet is
    // destroyed, and exportAfterClosing then skips the closing step.
    auto guard = std::make_shared<QPointer<QDialog>>();
    // One pack serves the sheet, the export and the stored copy, so a report is rendered against
    // the same material the sheet was opened with, even if the script has been edited since.
    const GroundingPack pack = groundingPack();
    CoverageView::Callbacks callbacks;
    callbacks.onExport = [this, guard, pack](const Coverage &coverage) {
        exportAfterClosing(*guard, CoverageRenderer::markdown(coverage, pack, AnalysisWriteBacks::onDeviceLabel()),
                           QStringLiteral("Script Report"), QStringLiteral("report"));
    };
    callbacks.onStoreToMaterials = [doc, pack](const Coverage &coverage) {
        if (doc)
            AnalysisWriteBacks::storeCoverageInMaterials(*doc, coverage, pack);
    };
    // The deep read arrives already rendered as Markdown, so it is stored as it is; the coverage
    // above still needs the pack.
    callbacks.onStoreDeep = [doc](const QString &title, const QString &markdown) {
        if (doc)
            AnalysisWriteBacks::storeInMaterials(*doc, title, markdown);
    };
    callbacks.onGenerated = [doc](const Coverage &coverage) {
        if (doc)
            AnalysisWriteBacks::storeCoverage(*doc, coverage, ReaderServices::shared().now());
    };
    callbacks.onExportDeep = [this, guard](const QString &markdown, const QString &title) {
        exportAfterClosing(*guard, markdown, title, QStringLiteral("report"));
    };
    callbacks.onDeepGenerated = [doc](const StoredDeepCoverage &record) {
        if (doc)
            AnalysisWriteBacks::storeDeepCoverage(*doc, record);
    };
    // The sheet may be gone when this is called, so it is tied to this object and its window
    // instead of to the holder.
    callbacks.onUnseenDeepFailure = unseenDeepReadFailure();
    // Both the stored coverage and the stored deep coverage are handed over, so earlier results
    // are available to the sheet from the start.
    auto *sheet = new CoverageView(pack, document->value().text, document->value().storedCoverage,
                                   document->value().storedDeepCoverage, callbacks, w->widget());
    *guard = sheet;
    w->present(sheet);
}

// The returned function gives true when the notice was shown, and false when this object or its
// window no longer exists, which tells the caller that nobody was informed.
std::function<bool(const QString &)> AnalysisActions::unseenDeepReadFailure()
{
    // A run that fails once its panel was closed with Done is told at once, over the window: a
    // paid request that went wrong is not left for the writer to find by opening the panel. It is
    // told as a notice: the writer went back to the script meanwhile, and an alert coming up by
    // itself would take the next key typed there.
    return [self = QPointer<AnalysisActions>(this)](const QString &message) {
        // The weak pointer to this object is tested before window() is called on it, since a run
        // can outlast both.
        WindowContext *window = self ? self->window() : nullptr;
        if (!window)
            return false;
        window->prompts().showNotice({QStringLiteral("The deep read failed."), message, window->document()});
        return true;
    };
}

void AnalysisActions::openDeepRead()
{
    WindowContext *w = window();
    Document *document = w->document();
    QPointer<Document> doc(document);
    auto guard = std::make_shared<QPointer<QDialog>>();
    DeepReadView::Callbacks callbacks;
    callbacks.onExport = [this, guard](const QString &markdown, const QString &title) {
        exportAfterClosing(*guard, markdown, title, QStringLiteral("report"));
    };
    // Writes the same stored record as the script report's deep section, so a deep read made in
    // either sheet is the one the other receives when next opened.
    callbacks.onGenerated = [doc](const StoredDeepCoverage &record) {
        if (doc)
            AnalysisWriteBacks::storeDeepCoverage(*doc, record);
    };
    callbacks.onStoreToMaterials = [doc](const QString &title, const QString &markdown) {
        if (doc)
            AnalysisWriteBacks::storeInMaterials(*doc, title, markdown);
    };
    callbacks.onUnseenFailure = unseenDeepReadFailure();
    auto *sheet = new DeepReadView(document->value().text, groundingPack(), document->value().storedDeepCoverage,
                                   callbacks, w->widget());
    *guard = sheet;
    w->present(sheet);
}

void AnalysisActions::openAskTolvex()
{
    WindowContext *w = window();
    Document *document = w->document();
    QPointer<Document> doc(document);
    auto guard = std::make_shared<QPointer<QDialog>>();
    // The inputs are a picture of the document at opening. Of these, the saved state is refreshed
    // later, by the connection made in the constructor.
    AskTolvexView::Inputs inputs;
    inputs.scriptText = document->value().text;
    inputs.pack = groundingPack();
    inputs.stored = document->value().storedAskTolvex;
    inputs.savedReports = document->value().savedReports;
    inputs.projectBrief = document->value().projectBrief;
    inputs.documentIsSaved = w->documentIsSaved();
    AskTolvexView::Callbacks callbacks;
    callbacks.onSaved = [doc](const StoredAskTolvex &conversation) {
        if (doc)
            AnalysisWriteBacks::storeAskTolvex(*doc, conversation);
    };
    callbacks.onExport = [this, guard](const QString &markdown, const QString &title) {
        exportAfterClosing(*guard, markdown, title, QStringLiteral("report"));
    };
    callbacks.onSaveReport = [doc](const SavedReport &report) {
        if (doc)
            AnalysisWriteBacks::saveReport(*doc, report);
    };
    callbacks.onStoreToMaterials = [doc](const QString &title, const QString &markdown) {
        if (doc)
            AnalysisWriteBacks::storeInMaterials(*doc, title, markdown);
    };
    callbacks.onDeleteReport = [doc](const QUuid &id) {
        if (doc)
            AnalysisWriteBacks::deleteSavedReport(*doc, id);
    };
    callbacks.onExportReport = [this, guard](const SavedReport &report) {
        exportAfterClosing(*guard, report.markdown(), report.title, QStringLiteral("report"));
    };
    callbacks.onBriefChanged = [doc](const QString &brief) {
        // An unchanged brief is not written back, so the callback can be called freely without
        // altering the document.
        if (doc && doc->value().projectBrief != brief)
            AnalysisWriteBacks::setProjectBrief(*doc, brief);
    };
    // Straight to this window: while its sheet is open the window is not the active one, so a
    // command posted on the bus would reach no window.
    QPointer<DocumentWindow> target = qobject_cast<DocumentWindow *>(w->widget());
    // If the window's widget is not a DocumentWindow the cast gives null, and the request to save
    // does nothing.
    callbacks.onSaveDocument = [target] {
        if (target)
            target->handleCommand(QString::fromLatin1(StandardCommands::save));
    };
    auto *sheet = new AskTolvexView(inputs, callbacks, w->widget());
    *guard = sheet;
    // Remembered so that the first save of the document, which may be asked for from this very
    // sheet, can update its banner.
    m_reader = sheet;
    w->present(sheet);
}

void AnalysisActions::openAIReports()
{
    WindowContext *w = window();
    Document *document = w->document();
    QPointer<Document> doc(document);
    auto guard = std::make_shared<QPointer<QDialog>>();
    ReportsCatalogView::Callbacks callbacks;
    callbacks.onExport = [this, guard](const QString &markdown, const QString &title) {
        // A catalogue report follows the user's Markdown theme; the other reads use the report theme.
        exportAfterClosing(*guard, markdown, title, markdownThemeId());
    };
    callbacks.onStoreToMaterials = [doc](const QString &title, const QString &markdown) {
        if (doc)
            AnalysisWriteBacks::storeInMaterials(*doc, title, markdown);
    };
    // This sheet takes no stored results and writes none back by itself; a report reaches the
    // document when the person stores it among the materials.
    auto *sheet = new ReportsCatalogView(document->value().text, groundingPack(), w->derived().parsed(), callbacks, w->widget());
    *guard = sheet;
    w->present(sheet);
}

} // namespace tolvex
