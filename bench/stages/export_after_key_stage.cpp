// An export chosen right after a key, in a window on a script of nearly the most bytes the limits
// let in: the longest the window's thread goes without turning to its events from the key to the
// exported file, what the writer's next key waits for at worst. `export-after-key-largest-stall`
// exports the script as Fountain, which names the file after the caches' title and so waits for
// them to follow the key.
#include "bench_stage.h"
#include "import_fixture.h"
#include "largest_documents.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"
#include "window_keys.h"

#include "app/document/document.h"
#include "app/kit/menu_commands.h"
#include "app/window/document_window.h"
#include "document/tolvex_document.h"

#include <QFile>
#include <QTextEdit>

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

    explicit ExportWindow(const QString &script)
    {
        const QString package = folder.filePath(QStringLiteral("Export.qndl"));
        prompts.path = folder.filePath(QStringLiteral("Exported.fountain"));
        controller.recoveryStore().setFolder(folder.filePath(QStringLiteral("Recovery")));
        TolvexDocument::fromText(bench::largestLegalScript(script)).save(package);
        document = controller.openDocument(package);
        if (!document)
            qFatal("export after a key: the package does not open");
        window = std::make_unique<DocumentWindow>(document, &controller);
        bench::showSettled(*window);
        QTextEdit *editor = window->editor();
        editor->setFocus();
        QTextCursor caret(editor->document());
        caret.setPosition(bench::typingPlace(*editor->document()));
        editor->setTextCursor(caret);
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
        QFile::remove(prompts.path);
        press(window->editor(), Qt::Key_X, QStringLiteral("x"));
        window->handleCommand(QString::fromLatin1(Commands::exportFountain));
        while (prompts.exports == before || !QFile::exists(prompts.path))
            pauseFor(5);
    }
    /// The key taken out again, untimed, so that every run starts from the same script.
    void undoKey()
    {
        press(window->editor(), Qt::Key_Backspace);
        settle();
    }
};

const bench::Registration exportAfterKey{
    {QStringLiteral("export-after-key-largest-stall"), 221, nullptr, [](const QString &script) {
         auto open = std::make_shared<ExportWindow>(script);
         return std::function<double()>([open] {
             const double stall = bench::timeStalls([&] { open->exportAfterKey(); }).longestStall;
             open->undoKey();
             return stall;
         });
     }}};

} // namespace
