// A screenful of lines pasted near the top of a script of nearly the most lines a document may
// hold, so that nearly every line stands below them: `paste-30-lines-100k-lines-stall` pastes
// them (taken back after the timing), `paste-30-lines-undo-100k-lines-stall` takes the paste back
// with Undo, `paste-30-lines-after-undo-100k-lines-stall` pastes them right after a key typed and
// taken back with Undo, before a pause has read the script again. Each gives the longest the window's thread went without turning to its events from
// the edit through the pause in typing after it, the restyle of the pasted lines included.
#include "bench_stage.h"
#include "lines_window.h"
#include "stall_timing.h"
#include "window_keys.h"

#include "app/menus/action_registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextDocument>

namespace {

using namespace tolvex;
using bench::LinesWindow;
using bench::settle;

constexpr int pastedLines = 30;

/// Thirty lines of the script itself on the clipboard, the caret where the stages type.
void readyToPaste(LinesWindow &open)
{
    const QTextDocument &text = *open.editor()->document();
    const int from = text.findBlockByNumber(200).position();
    const int to = text.findBlockByNumber(200 + pastedLines).position();
    QGuiApplication::clipboard()->setText(text.toPlainText().mid(from, to - from));
    bench::placeCaret(open.editor(), open.caret);
    settle();
}

void undo(LinesWindow &open)
{
    open.window->handleCommand(QString::fromLatin1(StandardCommands::undo));
}

/// Longer than the pause in typing the restyle of the edited lines waits for.
void pauseForRestyle()
{
    bench::pauseFor(400);
    settle();
}

/// The longest stall from `edit` through the pause after it.
double stallOf(const std::function<void()> &edit)
{
    return bench::timeStalls([&] {
               edit();
               pauseForRestyle();
           })
        .longestStall;
}

const bench::Registration paste = bench::linesStage(QStringLiteral("paste-30-lines-100k-lines-stall"), 210, [](LinesWindow &open) {
    readyToPaste(open);
    const int lines = open.editor()->document()->blockCount();
    const double took = stallOf([&] { open.editor()->paste(); });
    if (open.editor()->document()->blockCount() != lines + pastedLines)
        qFatal("paste-30-lines: the lines were not pasted");
    undo(open);
    pauseForRestyle();
    return took;
});

const bench::Registration pasteUndo = bench::linesStage(QStringLiteral("paste-30-lines-undo-100k-lines-stall"), 210, [](LinesWindow &open) {
    readyToPaste(open);
    const int lines = open.editor()->document()->blockCount();
    open.editor()->paste();
    pauseForRestyle();
    const double took = stallOf([&] { undo(open); });
    if (open.editor()->document()->blockCount() != lines)
        qFatal("paste-30-lines-undo: the paste was not taken back");
    return took;
});

const bench::Registration pasteAfterUndo =
    bench::linesStage(QStringLiteral("paste-30-lines-after-undo-100k-lines-stall"), 210, [](LinesWindow &open) {
        readyToPaste(open);
        const int lines = open.editor()->document()->blockCount();
        bench::press(open.editor(), Qt::Key_X, QStringLiteral("x"));
        settle();
        undo(open);
        settle();
        const double took = stallOf([&] { open.editor()->paste(); });
        if (open.editor()->document()->blockCount() != lines + pastedLines)
            qFatal("paste-30-lines-after-undo: the lines were not pasted");
        undo(open);
        pauseForRestyle();
        return took;
    });

} // namespace
