// A writer's minute in a document window, its timers shortened so that a run takes seconds: bursts
// of typing with pauses past every timer (the restyle, the spelling check, the caches' rebuild,
// the recovery copy, the draft snapshot), a key then Ctrl+S while a recovery copy is written, a
// switch to the Preview tab and back. Each stage gives the longest the window's thread went
// without turning to its events in the whole run: what a key or a repaint waits for at worst.
// `writing-minute-largest-stall` works in the largest document the limits let in (100,000 lines,
// 100,000 review notes, a 150 MB material on disk), `writing-minute-8mb-stall` in a script of
// nearly the most bytes, `writing-minute-8mb-heading-stall` there with the keys on its headings.
#include "bench_stage.h"
#include "largest_documents.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"
#include "window_keys.h"
#include "import_fixture.h"

#include "app/document/autosaver.h"
#include "app/document/document.h"
#include "app/drafts/draft_actions.h"
#include "app/menus/action_registry.h"
#include "app/window/document_window.h"
#include "document/disk_file.h"
#include "document/tolvex_document.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

namespace {

using namespace tolvex;
using bench::pauseFor;
using bench::press;
using bench::settle;

/// The shortened timers: a pause of pauseMs outlasts every one of them.
constexpr int snapshotDelayMs = 1500;
constexpr int copyQuietMs = 800;
constexpr int copyLongestWaitMs = 4000;
constexpr int pauseMs = 2500;
/// The time between two keys of a burst: a brisk typist's.
constexpr int keyGapMs = 110;

/// Where the keys go: an action line, or a scene heading, in the middle of the script.
enum class Place { action, heading };

/// The package `script` is saved as, open in a window of a controller with its autosaver, at a
/// laptop's size, its caches derived, the caret where the keys go.
struct WritingWindow
{
    bench::ImportFixture files{QStringLiteral("Minute.qndl")};
    Document *document = nullptr;
    std::unique_ptr<DocumentWindow> window;
    Place place;

    WritingWindow(const std::function<void(const QString &path)> &savePackage, Place keysOn) : place(keysOn)
    {
        savePackage(files.path);
        files.controller.setAutosaveDelays(copyQuietMs, copyLongestWaitMs);
        document = files.controller.openDocument(files.path);
        if (!document)
            qFatal("writing minute: the package does not open");
        DiskFile::waitForFingerprints();
        window = std::make_unique<DocumentWindow>(document, &files.controller);
        bench::showSettled(*window);
        for (WindowActionGroup *group : window->actionGroups()) {
            if (auto *drafts = qobject_cast<DraftActions *>(group))
                drafts->setSnapshotDelay(snapshotDelayMs);
        }
        QTextEdit *editor = window->editor();
        const QTextDocument &text = *editor->document();
        bench::placeCaret(editor, place == Place::heading ? bench::headingPlace(text) : bench::typingPlace(text));
        editor->ensureCursorVisible();
        settle();
        // The first timers after the open (the first snapshot among them) run before any run.
        pauseFor(pauseMs);
    }
    ~WritingWindow()
    {
        window.reset();
        files.controller.closeDocument(document);
    }

    /// Keys typed one by one at a typist's pace, letters first, then as many taken out again,
    /// so that every run leaves the script as it found it.
    void burst(const QString &letters)
    {
        QTextEdit *editor = window->editor();
        for (const QChar c : letters) {
            const QString key = place == Place::heading ? QString(c.toUpper()) : QString(c);
            press(editor, c.toUpper().unicode(), key);
            pauseFor(keyGapMs);
        }
    }
    void eraseBurst(qsizetype count)
    {
        for (qsizetype n = 0; n < count; ++n) {
            press(window->editor(), Qt::Key_Backspace);
            pauseFor(keyGapMs);
        }
    }

    /// One scripted minute of the writer's work.
    void minute()
    {
        const QString word = QStringLiteral(" rain");
        burst(word);
        pauseFor(pauseMs);   // every timer runs: the copy and the snapshot in the background
        eraseBurst(word.size());
        // A key as the copy comes due, and Ctrl+S while it is written.
        pauseFor(copyQuietMs + 100);
        burst(QStringLiteral("s"));
        window->handleCommand(QString::fromLatin1(StandardCommands::save));
        burst(QStringLiteral("un"));
        eraseBurst(3);
        window->setActiveTab(AppTab::preview);
        pauseFor(pauseMs);
        window->setActiveTab(AppTab::write);
        window->editor()->setFocus();
        burst(word);
        eraseBurst(word.size());
        pauseFor(pauseMs);
    }
};

bench::Registration minuteStage(const QString &name, int order, Place place,
                                std::function<void(const QString &script, const QString &path)> savePackage)
{
    return bench::Registration{{name, order, nullptr, [place, savePackage](const QString &script) {
        auto open = std::make_shared<WritingWindow>([&](const QString &path) { savePackage(script, path); }, place);
        return std::function<double()>([open] { return bench::timeStalls([&] { open->minute(); }).longestStall; });
    }}};
}

void saveLargest(const QString &script, const QString &path)
{
    bench::saveLargestDocument(script, path);
}

void saveLargestScript(const QString &script, const QString &path)
{
    TolvexDocument::fromText(bench::largestLegalScript(script)).save(path);
}

const bench::Registration largest =
    minuteStage(QStringLiteral("writing-minute-largest-stall"), 216, Place::action, saveLargest);
const bench::Registration largestScript =
    minuteStage(QStringLiteral("writing-minute-8mb-stall"), 217, Place::action, saveLargestScript);
const bench::Registration largestScriptHeadings =
    minuteStage(QStringLiteral("writing-minute-8mb-heading-stall"), 218, Place::heading, saveLargestScript);

} // namespace
