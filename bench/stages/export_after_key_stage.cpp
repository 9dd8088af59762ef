// An export chosen right after a key, in a window on a script of nearly the most bytes the limits
// let in: the longest the window's thread goes without turning to its events from the key to the
// exported file, what the writer's next key waits for at worst. `export-after-key-largest-stall`
// exports the script as Fountain, `…-fdx-stall` as Final Draft (the script parsed again and
// written as XML) and `…-highland-stall` as Highland (the Fountain text zipped); each is made from
// the document alone, while its caches still follow the key. `…-review-stall` makes the review
// copy, which waits for the caches to follow the key and then draws every page with its fields.
// `…-pdf-stall` is File › Export › PDF of the whole script: the pages laid out and drawn for the
// preview, then its copy saved where the writer chose; `…-pdf-preview-stall` stops at the preview.
#include "bench_stage.h"
#include "import_fixture.h"
#include "largest_documents.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"
#include "window_keys.h"

#include "app/document/document.h"
#include "app/kit/menu_commands.h"
#include "app/sheets/report_presenter.h"
#include "app/window/actions/screenplay_pdf_actions.h"
#include "app/window/document_window.h"
#include "document/tolvex_document.h"

#include <QFile>
#include <QTextEdit>

#include <cstdio>
#include <memory>

namespace {

using namespace tolvex;
using bench::pauseFor;
using bench::press;

/// Answers every export panel with the same file in the scratch folder.
class ExportPrompts : public bench::SilentPrompts
{
public:
    QString path;
    int exports = 0;

    std::optional<ExportChoice> chooseExportLocation(const ExportPanel &panel) override
    {
        ++exports;
        return ExportChoice{path, panel.optionChecked};
    }
    int failures = 0;

    /// Said, and counted: a file that is never written ends the wait too.
    void showError(const QString &message, const QString &details) override
    {
        ++failures;
        std::fprintf(stderr, "export after a key: %s %s\n", qPrintable(message), qPrintable(details));
    }
};

/// The script saved as a package, open in a window at a laptop's size, its caches derived, the
/// caret in the middle of the script.
struct ExportWindow
{
    QTemporaryDir folder;
    ExportPrompts prompts;
    DocumentController controller{prompts};
    Document *document = nullptr;
    std::unique_ptr<DocumentWindow> window;

    const char *command;

    ExportWindow(const QString &script, const char *command, const QString &extension)
        : command(command)
    {
        const QString package = folder.filePath(QStringLiteral("Export.qndl"));
        prompts.path = folder.filePath(QStringLiteral("Exported.") + extension);
        controller.recoveryStore().setFolder(folder.filePath(QStringLiteral("Recovery")));
        TolvexDocument::fromText(bench::largestLegalScript(script)).save(package);
        document = controller.openDocument(package);
        if (!document)
            qFatal("export after a key: the package does not open");
        window = std::make_unique<DocumentWindow>(document, &controller);
        bench::showSettled(*window);
        QTextEdit *editor = window->editor();
        bench::placeCaret(editor, bench::typingPlace(*editor->document()));
        settle();
    }
    ~ExportWindow()
    {
        window.reset();
        controller.closeDocument(document);
    }

    void settle()
    {
        bench::settle();
        while (window->hasPendingRebuild() || window->isRebuildingElsewhere())
            pauseFor(20);
    }

    /// A key, the export at once, and the wait for the file.
    void exportAfterKey()
    {
        const int before = prompts.exports;
        const int failed = prompts.failures;
        QFile::remove(prompts.path);
        press(window->editor(), Qt::Key_X, QStringLiteral("x"));
        window->handleCommand(QString::fromLatin1(command));
        while (prompts.exports == before || (!QFile::exists(prompts.path) && prompts.failures == failed))
            pauseFor(5);
    }
    /// A key, the screenplay PDF of the whole script as its sheet asks for it, the wait for the
    /// preview's pages and, when `saved`, for the copy saved from the preview.
    void exportPdfAfterKey(bool saved)
    {
        ScreenplayPdfActions *actions = nullptr;
        for (WindowActionGroup *group : window->actionGroups()) {
            if (auto *found = qobject_cast<ScreenplayPdfActions *>(group))
                actions = found;
        }
        if (!actions)
            qFatal("export after a key: the window has no PDF export");
        ReportPresenter &presenter = ReportPresenter::of(window.get());
        presenter.dismissReportPreview();
        QFile::remove(prompts.path);
        const int failed = prompts.failures;
        press(window->editor(), Qt::Key_X, QStringLiteral("x"));
        window->openWhenDerivedCurrent(actions, QStringLiteral("exportPDF"), QStringLiteral("Export PDF"),
                                       [actions] { actions->exportPDF(ExportSelection::wholeScript()); });
        const auto shown = [&] { return presenter.reportSheet() && presenter.reportSheet()->pageCount() > 0; };
        while (!shown() && prompts.failures == failed)
            pauseFor(5);
        if (!saved || !shown())
            return;
        presenter.reportSheet()->savePDF();
        while (!QFile::exists(prompts.path) && prompts.failures == failed)
            pauseFor(5);
    }
    /// The key taken out again, untimed, so that every run starts from the same script.
    void undoKey()
    {
        press(window->editor(), Qt::Key_Backspace);
        settle();
    }
};

/// The stage timing the screenplay PDF export up to its preview or, when `saved`, its saved copy.
bench::Stage pdfStage(const QString &name, int order, bool saved)
{
    return {name, order, nullptr, [saved](const QString &script) {
                auto open = std::make_shared<ExportWindow>(script, Commands::exportPDF, QStringLiteral("pdf"));
                return std::function<double()>([open, saved] {
                    const double stall = bench::timeStalls([&] { open->exportPdfAfterKey(saved); }).longestStall;
                    ReportPresenter::of(open->window.get()).dismissReportPreview();
                    open->undoKey();
                    return stall;
                });
            }};
}

/// The stage timing `command`, which writes a file of `extension`.
bench::Stage exportStage(const QString &name, int order, const char *command, const QString &extension)
{
    return {name, order, nullptr, [command, extension](const QString &script) {
                auto open = std::make_shared<ExportWindow>(script, command, extension);
                return std::function<double()>([open] {
                    const double stall = bench::timeStalls([&] { open->exportAfterKey(); }).longestStall;
                    open->undoKey();
                    return stall;
                });
            }};
}

const bench::Registration exportAfterKey{exportStage(QStringLiteral("export-after-key-largest-stall"), 221,
                                                     Commands::exportFountain, QStringLiteral("fountain"))};
const bench::Registration fdxAfterKey{exportStage(QStringLiteral("export-after-key-largest-fdx-stall"), 222,
                                                  Commands::exportFDX, QStringLiteral("fdx"))};
const bench::Registration highlandAfterKey{exportStage(QStringLiteral("export-after-key-largest-highland-stall"), 223,
                                                       Commands::exportHighland, QStringLiteral("highland"))};
const bench::Registration reviewAfterKey{exportStage(QStringLiteral("export-after-key-largest-review-stall"), 224,
                                                     Commands::exportReviewPDF, QStringLiteral("pdf"))};
const bench::Registration pdfAfterKey{pdfStage(QStringLiteral("export-after-key-largest-pdf-stall"), 227, true)};
const bench::Registration pdfPreviewAfterKey{
    pdfStage(QStringLiteral("export-after-key-largest-pdf-preview-stall"), 228, false)};

} // namespace
