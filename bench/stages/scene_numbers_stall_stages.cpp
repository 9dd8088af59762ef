// Add Scene Numbers and Remove Scene Numbers in a window on a script of nearly the most bytes
// whose scenes run all through it, each timed through a pause that outlasts the restyle and the
// caches' rebuild they start: the longest the window's thread went without turning to its events.
// `add-scene-numbers-8mb-stall` numbers every heading, `remove-scene-numbers-8mb-stall` takes the
// numbers out again; the `-undo-` and `-redo-` stages take either back and put it in again. Every
// step is taken back untimed after the timing, and the script checked to read as it did.
#include "bench_stage.h"
#include "largest_documents.h"
#include "settled.h"
#include "stall_timing.h"
#include "stepped_window.h"

#include "app/document/document.h"
#include "app/kit/menu_commands.h"
#include "app/menus/action_registry.h"
#include "app/window/document_window.h"
#include "document/tolvex_document.h"

#include <QObject>

#include <functional>
#include <memory>

namespace {

using namespace tolvex;
using bench::pauseFor;

constexpr int pauseMs = bench::steppedPauseMs;

struct NumberingWindow : bench::SteppedWindow
{
    explicit NumberingWindow(const QString &script)
        : SteppedWindow(script, bench::numberableLargestScript)
    {
        // A refused step would wait on a message no one answers.
        QObject::connect(document.get(), &Document::changeRefused, [] { qFatal("a step was refused at the limits"); });
    }

    [[nodiscard]] const QString &text() const { return document->value().text; }

    void run(const char *command) const
    {
        if (!window->handleCommand(QString::fromLatin1(command)))
            qFatal("the window did not take %s", command);
    }
    /// `command`, then a pause for all it starts.
    void step(const char *command) const
    {
        run(command);
        pauseFor(pauseMs);
    }
    /// The longest stall of `command` and the pause after it.
    double stall(const char *command) const
    {
        return bench::timeStalls([&] { step(command); }).longestStall;
    }
    void expect(const QString &expected, const char *what) const
    {
        if (text() != expected)
            qFatal("the script does not read as it should %s", what);
    }
};

bench::Registration stage(const QString &name, int order, std::function<double(const NumberingWindow &)> run)
{
    return bench::Registration{{name, order, nullptr, [run](const QString &script) {
        auto open = std::make_shared<NumberingWindow>(script);
        return std::function<double()>([open, run] { return run(*open); });
    }}};
}

namespace C = Commands;
const char *const undo = StandardCommands::undo;
const char *const redo = StandardCommands::redo;

const std::vector<bench::Registration> stages = [] {
    std::vector<bench::Registration> made;
    made.push_back(stage(QStringLiteral("add-scene-numbers-8mb-stall"), 251, [](const NumberingWindow &open) {
        const QString before = open.text();
        const double stall = open.stall(C::addSceneNumbers);
        if (open.text() == before)
            qFatal("no heading was numbered");
        open.step(undo);
        open.expect(before, "after the numbering was taken back");
        return stall;
    }));
    made.push_back(stage(QStringLiteral("add-scene-numbers-undo-8mb-stall"), 252, [](const NumberingWindow &open) {
        const QString before = open.text();
        open.step(C::addSceneNumbers);
        const double stall = open.stall(undo);
        open.expect(before, "after the numbering was taken back");
        return stall;
    }));
    made.push_back(stage(QStringLiteral("add-scene-numbers-redo-8mb-stall"), 253, [](const NumberingWindow &open) {
        const QString before = open.text();
        open.step(C::addSceneNumbers);
        const QString numbered = open.text();
        open.step(undo);
        const double stall = open.stall(redo);
        open.expect(numbered, "after the numbering was put in again");
        open.step(undo);
        open.expect(before, "after the numbering was taken back");
        return stall;
    }));
    made.push_back(stage(QStringLiteral("remove-scene-numbers-8mb-stall"), 254, [](const NumberingWindow &open) {
        const QString before = open.text();
        open.step(C::addSceneNumbers);
        const QString numbered = open.text();
        const double stall = open.stall(C::removeSceneNumbers);
        open.expect(before, "after the numbers were taken out");
        open.step(undo);
        open.expect(numbered, "after the removal was taken back");
        open.step(undo);
        open.expect(before, "after the numbering was taken back");
        return stall;
    }));
    made.push_back(stage(QStringLiteral("remove-scene-numbers-undo-8mb-stall"), 255, [](const NumberingWindow &open) {
        const QString before = open.text();
        open.step(C::addSceneNumbers);
        const QString numbered = open.text();
        open.step(C::removeSceneNumbers);
        const double stall = open.stall(undo);
        open.expect(numbered, "after the removal was taken back");
        open.step(undo);
        open.expect(before, "after the numbering was taken back");
        return stall;
    }));
    made.push_back(stage(QStringLiteral("remove-scene-numbers-redo-8mb-stall"), 256, [](const NumberingWindow &open) {
        const QString before = open.text();
        open.step(C::addSceneNumbers);
        open.step(C::removeSceneNumbers);
        open.step(undo);
        const double stall = open.stall(redo);
        open.expect(before, "after the removal was put in again");
        open.step(undo);
        open.step(undo);
        open.expect(before, "after the numbering was taken back");
        return stall;
    }));
    return made;
}();

} // namespace
