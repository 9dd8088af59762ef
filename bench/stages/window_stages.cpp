// Times what a person feels in a real document window shown on screen (offscreen by default):
// a key typed mid-script and a caret move, each to the moment the event loop is idle again with
// the window painted; the restyle after a pause in typing; switching to the preview; and the
// breakdown and stripboard tabs' "Expand all" and filter keystrokes.
#include "bench_stage.h"

#include "app/document/document.h"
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

#include <chrono>
#include <memory>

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

/// One key in, then out again on the next run, so the script stays the same size.
void typeOrErase(QTextEdit *editor, bool &typed)
{
    if (typed)
        press(editor, Qt::Key_Backspace);
    else
        press(editor, Qt::Key_X, QStringLiteral("x"));
    typed = !typed;
}

const bench::Registration keystroke{{
    QStringLiteral("keystroke"),
    200,
    nullptr,
    [](const QString &script) -> std::function<double()> {
        auto open = std::make_shared<OpenWindow>(script);
        auto typed = std::make_shared<bool>(false);
        return [open, typed] {
            const auto start = std::chrono::steady_clock::now();
            typeOrErase(open->editor(), *typed);
            settle();
            return since(start);
        };
    },
}};

const bench::Registration caret{{
    QStringLiteral("caret"),
    210,
    nullptr,
    [](const QString &script) -> std::function<double()> {
        auto open = std::make_shared<OpenWindow>(script);
        auto down = std::make_shared<bool>(true);
        return [open, down] {
            const auto start = std::chrono::steady_clock::now();
            press(open->editor(), *down ? Qt::Key_Down : Qt::Key_Up);
            settle();
            *down = !*down;
            return since(start);
        };
    },
}};

const bench::Registration pause{{
    QStringLiteral("pause"),
    220,
    nullptr,
    [](const QString &script) -> std::function<double()> {
        auto open = std::make_shared<OpenWindow>(script);
        auto typed = std::make_shared<bool>(false);
        return [open, typed] {
            typeOrErase(open->editor(), *typed);
            settle();
            const auto start = std::chrono::steady_clock::now();
            open->textEditor()->flushPendingRestyle();
            settle();
            return since(start);
        };
    },
}};

const bench::Registration preview{{
    QStringLiteral("preview"),
    230,
    nullptr,
    [](const QString &script) -> std::function<double()> {
        auto open = std::make_shared<OpenWindow>(script);
        return [open] {
            const auto start = std::chrono::steady_clock::now();
            open->window->setActiveTab(AppTab::preview);
            settle();
            const double elapsed = since(start);
            open->window->setActiveTab(AppTab::write);   // back, untimed
            settle();
            return elapsed;
        };
    },
}};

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

const bench::Registration expandAll{{
    QStringLiteral("expand-all"),
    240,
    nullptr,
    [](const QString &script) -> std::function<double()> {
        auto tab = std::make_shared<BreakdownTab>(script);
        return [tab] {
            const auto start = std::chrono::steady_clock::now();
            tab->view->expandButton()->click();
            settle();
            const double elapsed = since(start);
            tab->view->expandButton()->click();   // collapse again, untimed
            settle();
            return elapsed;
        };
    },
}};

const bench::Registration breakdownFilter{{
    QStringLiteral("breakdown-filter"),
    250,
    nullptr,
    [](const QString &script) -> std::function<double()> {
        auto tab = std::make_shared<BreakdownTab>(script);
        tab->view->expandButton()->click();
        settle();
        auto typed = std::make_shared<bool>(false);
        return [tab, typed] {
            QLineEdit *field = tab->view->filterField();
            const auto start = std::chrono::steady_clock::now();
            if (*typed)
                press(field, Qt::Key_Backspace);
            else
                press(field, Qt::Key_E, QStringLiteral("e"));
            settle();
            *typed = !*typed;
            return since(start);
        };
    },
}};

const bench::Registration stripboardFilter{{
    QStringLiteral("stripboard-filter"),
    260,
    nullptr,
    [](const QString &script) -> std::function<double()> {
        auto open = std::make_shared<OpenWindow>(script);
        const DerivedData &derived = open->window->derived();
        auto view = std::make_shared<StripboardView>(derived.breakdownsWithOverrides, derived.parsed);
        view->resize(1100, 860);
        view->show();
        settle();
        auto typed = std::make_shared<bool>(false);
        return [open, view, typed] {
            QLineEdit *field = view->filterField();
            const auto start = std::chrono::steady_clock::now();
            if (*typed)
                press(field, Qt::Key_Backspace);
            else
                press(field, Qt::Key_E, QStringLiteral("e"));
            settle();
            *typed = !*typed;
            return since(start);
        };
    },
}};

} // namespace
