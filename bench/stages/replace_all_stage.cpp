// Times Replace All in a real document window: every "the" of the script replaced at once and
// back again by turns, until the window is idle and painted with the caches brought up to date.
#include "bench_stage.h"

#include "app/document/document.h"
#include "app/window/document_window.h"
#include "app/write/find_bar.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "document/tolvex_document.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTextEdit>

#include <chrono>
#include <memory>

namespace {

using namespace tolvex;

// Sets up one shown window with its replace bar open, then returns a closure that swaps "the" and
// "thee" on alternate calls and gives its own time in milliseconds. Window and direction flag are
// shared between calls, so each run starts from the text the last one left.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct ReplacingWindow
{
    // Declared before the window, so it exists when the window's constructor is given its raw
    // pointer.
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;

    explicit ReplacingWindow(const QString &script)
        : document(std::make_unique<Document>(TolvexDocument::fromText(script)))
        , window(std::make_unique<DocumentWindow>(document.get(), nullptr))
    {
        // The unique_ptr owns the window; if Qt also deleted it on close, it would be freed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1280, 860);
        window->show();
        window->activateWindow();
        settle();
        window->ensureDerivedCurrent();
        (void)window->editor()->document()->size();
        settle();
        FountainTextEditor *editor = window->writeView()->editor();
        editor->openReplaceBar();
        editor->findBar()->matchCaseBox()->setChecked(true);
        // Whole words keep a search for "the" from matching inside "thee" or "other".
        editor->findBar()->wholeWordsBox()->setChecked(true);
        settle();
    }
    ~ReplacingWindow() { window.reset(); }
};

const bench::Registration replaceAll{{
    QStringLiteral("replace-all"),
    330,
    nullptr,
    [](const QString &script) {
        auto open = std::make_shared<ReplacingWindow>(script);
        auto forward = std::make_shared<bool>(true);
        return std::function<double()>([open, forward] {
            FountainTextEditor *editor = open->window->writeView()->editor();
            editor->findBar()->field()->setText(*forward ? QStringLiteral("the") : QStringLiteral("thee"));
            editor->findBar()->replaceField()->setText(*forward ? QStringLiteral("thee") : QStringLiteral("the"));
            *forward = !*forward;
            // The clock starts once both fields are filled, so their own updates are not counted,
            // and stops after settle(), so events the replacement queued are.
            const auto start = std::chrono::steady_clock::now();
            (void)editor->replaceAll();
            settle();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        });
    },
}};

} // namespace
