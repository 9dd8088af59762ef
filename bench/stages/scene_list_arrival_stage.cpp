// The scene list given the scenes and notes of a script of the most lines as they arrive after
// an open (`scene-list-arrival-100k-lines-stall`): a list of its own, shown at a sidebar's size
// in a window of its own with nothing in it yet, as a window's first derived data finds it, given
// every entry at once. The stage gives the longest the window's thread went without turning to
// its events from the entries' arrival through a pause that outlasts what they start: the list's
// layout of its rows and its paint. Each run makes the list anew, as each open does.
#include "bench_stage.h"
#include "largest_documents.h"
#include "settled.h"
#include "stall_timing.h"

#include "app/sidebar/scene_list_view.h"
#include "app/workspace/screenplay_navigator.h"
#include "core/fountain_parser.h"

#include <QListView>

#include <memory>

namespace {

using namespace tolvex;

/// Longer than any timer the list starts for its rows.
constexpr int afterArrivalMs = 1500;

double arrivalStall(const std::vector<NavigatorEntry> &entries)
{
    const auto list = std::make_unique<SceneListView>();
    list->resize(250, 820);
    list->show();
    bench::settle();
    const double stall = bench::timeStalls([&] {
                             list->setEntries(entries);
                             bench::pauseFor(afterArrivalMs);
                         }).longestStall;
    // The last row must have its place once the list is done: a list that never laid its rows
    // out would time nothing.
    QListView *view = list->listView();
    const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
    if (int(entries.size()) != view->model()->rowCount() || !view->visualRect(last).isValid())
        qFatal("scene-list-arrival: the rows were not laid out");
    return stall;
}

const bench::Registration sceneListArrivalMostLinesStall{
    {QStringLiteral("scene-list-arrival-100k-lines-stall"), 362, nullptr, [](const QString &script) {
         const QString text = bench::largestScript(script);
         auto entries = std::make_shared<const std::vector<NavigatorEntry>>(
             ScreenplayNavigator::buildEntries(FountainParser::parse(text), text));
         return std::function<double()>([entries] { return arrivalStall(*entries); });
     }}};

} // namespace
