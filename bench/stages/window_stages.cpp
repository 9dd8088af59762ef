// Times what a person feels in a real document window shown on screen (offscreen by default):
// a key typed mid-script and a caret move, each to the moment the event loop is idle again with
// the window painted; the restyle after a pause in typing; switching to the preview; and the
// breakdown and stripboard tabs' "Expand all" and filter keystrokes.
#include "bench_stage.h"

#include "app/document/document.h"
#include "app/drafts/draft_actions.h"
#include "app/shell/menu_commands.h"
#include "app/production/breakdown_view.h"
#include "app/production/breakdown_view_model.h"
#include "app/production/stripboard_view.h"
#include "app/window/document_window.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "document/tolvex_document.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QUndoStack>

#include <chrono>
#include <memory>
#include <utility>

namespace {

using namespace tolvex;

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// Everything posted runs, the window included: layout, paint and the flush to the screen.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void press(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &up);
}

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
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1280, 860);
        window->show();
        window->activateWindow();
        settle();
        // The caches come just after the first paint and the script is laid out in steps after
        // it; no stage times that first rebuild or those steps.
        window->ensureDerivedCurrent();
        (void)window->editor()->document()->size();
        settle();
        QTextEdit *editor = window->editor();
        editor->setFocus();
        QTextBlock block = editor->document()->findBlock(editor->document()->characterCount() / 2);
        while (block.isValid() && (block.text().size() < 20 || block.text() == block.text().toUpper()))
            block = block.next();
        QTextCursor caret(block);
        caret.movePosition(QTextCursor::EndOfBlock);
        editor->setTextCursor(caret);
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

/// The milliseconds from `act` to the moment everything it posted has run.
double timeSettled(const std::function<void()> &act)
{
    const auto start = std::chrono::steady_clock::now();
    act();
    settle();
    return since(start);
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

const bench::Registration caret = measured(QStringLiteral("caret"), 210, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    auto down = std::make_shared<bool>(true);
    return std::function<double()>([open, down] {
        const double elapsed = timeSettled([&] { press(open->editor(), *down ? Qt::Key_Down : Qt::Key_Up); });
        *down = !*down;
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

const bench::Registration preview = measured(QStringLiteral("preview"), 230, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    return std::function<double()>([open] {
        const double elapsed = timeSettled([&] { open->window->setActiveTab(AppTab::preview); });
        open->window->setActiveTab(AppTab::write);   // back, untimed
        settle();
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
                                               open->document->value().shotList, derived.parsed,
                                               open->document->value().consolidation);
        view->resize(1100, 860);
        view->show();
        settle();
    }
};

const bench::Registration expandAll = measured(QStringLiteral("expand-all"), 240, [](const QString &script) {
    auto tab = std::make_shared<BreakdownTab>(script);
    return std::function<double()>([tab] {
        const double elapsed = timeSettled([&] { tab->view->expandButton()->click(); });
        tab->view->expandButton()->click();   // collapse again, untimed
        settle();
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
    auto view = std::make_shared<StripboardView>(derived.breakdownsWithOverrides, derived.parsed);
    view->resize(1100, 860);
    view->show();
    settle();
    auto typed = std::make_shared<bool>(false);
    return std::function<double()>([open, view, typed] {
        return timeSettled([&] { typeOrErase(view->filterField(), *typed, Qt::Key_E, QStringLiteral("e")); });
    });
});

// Changes that write the whole text or the whole look, each to the moment the window is idle
// and painted again.

const bench::Registration zoom = measured(QStringLiteral("zoom"), 270, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    auto in = std::make_shared<bool>(true);
    return std::function<double()>([open, in] {
        const QString command = *in ? QString::fromLatin1(Commands::zoomIn) : QString::fromLatin1(Commands::zoomOut);
        *in = !*in;
        return timeSettled([&] { open->window->handleCommand(command); });
    });
});

/// Adds the scene numbers, then takes them back with Undo; each is one run.
const bench::Registration sceneNumbers = measured(QStringLiteral("scene-numbers"), 280, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    auto add = std::make_shared<bool>(true);
    return std::function<double()>([open, add] {
        const bool adding = std::exchange(*add, !*add);
        return timeSettled([&] {
            if (adding)
                open->window->handleCommand(QString::fromLatin1(Commands::addSceneNumbers));
            else
                open->document->undoStack()->undo();
        });
    });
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

/// Restores an earlier draft, then the script again; each is one run.
const bench::Registration restoreDraft = measured(QStringLiteral("restore-draft"), 290, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    DraftActions *drafts = nullptr;
    for (WindowActionGroup *group : open->window->actionGroups()) {
        if (auto *found = qobject_cast<DraftActions *>(group))
            drafts = found;
    }
    auto draft = std::make_shared<QString>(earlierDraft(script));
    auto toDraft = std::make_shared<bool>(true);
    return std::function<double()>([open, drafts, draft, script, toDraft] {
        const QString text = std::exchange(*toDraft, !*toDraft) ? *draft : script;
        return timeSettled([&] { drafts->restoreText(text); });
    });
});

/// The editor switched between its light and dark looks, by turns.
const bench::Registration appearance = measured(QStringLiteral("appearance"), 295, [](const QString &script) {
    auto open = std::make_shared<OpenWindow>(script);
    return std::function<double()>([open] {
        FountainTextEditor *editor = open->textEditor();
        return timeSettled([&] { editor->setDarkMode(!editor->isDarkMode()); });
    });
});

} // namespace
