// Times what a person feels in a real document window shown on screen (offscreen by default):
// a key typed mid-script and a caret move, each to the moment the events they posted have run
// with the window painted (the caches' rebuild after a burst of typing is the `rebuild`
// stage); the restyle after a pause in typing; the breakdown and stripboard tabs' filter
// keystrokes; and, each until the window has fallen idle with its timers run and painted,
// switching to the preview, "Expand all", zoom, scene numbers, a draft restored, the
// editor's look and Replace All.
#include "bench_stage.h"
#include "largest_documents.h"
#include "settled.h"
#include "shown_window.h"
#include "window_keys.h"

#include "app/document/autosaver.h"
#include "app/document/document.h"
#include "app/document/recovery_store.h"
#include "app/drafts/draft_actions.h"
#include "app/kit/menu_commands.h"
#include "app/production/breakdown_view.h"
#include "app/production/breakdown_view_model.h"
#include "app/production/stripboard_view.h"
#include "app/window/document_window.h"
#include "app/write/find_bar.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "document/document_limits.h"
#include "document/file_limits.h"
#include "document/package_format.h"
#include "document/tolvex_document.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QUndoStack>

#include <chrono>
#include <memory>
#include <utility>

#include <unistd.h>

namespace {

using namespace tolvex;
using bench::largestLegalScript;
using bench::pauseFor;
using bench::placeCaret;
using bench::press;
using bench::settle;
using bench::timeSettled;
using bench::timeUntilIdle;
using bench::typingPlace;

/// A document window on the script, shown at a laptop's size, the caret at the end of an action
/// line in the middle of the script.
struct OpenWindow
{
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;

    explicit OpenWindow(const QString &script)
        : document(std::make_unique<Document>(TolvexDocument::fromText(script)))
        , window(std::make_unique<DocumentWindow>(document.get(), nullptr))
    {
        bench::showSettled(*window);
        // Only the key is timed, not the turns in which a long script's lines take their styles
        // after the open.
        bench::waitUntilStyled(*window);
        QTextEdit *editor = window->editor();
        placeCaret(editor, int(typingPlace(*editor->document())));
        settle();
    }
    ~OpenWindow() { window.reset(); }

    [[nodiscard]] QTextEdit *editor() const { return window->editor(); }
    [[nodiscard]] FountainTextEditor *textEditor() const { return window->writeView()->editor(); }
};

/// One key in, then out again on the next run, so the text stays the same size.
void typeOrErase(QWidget *target, bool &typed, int key = Qt::Key_X, const QString &text = QStringLiteral("x"))
{
    if (typed)
        press(target, Qt::Key_Backspace);
    else
        press(target, key, text);
    typed = !typed;
}

/// A stage whose runs time themselves: `prepare` makes the state once (untimed) and returns one run.
bench::Registration measured(const QString &name, int order,
                             std::function<std::function<double()>(const QString &script)> prepare)
{
    return bench::Registration{{name, order, nullptr, std::move(prepare)}};
}

const bench::Registration keystroke = measured(QStringLiteral("keystroke"), 200, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    auto typed = std::make_shared<bool>(false);
    return std::function<double()>([open, typed] { return timeSettled([&] { typeOrErase(open->editor(), *typed); }); });
});

/// A key typed at the end of the largest script a document may hold, and taken out again.
const bench::Registration keystrokeLargest = measured(QStringLiteral("keystroke-8mb"), 202, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(largestLegalScript(script));
    QTextEdit *editor = open->editor();
    QTextCursor caret(editor->document());
    caret.movePosition(QTextCursor::End);
    editor->setTextCursor(caret);
    editor->ensureCursorVisible();
    settle();
    auto typed = std::make_shared<bool>(false);
    return std::function<double()>([open, typed] { return timeSettled([&] { typeOrErase(open->editor(), *typed); }); });
});

/// The caret put at the end of the scene heading `pick` chooses of the window's, and the stage's
/// runs: a key typed there and taken out again by turns.
std::function<double()> typingOnHeading(std::shared_ptr<OpenWindow> open,
                                        const std::function<int(const std::vector<int> &)> &pick)
{
    const std::vector<int> &headings = open->window->derived().sceneBoundaries;
    if (headings.empty())
        qFatal("the script has no scene heading");
    QTextEdit *editor = open->editor();
    QTextCursor caret(editor->document());
    caret.setPosition(pick(headings));
    caret.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(caret);
    editor->ensureCursorVisible();
    settle();
    auto typed = std::make_shared<bool>(false);
    return [open, typed] { return timeSettled([&] { typeOrErase(open->editor(), *typed); }); };
}

/// A key typed at the end of a scene heading in the middle of the script, and taken out again:
/// a key that may move the scenes' records.
const bench::Registration headingKey = measured(QStringLiteral("heading-key"), 205, [](const QString &script) {
    return typingOnHeading(std::make_shared<OpenWindow>(script),
                           [](const std::vector<int> &headings) { return headings[headings.size() / 2]; });
});

/// A key typed at the end of the last scene heading of the largest script a document may hold,
/// and taken out again: a key that may move the scenes' records, under which lies the longest
/// scene of the script (the long paragraphs after the script's own scenes).
const bench::Registration headingKeyLargest = measured(QStringLiteral("heading-key-8mb"), 204, [](const QString &script) {
    return typingOnHeading(std::make_shared<OpenWindow>(largestLegalScript(script)),
                           [](const std::vector<int> &headings) { return headings.back(); });
});

/// A plain QTextEdit holding the script as the editor shows it: the editor's font, its lines
/// as wide as the editor's, at the document window's size, the caret at the same place. What Qt's
/// own text editing costs on this machine, for the editor's keystroke to be read against.
struct PlainEdit
{
    std::unique_ptr<QTextEdit> edit = std::make_unique<QTextEdit>();

    explicit PlainEdit(const QString &script)
    {
        QFont font;
        int lineWidth = 0;
        int place = 0;
        {
            const OpenWindow open(script);
            font = open.editor()->font();
            lineWidth = open.editor()->viewport()->width();
            place = typingPlace(*open.editor()->document());
        }
        edit->setAcceptRichText(false);
        edit->setFont(font);
        edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
        edit->setLineWrapColumnOrWidth(lineWidth);
        edit->setPlainText(script);
        edit->resize(1280, 860);
        edit->show();
        edit->activateWindow();
        settle();
        (void)edit->document()->size();
        edit->setFocus();
        QTextCursor caret(edit->document());
        caret.setPosition(place);
        edit->setTextCursor(caret);
        edit->ensureCursorVisible();
        settle();
    }
};

const bench::Registration keystrokePlain = measured(QStringLiteral("keystroke-plain"), 201, [](const QString &script) {
    auto plain = std::make_shared<PlainEdit>(script);
    auto typed = std::make_shared<bool>(false);
    return std::function<double()>([plain, typed] { return timeSettled([&] { typeOrErase(plain->edit.get(), *typed); }); });
});

/// The same plain QTextEdit holding the largest script a document may hold, the caret at its
/// end as in keystroke-8mb: Qt's own floor for that stage.
const bench::Registration keystrokePlainLargest = measured(QStringLiteral("keystroke-plain-8mb"), 203, [](const QString &script) {
    auto plain = std::make_shared<PlainEdit>(largestLegalScript(script));
    QTextCursor caret(plain->edit->document());
    caret.movePosition(QTextCursor::End);
    plain->edit->setTextCursor(caret);
    plain->edit->ensureCursorVisible();
    settle();
    auto typed = std::make_shared<bool>(false);
    return std::function<double()>([plain, typed] { return timeSettled([&] { typeOrErase(plain->edit.get(), *typed); }); });
});

const bench::Registration caret = measured(QStringLiteral("caret"), 210, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    auto down = std::make_shared<bool>(true);
    return std::function<double()>([open, down] {
        const double elapsed = timeSettled([&] { press(open->editor(), *down ? Qt::Key_Down : Qt::Key_Up); });
        *down = !*down;
        return elapsed;
    });
});

/// Ctrl+A, as the writer presses it.
void selectEverything(QWidget *target)
{
    bench::pressWithControl(target, Qt::Key_A);
}

/// Select All over the whole script, and the arrow key that takes the selection away again.
const bench::Registration selectAll = measured(QStringLiteral("select-all"), 211, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    auto selected = std::make_shared<bool>(false);
    return std::function<double()>([open, selected] {
        const double elapsed = timeSettled([&] {
            if (*selected)
                press(open->editor(), Qt::Key_Left);
            else
                selectEverything(open->editor());
        });
        *selected = !*selected;
        return elapsed;
    });
});

const bench::Registration pause = measured(QStringLiteral("pause"), 220, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    auto typed = std::make_shared<bool>(false);
    return std::function<double()>([open, typed] {
        typeOrErase(open->editor(), *typed);
        settle();
        return timeSettled([&] { open->textEditor()->flushPendingRestyle(); });
    });
});

/// The resident set of the process, in bytes.
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

/// Twenty bursts of typing into a window that has settled after opening: a word typed a key at
/// a time at a place of its own, spread through the script, then a pause in which the caches'
/// rebuild, the restyle, the spelling check and the recovery copy run, in that order as in the
/// application, and the step ends. Gives how many megabytes the resident set grew by once the
/// window has fallen idle after the last burst.
double typingGrowthMegabytes(const QString &script)
{
    OpenWindow open(script);
    qint64 now = 0;
    open.document->setTypingClock([&now] { return now; });
    // The copy is written in the pause after each burst, into a folder of the bench's own.
    QTemporaryDir copies;
    RecoveryStore store;
    store.setFolder(copies.path());
    auto *autosaver = new Autosaver(open.document.get(), store);
    // Due after the restyle's and the spelling check's waits, as in the application (where it
    // waits seconds).
    autosaver->setDelays(350, 1000);
    QTextEdit *editor = open.editor();
    timeUntilIdle([] {});
    const double before = residentBytes();
    const QString word = QStringLiteral("words ");
    for (int burst = 0; burst < 20; ++burst) {
        now += 10000;
        const QString text = editor->toPlainText();
        const qsizetype from = qsizetype(burst + 1) * 7919 * 13 % std::max<qsizetype>(1, text.size());
        const qsizetype space = text.indexOf(u' ', from);
        QTextCursor caret(editor->document());
        caret.setPosition(int(space < 0 ? text.size() : space + 1));
        editor->setTextCursor(caret);
        settle();
        for (const QChar c : word) {
            press(editor, c.toUpper().unicode(), QString(c));   // a letter's key code is its capital
            settle();
            now += 150;
        }
        pauseFor(450);
        timeUntilIdle([] {});
    }
    timeUntilIdle([] {});
    const double grown = (residentBytes() - before) / (1024.0 * 1024.0);
    autosaver->discard();
    return grown;
}

/// Typed once; every run gives the same figure.
const bench::Registration typingMemory{{QStringLiteral("typing-memory"), 225, nullptr,
                                        [](const QString &script) {
                                            const double megabytes = typingGrowthMegabytes(script);
                                            return std::function<double()>([megabytes] { return megabytes; });
                                        },
                                        QStringLiteral("MB")}};

const bench::Registration preview = measured(QStringLiteral("preview"), 230, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    return std::function<double()>([open] {
        const double elapsed = timeUntilIdle([&] { open->window->setActiveTab(AppTab::preview); });
        open->window->setActiveTab(AppTab::write);   // back, untimed
        timeUntilIdle([] {});
        return elapsed;
    });
});

struct BreakdownTab
{
    std::unique_ptr<OpenWindow> open;
    std::unique_ptr<BreakdownViewModel> model = std::make_unique<BreakdownViewModel>();
    std::unique_ptr<BreakdownView> view;

    explicit BreakdownTab(const QString &script)
        : open(std::make_unique<OpenWindow>(script))
    {
        const DerivedData &derived = open->window->derived();
        view = std::make_unique<BreakdownView>(derived.breakdownsWithOverrides, model.get(),
                                               open->document->value().shotList, derived.parsed(),
                                               open->document->value().consolidation);
        view->resize(1100, 860);
        view->show();
        settle();
    }
};

const bench::Registration expandAll = measured(QStringLiteral("expand-all"), 240, [](const QString &script) {
    auto tab = std::make_shared<BreakdownTab>(script);
    return std::function<double()>([tab] {
        const double elapsed = timeUntilIdle([&] { tab->view->expandButton()->click(); });
        tab->view->expandButton()->click();   // collapse again, untimed
        timeUntilIdle([] {});
        return elapsed;
    });
});

const bench::Registration breakdownFilter = measured(QStringLiteral("breakdown-filter"), 250, [](const QString &script) {
    auto tab = std::make_shared<BreakdownTab>(script);
    tab->view->expandButton()->click();
    settle();
    auto typed = std::make_shared<bool>(false);
    return std::function<double()>([tab, typed] {
        return timeSettled([&] { typeOrErase(tab->view->filterField(), *typed, Qt::Key_E, QStringLiteral("e")); });
    });
});

const bench::Registration stripboardFilter = measured(QStringLiteral("stripboard-filter"), 260, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    const DerivedData &derived = open->window->derived();
    auto view = std::make_shared<StripboardView>(derived.breakdownsWithOverrides, derived.parsed());
    view->resize(1100, 860);
    view->show();
    settle();
    auto typed = std::make_shared<bool>(false);
    return std::function<double()>([open, view, typed] {
        return timeSettled([&] { typeOrErase(view->filterField(), *typed, Qt::Key_E, QStringLiteral("e")); });
    });
});

// Changes that write the whole text or the whole look, each to the moment the window is idle
// and painted again, the work they leave to timers included.

const bench::Registration zoom = measured(QStringLiteral("zoom"), 270, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    auto in = std::make_shared<bool>(true);
    return std::function<double()>([open, in] {
        const QString command = *in ? QString::fromLatin1(Commands::zoomIn) : QString::fromLatin1(Commands::zoomOut);
        *in = !*in;
        return timeUntilIdle([&] { open->window->handleCommand(command); });
    });
});

/// Two opposite changes of the window by turns, each followed until the window is idle again;
/// the run times `doIt` and makes `undoIt` untimed, or with `timeUndo` the other way round.
std::function<double()> byTurns(std::shared_ptr<OpenWindow> open, std::function<void(OpenWindow &)> doIt,
                                std::function<void(OpenWindow &)> undoIt, bool timeUndo)
{
    return [open, doIt, undoIt, timeUndo] {
        if (timeUndo) {
            doIt(*open);
            timeUntilIdle([] {});
            return timeUntilIdle([&] { undoIt(*open); });
        }
        const double elapsed = timeUntilIdle([&] { doIt(*open); });
        undoIt(*open);
        timeUntilIdle([] {});
        return elapsed;
    };
}

void addSceneNumbers(OpenWindow &open)
{
    open.window->handleCommand(QString::fromLatin1(Commands::addSceneNumbers));
}

void undo(OpenWindow &open)
{
    open.document->undoStack()->undo();
}

/// Add Scene Numbers, and its Undo.
const bench::Registration sceneNumbers = measured(QStringLiteral("scene-numbers"), 280, [](const QString &script) {
    return byTurns(std::make_shared<OpenWindow>(script), addSceneNumbers, undo, false);
});
const bench::Registration sceneNumbersUndo = measured(QStringLiteral("scene-numbers-undo"), 281, [](const QString &script) {
    return byTurns(std::make_shared<OpenWindow>(script), addSceneNumbers, undo, true);
});

/// An earlier draft of the script: a line changed every few dozen lines and a passage cut.
QString earlierDraft(const QString &script)
{
    QStringList lines = script.split(u'\n');
    for (qsizetype i = 40; i < lines.size(); i += 60) {
        if (!lines[i].trimmed().isEmpty() && lines[i] != lines[i].toUpper())
            lines[i] += QStringLiteral(" Then silence.");
    }
    if (lines.size() > 200)
        lines.remove(lines.size() / 3, 30);
    return lines.join(u'\n');
}

DraftActions *draftActions(const OpenWindow &open)
{
    for (WindowActionGroup *group : open.window->actionGroups()) {
        if (auto *found = qobject_cast<DraftActions *>(group))
            return found;
    }
    return nullptr;
}

/// An earlier draft restored, and that restore's Undo.
std::function<double()> restoringDraft(const QString &script, bool timeUndo)
{
    auto open = std::make_shared<OpenWindow>(script);
    DraftActions *drafts = draftActions(*open);
    const QString draft = earlierDraft(script);
    return byTurns(open, [drafts, draft](OpenWindow &) { drafts->restoreText(draft); }, undo, timeUndo);
}

const bench::Registration restoreDraft = measured(QStringLiteral("restore-draft"), 290, [](const QString &script) {
    return restoringDraft(script, false);
});
const bench::Registration restoreDraftUndo = measured(QStringLiteral("restore-draft-undo"), 291, [](const QString &script) {
    return restoringDraft(script, true);
});

/// The editor switched between its light and dark looks, by turns.
// Every "the" of the script replaced at once and back again by turns, matching case and whole
// words, each until the window is idle and painted with the caches brought up to date.
const bench::Registration replaceAll = measured(QStringLiteral("replace-all"), 330, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    FountainTextEditor *editor = open->textEditor();
    editor->openReplaceBar();
    editor->findBar()->matchCaseBox()->setChecked(true);
    editor->findBar()->wholeWordsBox()->setChecked(true);
    timeUntilIdle([] {});
    auto forward = std::make_shared<bool>(true);
    return std::function<double()>([open, editor, forward] {
        editor->findBar()->field()->setText(*forward ? QStringLiteral("the") : QStringLiteral("thee"));
        editor->findBar()->replaceField()->setText(*forward ? QStringLiteral("thee") : QStringLiteral("the"));
        *forward = !*forward;
        return timeUntilIdle([&] { (void)editor->replaceAll(); });
    });
});

const bench::Registration appearance = measured(QStringLiteral("appearance"), 295, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    return std::function<double()>([open] {
        FountainTextEditor *editor = open->textEditor();
        return timeUntilIdle([&] { editor->setDarkMode(!editor->isDarkMode()); });
    });
});

} // namespace
