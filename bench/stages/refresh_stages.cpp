// The work each window part does on the window's thread when the caches of the largest script a
// document may hold are rebuilt, timed alone. `refresh-<tab>-8mb` is what the shown Breakdown or
// Schedule tab does as the caches of an Undo (then a Redo) of a word land: the longest the
// window's thread went without turning to its events from the caches' landing until the tab had
// caught up with them; `-most-lines` the same on the script of the most lines (thousands of
// scenes). `unmarked-note-<shape>` is the note over speakers left unmarked taking a
// new parse of the script: the longest the window's thread went without turning to its events
// until the note shows what that parse holds. `gender-suggestion-8mb-busy` is the
// time from asking a character's gender suggestion to its landing while every request thread is
// taken by a slow network read (which ends after `requestsHeldMs`).
#include "bench_stage.h"
#include "largest_documents.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"
#include "stepped_window.h"
#include "window_keys.h"

#include "app/cast/gender_suggestions.h"
#include "app/document/document.h"
#include "app/kit/background_call.h"
#include "app/kit/menu_commands.h"
#include "app/menus/action_registry.h"
#include "app/kit/unmarked_speakers_note.h"
#include "app/window/document_window.h"
#include "app/window/tab_content.h"
#include "app/window/tab_host.h"
#include "core/fountain_parser.h"
#include "document/tolvex_document.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTextEdit>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace tolvex;
using bench::pauseFor;

constexpr int pauseMs = bench::steppedPauseMs;
/// Longer than any timer a shown view starts.
constexpr int afterShownMs = 400;
/// How long the slow requests hold every thread of the requests' pool.
constexpr int requestsHeldMs = 3000;

/// A window on `text` with a word typed in the middle of it as a step of its own (as
/// bench::SteppedWindow makes it) and `tab` shown, whose tab content is refreshed only by the
/// stage: each landing of the caches refreshes it inside a timed span of its own.
struct RefreshWindow
{
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;
    double longest = 0;

    RefreshWindow(const QString &text, AppTab tab)
        : document(std::make_unique<Document>(TolvexDocument::fromText(text)))
        , window(std::make_unique<DocumentWindow>(document.get(), nullptr))
    {
        bench::showSettled(*window);
        QTextEdit *editor = window->editor();
        bench::placeCaret(editor, bench::typingPlace(*editor->document()));
        pauseFor(pauseMs);
        for (const QChar c : QStringLiteral(" rain"))
            bench::press(editor, c.toUpper().unicode(), QString(c));
        pauseFor(pauseMs);
        window->setActiveTab(tab);
        while (window->tabHost()->isUpdating())
            pauseFor(5);
        pauseFor(afterShownMs);
        TabContent *content = window->tabContent();
        QObject::disconnect(window.get(), &DocumentWindow::derivedDataRebuilt, content, nullptr);
        QObject::connect(window.get(), &DocumentWindow::derivedDataRebuilt, content, [this, content] {
            longest = std::max(longest, bench::timeStalls([content] {
                                            content->refresh();
                                            bench::settle();
                                        }).longestStall);
        });
    }
    ~RefreshWindow() { window.reset(); }
    RefreshWindow(const RefreshWindow &) = delete;
    RefreshWindow &operator=(const RefreshWindow &) = delete;

    /// The longest refresh of an Undo of the word and of its Redo.
    double undoAndRedo()
    {
        longest = 0;
        for (const char *command : {StandardCommands::undo, StandardCommands::redo}) {
            window->handleCommand(QString::fromLatin1(command));
            pauseFor(pauseMs);
            while (window->tabHost()->isUpdating())
                pauseFor(5);
        }
        return longest;
    }
};

/// `shape` makes the script of the window from the script given.
bench::Registration refreshStage(const QString &name, int order, AppTab tab, QString (*shape)(const QString &))
{
    return bench::Registration{{name, order, nullptr, [tab, shape](const QString &script) {
        auto open = std::make_shared<RefreshWindow>(shape(script), tab);
        return std::function<double()>([open] { return open->undoAndRedo(); });
    }}};
}

const std::vector<bench::Registration> refreshStages = [] {
    std::vector<bench::Registration> made;
    int order = 330;
    for (const auto &[tab, name] : {std::pair(AppTab::breakdown, "breakdown"), std::pair(AppTab::schedule, "schedule")}) {
        made.push_back(refreshStage(QStringLiteral("refresh-%1-8mb").arg(QLatin1String(name)), order++, tab,
                                    &bench::largestLegalScript));
        made.push_back(refreshStage(QStringLiteral("refresh-%1-most-lines").arg(QLatin1String(name)), order++, tab,
                                    &bench::largestScript));
    }
    return made;
}();

/// Two parses of the script `shape` makes of the one given, each a new script to whoever held
/// the other.
struct TwoParses
{
    std::shared_ptr<const ParsedFountain> parses[2];
    int next = 0;

    TwoParses(const QString &script, QString (*shape)(const QString &))
    {
        const QString text = TolvexDocument::fromText(shape(script)).text;
        for (auto &parse : parses)
            parse = std::make_shared<const ParsedFountain>(FountainParser::parse(text));
    }

    std::shared_ptr<const ParsedFountain> take() { return parses[next++ % 2]; }
};

bench::Registration noteStage(const QString &name, int order, QString (*shape)(const QString &))
{
    return bench::Registration{{name, order, nullptr, [shape](const QString &script) {
        auto parses = std::make_shared<TwoParses>(script, shape);
        auto note = std::make_shared<UnmarkedSpeakersNote>();
        return std::function<double()>([parses, note] {
            return bench::timeStalls([&] {
                       note->setScript(parses->take());
                       while (note->isPending())
                           pauseFor(1);
                   }).longestStall;
        });
    }}};
}

const bench::Registration noteLargest = noteStage(QStringLiteral("unmarked-note-8mb"), 334, &bench::largestLegalScript);
const bench::Registration noteMostLines = noteStage(QStringLiteral("unmarked-note-most-lines"), 335, &bench::largestScript);

const bench::Registration genderSuggestion{
    {QStringLiteral("gender-suggestion-8mb-busy"), 336, nullptr, [](const QString &script) {
         auto parses = std::make_shared<TwoParses>(script, &bench::largestLegalScript);
         auto suggestions = std::make_shared<GenderSuggestions>();
         return std::function<double()>([parses, suggestions] {
             // Every request thread waits on a network read that answers late.
             QThreadPool &requests = requestPool();
             auto answered = std::make_shared<QSemaphore>();
             for (int n = 0; n < requests.maxThreadCount(); ++n)
                 requests.start([answered] { answered->tryAcquire(1, requestsHeldMs); });
             suggestions->setScript(parses->take());
             bool landed = false;
             QMetaObject::Connection heard = QObject::connect(suggestions.get(), &GenderSuggestions::landed,
                                                              [&landed] { landed = true; });
             QElapsedTimer took;
             took.start();
             if (!suggestions->lookUp(QStringLiteral("BRICK")).pending)
                 landed = true;
             while (!landed)
                 pauseFor(1);
             const double ms = double(took.nsecsElapsed()) / 1e6;
             QObject::disconnect(heard);
             answered->release(requests.maxThreadCount());
             (void)requests.waitForDone(requestsHeldMs * 2);
             return ms;
         });
     }}};

} // namespace
