// Undo, Redo and Replace All in a window on the largest script a document may hold, each timed
// through a pause that outlasts the restyle it starts: the longest the window's thread went
// without turning to its events meanwhile, the restyle's landing and the caches' rebuild
// included. `undo-8mb-stall` takes back a word typed mid-script, `redo-8mb-stall` puts it in
// again, `replace-all-8mb-stall` renames a character throughout and back again by turns,
// `replace-all-undo-8mb-stall` and `replace-all-redo-8mb-stall` take such a rename back and put it in again,
// `replace-all-first-8mb-stall` makes the rename the first change of a window just opened (one
// each run), when nothing has read the script's lines for the limits yet,
// `replace-all-then-key-8mb-stall` types two letters right after such a rename (both taken back after
// the timing), `shaped-letter-8mb-stall` types an emoji and then an Arabic letter into a script
// that held neither (in a window of its own each run, since the page keeps shaping from then on),
// `tab-key-8mb-stall` turns a cue into a parenthetical with Tab (taken back after the timing),
// `open-mark-key-8mb-stall` types a boneyard's "/*" at the start of the middle scene heading and
// its "*/" at the start of the next one (taken out after the timing), `find-count-8mb-stall` types a name into the find bar until the bar shows how many times the
// script holds it.
#include "bench_stage.h"
#include "largest_documents.h"
#include "replace_bar.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"
#include "stepped_window.h"
#include "window_keys.h"

#include "app/document/document.h"
#include "app/kit/elided_label.h"
#include "app/menus/action_registry.h"
#include "app/window/document_window.h"
#include "app/write/find_bar.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "document/tolvex_document.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QUndoStack>

#include <memory>

namespace {

using namespace tolvex;
using bench::pauseFor;

constexpr int pauseMs = bench::steppedPauseMs;
/// The time between two keys of quick typing.
constexpr int keyGapMs = 30;

struct StepWindow : bench::SteppedWindow
{
    using SteppedWindow::SteppedWindow;

    [[nodiscard]] FountainTextEditor *textEditor() const { return window->writeView()->editor(); }
    [[nodiscard]] QTextEdit *textView() const { return window->editor(); }

    /// The longest stall of `step` and the pause after it.
    double stall(const std::function<void()> &step) const
    {
        return bench::timeStalls([&] {
                   step();
                   pauseFor(pauseMs);
               })
            .longestStall;
    }
    void undo() const { window->handleCommand(QString::fromLatin1(StandardCommands::undo)); }
    void redo() const { window->handleCommand(QString::fromLatin1(StandardCommands::redo)); }
};

bench::Registration stallStage(const QString &name, int order,
                               std::function<double(const std::shared_ptr<StepWindow> &)> run)
{
    return bench::Registration{{name, order, nullptr, [run](const QString &script) {
        auto open = std::make_shared<StepWindow>(script);
        return std::function<double()>([open, run] { return run(open); });
    }}};
}

const bench::Registration undoStall = stallStage(QStringLiteral("undo-8mb-stall"), 219, [](const auto &open) {
    const double stall = open->stall([&] { open->undo(); });
    open->redo();
    pauseFor(pauseMs);
    return stall;
});

const bench::Registration redoStall = stallStage(QStringLiteral("redo-8mb-stall"), 220, [](const auto &open) {
    open->undo();
    pauseFor(pauseMs);
    return open->stall([&] { open->redo(); });
});

/// The find bar open to replace whole words in their letter case, set to replace `query` by `by`.
FountainTextEditor *replaceBar(const StepWindow &open, const QString &query, const QString &by)
{
    FountainTextEditor *editor = open.textEditor();
    bench::setReplaceBar(editor, query, by);
    return editor;
}

// The name of the cues most spoken in long-120, and a name spelt nowhere in the script.
const QString spokenName = QStringLiteral("KATE");
const QString unspokenName = QStringLiteral("KATY");

const bench::Registration replaceAllStall = stallStage(QStringLiteral("replace-all-8mb-stall"), 221, [](const auto &open) {
    const bool forward = open->textEditor()->findBar()->field()->text() != spokenName;
    FountainTextEditor *editor =
        replaceBar(*open, forward ? spokenName : unspokenName, forward ? unspokenName : spokenName);
    return open->stall([&] { (void)editor->replaceAll(); });
});

// Undo and Redo of a Replace All: the whole script put together again from its many stretches.
const bench::Registration replaceAllUndoStall =
    stallStage(QStringLiteral("replace-all-undo-8mb-stall"), 228, [](const auto &open) {
        (void)replaceBar(*open, spokenName, unspokenName)->replaceAll();
        pauseFor(pauseMs);
        return open->stall([&] { open->undo(); });
    });

const bench::Registration replaceAllRedoStall =
    stallStage(QStringLiteral("replace-all-redo-8mb-stall"), 229, [](const auto &open) {
        (void)replaceBar(*open, spokenName, unspokenName)->replaceAll();
        pauseFor(pauseMs);
        open->undo();
        pauseFor(pauseMs);
        const double stall = open->stall([&] { open->redo(); });
        open->undo();
        pauseFor(pauseMs);
        return stall;
    });

// The first change after an open: the limits know nothing yet of the script that stands but what
// the pause after the open read of it. A window of its own each run.
const bench::Registration replaceAllFirstStall{
    {QStringLiteral("replace-all-first-8mb-stall"), 241, nullptr, [](const QString &script) {
         return std::function<double()>([script] {
             const QString opened = bench::largestLegalScript(script);
             auto document = std::make_unique<Document>(TolvexDocument::fromText(opened));
             auto window = std::make_unique<DocumentWindow>(document.get(), nullptr);
             bench::showSettled(*window);
             pauseFor(pauseMs);
             FountainTextEditor *editor = window->writeView()->editor();
             bench::setReplaceBar(editor, spokenName, unspokenName);
             const double stall = bench::timeStalls([&] {
                                      if (editor->replaceAll() == 0)
                                          qFatal("the rename replaced nothing");
                                      pauseFor(pauseMs);
                                  }).longestStall;
             window.reset();
             return stall;
         });
     }}};

// Keys typed while the page is still being laid out again after a Replace All.
const bench::Registration replaceAllThenKeyStall =
    stallStage(QStringLiteral("replace-all-then-key-8mb-stall"), 238, [](const auto &open) {
        const QString before = open->document->value().text;
        FountainTextEditor *editor = replaceBar(*open, spokenName, unspokenName);
        QTextEdit *view = open->textView();
        (void)editor->replaceAll();
        view->setFocus();
        // The rename's own turn is replace-all-8mb-stall's: timed from the turn after it.
        const double stall = open->stall([&] {
            for (const QChar c : QStringLiteral("ab")) {
                pauseFor(keyGapMs);
                bench::press(view, c.toUpper().unicode(), QString(c));
            }
        });
        for (int step = 0; step < 4 && open->document->value().text != before; ++step) {
            open->undo();
            pauseFor(pauseMs);
        }
        if (open->document->value().text != before)
            qFatal("the rename and the keys were not taken back");
        return stall;
    });

// The first letters the page's font has to shape, and the first written right to left.
const bench::Registration shapedLetterStall{{QStringLiteral("shaped-letter-8mb-stall"), 239, nullptr,
                                             [](const QString &script) {
                                                 return std::function<double()>([script] {
                                                     const StepWindow open(script);
                                                     QTextEdit *view = open.textView();
                                                     return open.stall([&] {
                                                         bench::press(view, 0, QStringLiteral("\U0001F600"));
                                                         pauseFor(keyGapMs);
                                                         bench::press(view, 0, QStringLiteral("\u0628"));
                                                     });
                                                 });
                                             }}};

/// The first cue of the script: a short line in capitals after a blank line, a line of speech under it.
int cuePlace(const QTextDocument &document)
{
    for (QTextBlock block = document.begin().next(); block.isValid() && block.next().isValid(); block = block.next()) {
        const QString line = block.text();
        if (block.previous().text().isEmpty() && !block.next().text().isEmpty() && line.size() > 2 && line.size() < 20
            && line == line.toUpper() && line.front().isLetter() && !line.contains(u'.'))
            return block.position() + block.length() - 1;
    }
    return 0;
}

const bench::Registration tabKeyStall = stallStage(QStringLiteral("tab-key-8mb-stall"), 226, [](const auto &open) {
    QTextEdit *view = open->textView();
    bench::placeCaret(view, cuePlace(*view->document()));
    const double stall = open->stall([&] { bench::press(view, Qt::Key_Tab); });
    open->undo();
    pauseFor(pauseMs);
    return stall;
});

const bench::Registration openMarkKeyStall = stallStage(QStringLiteral("open-mark-key-8mb-stall"), 230, [](const auto &open) {
    QTextEdit *view = open->textView();
    const std::vector<int> &headings = open->window->derived().sceneBoundaries;
    if (headings.size() < 2)
        qFatal("the script has too few scene headings");
    const int opening = headings[headings.size() / 2];
    const int closing = headings[headings.size() / 2 + 1] + 2;
    const auto type = [&](int at, QChar first, QChar second) {
        bench::placeCaret(view, at);
        bench::press(view, first == u'*' ? Qt::Key_Asterisk : Qt::Key_Slash, QString(first));
        pauseFor(keyGapMs);
        bench::press(view, second == u'*' ? Qt::Key_Asterisk : Qt::Key_Slash, QString(second));
    };
    // Every line below the opening mark hides, then every line below the closing one comes back.
    const double stall = open->stall([&] {
        type(opening, u'/', u'*');
        if (!view->document()->findBlock(opening).text().startsWith(QStringLiteral("/*")))
            qFatal("the mark went in elsewhere than at a scene heading's start");
        pauseFor(pauseMs);
        type(closing, u'*', u'/');
    });
    for (const int at : {closing + 2, opening + 2}) {
        bench::placeCaret(view, at);
        bench::press(view, Qt::Key_Backspace);
        bench::press(view, Qt::Key_Backspace);
    }
    pauseFor(pauseMs);
    return stall;
});

const bench::Registration findCountStall = stallStage(QStringLiteral("find-count-8mb-stall"), 227, [](const auto &open) {
    FountainTextEditor *editor = open->textEditor();
    FindBar *bar = editor->findBar();
    editor->openFindBar();
    bar->field()->clear();
    const double stall = bench::timeStalls([&] {
                             // A name typed at a typist's pace, until the bar says how many times it is found.
                             for (const QChar c : QStringLiteral("kate")) {
                                 bench::press(bar->field(), c.toUpper().unicode(), QString(c));
                                 pauseFor(keyGapMs);
                             }
                             while (!bar->status()->fullText().contains(QStringLiteral(" of ")))
                                 pauseFor(keyGapMs);
                         }).longestStall;
    bar->hide();
    pauseFor(pauseMs);
    return stall;
});

} // namespace
