// Keys that make or break the marks of a note or a boneyard ("[[", "]]", "/*", "*/") in a window
// on the largest script a document may hold: each mark typed one character at a time and taken
// out again with Backspace, mid-script and at the end of a scene heading. The second character
// and the Backspace are timed through a pause that outlasts the restyle and the caches' rebuild;
// the script is put back by Undo, untimed, after each. `note-mark-key-8mb-stall` gives the
// longest the window's thread went without turning to its events over all of them.
#include "bench_stage.h"
#include "largest_documents.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"
#include "window_keys.h"

#include "app/document/document.h"
#include "app/menus/action_registry.h"
#include "app/window/document_window.h"
#include "document/tolvex_document.h"

#include <QTextEdit>

#include <algorithm>
#include <memory>

namespace {

using namespace tolvex;
using bench::pauseFor;

/// Longer than the types of every line take on a pool thread, and than the caches' rebuild.
constexpr int pauseMs = 2500;

struct MarkWindow
{
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;
    int actionPlace = 0;
    int headingPlace = 0;
    qsizetype scriptSize = 0;

    explicit MarkWindow(const QString &script)
        : document(std::make_unique<Document>(TolvexDocument::fromText(bench::largestLegalScript(script))))
        , window(std::make_unique<DocumentWindow>(document.get(), nullptr))
    {
        bench::showSettled(*window);
        const QTextDocument &text = *window->editor()->document();
        actionPlace = bench::typingPlace(text);
        headingPlace = bench::headingPlace(text);
        scriptSize = document->value().text.size();
        pauseFor(pauseMs);
    }
    ~MarkWindow() { window.reset(); }

    void type(QChar c) const { bench::press(window->editor(), c.unicode(), QString(c)); }

    /// The longest stall of making `mark` at `place` with its second character and breaking it
    /// with Backspace; the script as it was after.
    double markStall(int place, const QString &mark) const
    {
        QTextEdit *editor = window->editor();
        bench::placeCaret(editor, place);
        type(mark[0]);
        pauseFor(pauseMs);
        double longest = 0;
        for (const auto &key : {std::function<void()>([&] { type(mark[1]); }),
                                std::function<void()>([&] { bench::press(editor, Qt::Key_Backspace); })}) {
            longest = std::max(longest, bench::timeStalls([&] {
                                            key();
                                            pauseFor(pauseMs);
                                        }).longestStall);
        }
        // Typing merges into one step, which one Undo takes back; a step more for any it splits.
        for (int steps = 0; steps < 3 && document->value().text.size() != scriptSize; ++steps)
            window->handleCommand(QString::fromLatin1(StandardCommands::undo));
        if (document->value().text.size() != scriptSize)
            qFatal("note marks: Undo does not put the script back");
        pauseFor(pauseMs);
        return longest;
    }
};

const bench::Registration noteMarkKeyStall{{QStringLiteral("note-mark-key-8mb-stall"), 230, nullptr,
                                            [](const QString &script) {
    auto open = std::make_shared<MarkWindow>(script);
    return std::function<double()>([open] {
        double longest = 0;
        for (const int place : {open->actionPlace, open->headingPlace}) {
            for (const char16_t *mark : {u"[[", u"]]", u"/*", u"*/"})
                longest = std::max(longest, open->markStall(place, QString::fromUtf16(mark)));
        }
        return longest;
    });
}}};

} // namespace
