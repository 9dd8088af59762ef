// Times continuous spell checking on the script with the system's dictionary: the check of the
// lines in view after a keystroke (the edited line read again, the rest remembered) and after a
// scroll to lines not read before, each until the editor has painted, and the reading of the
// names the script uses, which runs off the interface thread.
#include "bench_stage.h"
#include "settled.h"

#include "app/write/editor_spelling.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/spelling_service.h"
#include "spelling/script_names.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <chrono>
#include <memory>

namespace {

using namespace tolvex;
using bench::settle;
using bench::timeSettled;

/// Distinct places a scroll run goes to, so that no run finds its lines read already.
constexpr int scrollPlaces = 64;

void waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

/// The editor at a laptop's size on the whole script, laid out, with its dictionary and the
/// script's names loaded.
struct CheckedEditor
{
    std::unique_ptr<FountainTextEditor> editor;

    explicit CheckedEditor(const QString &script)
        : editor(std::make_unique<FountainTextEditor>(script, 14, false))
    {
        editor->resize(1280, 860);
        editor->show();
        settle();
        (void)editor->textView()->document()->size();
        settle();
        waitUntil([] { return SpellingService::instance().isReady(); });
        waitUntil([this] { return !editor->spelling()->isCollectingNames(); });
        settle();
    }

    void scrollTo(qsizetype offset) { editor->scrollToRange({offset, 0}); }
};

const bench::Registration spellingAfterKeystroke{{
    QStringLiteral("spell-check"),
    300,
    nullptr,
    [](const QString &script) {
        auto checked = std::make_shared<CheckedEditor>(script);
        checked->scrollTo(script.size() / 2);
        QTextEdit *view = checked->editor->textView();
        view->setFocus();
        checked->editor->spelling()->checkNow();
        settle();
        auto typed = std::make_shared<bool>(false);
        return std::function<double()>([checked, typed, view] {
            const int key = *typed ? Qt::Key_Backspace : Qt::Key_X;
            const QString text = *typed ? QString() : QStringLiteral("x");
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(view, &down);
            *typed = !*typed;
            checked->editor->flushPendingRestyle();
            settle();
            return timeSettled([&] { checked->editor->spelling()->checkNow(); });
        });
    },
}};

const bench::Registration spellingAfterScroll{{
    QStringLiteral("spell-scroll"),
    310,
    nullptr,
    [](const QString &script) {
        auto checked = std::make_shared<CheckedEditor>(script);
        auto place = std::make_shared<int>(0);
        return std::function<double()>([checked, place, length = script.size()] {
            *place = (*place + 1) % scrollPlaces;
            checked->scrollTo(length * *place / scrollPlaces);
            settle();   // the scroll's own paint is not the check's
            return timeSettled([&] { checked->editor->spelling()->checkNow(); });
        });
    },
}};

const bench::Registration spellingNames{{
    QStringLiteral("spell-names"),
    320,
    [](const QString &script) -> std::function<void()> {
        return [script] { (void)ScriptNames::collect(script); };
    },
}};

} // namespace
