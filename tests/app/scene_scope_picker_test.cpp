/*
 * Drives the widget that chooses which scenes an export covers, and reads the outcome back through
 * its scope and selection. Each test builds its own picker from made-up scenes, puts it in a known
 * mode with setScope, then acts through direct calls, the two range boxes, the checklist or the
 * mode buttons. Scene indices count from 0 throughout, while the labels of unnumbered scenes count
 * from 1. The checklist holds just the rows that pass the filter, whereas the chosen scenes are
 * kept as indices in the scope, so the two can differ.
 */
#include "app/sheets/scene_scope_picker.h"

#include "app_test_support.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

namespace tolvex {
namespace {

using SceneScopePickerTest = testing::AppTest;

// Headings are numbered from 1 to tell the rows apart, and no scene number is set, so labels fall
// back to the position. A count of 0 gives an empty script.
std::vector<SceneBreakdown> scenes(int count)
{
    std::vector<SceneBreakdown> result;
    for (int i = 0; i < count; ++i) {
        SceneBreakdown scene;
        scene.heading = QStringLiteral("INT. ROOM %1 - DAY").arg(i + 1);
        result.push_back(scene);
    }
    return result;
}

const std::vector<ExportMode> threeModes{ExportMode::wholeScript, ExportMode::sceneRange, ExportMode::individual};

// Takes its own copy of the scenes, so a caller's vector stays usable. Without a cursor the picker
// has no scene to start "From here" at.
std::unique_ptr<SceneScopePicker> picker(std::vector<SceneBreakdown> breakdowns, std::optional<int> cursor = std::nullopt)
{
    return std::make_unique<SceneScopePicker>(std::move(breakdowns), cursor, threeModes, QStringLiteral("help"), nullptr,
                                              nullptr, 170);
}

std::pair<int, int> rangeOf(const SceneScopePicker &p) { return {p.scope().rangeFrom, p.scope().rangeTo}; }

// The quick ranges set both ends and leave the mode; "From here → End" is offered only for a
// cursor scene within the script.
TEST_F(SceneScopePickerTest, QuickRangesCoverTheScriptsEnd)
{
    struct Case
    {
        int count;
        std::optional<int> cursor;
        std::pair<int, int> lastThird;
        bool fromHere;
    };
    // The expected start of the last third is two thirds of the last index, rounded down: for 10
    // scenes 9 * 2 / 3 = 6, for 9 scenes 8 * 2 / 3 = 5. A cursor equal to the count, or -1, lies
    // outside the script; an empty script still offers the range for cursor 0.
    const std::vector<Case> cases = {
        {10, 7, {6, 9}, true}, {9, 0, {5, 8}, true},          {3, 2, {1, 2}, true},
        {2, 2, {0, 1}, false}, {1, -1, {0, 0}, false},        {0, 0, {0, 0}, true},
        {0, 1, {0, 0}, false}, {5, std::nullopt, {2, 4}, false},
    };
    for (const Case &c : cases) {
        // Here -99 only marks a missing cursor in the failure message; -1 would be mistaken for
        // the case that really uses it.
        SCOPED_TRACE(::testing::Message() << c.count << " scenes, cursor " << c.cursor.value_or(-99));
        auto p = picker(scenes(c.count), c.cursor);
        p->setScope({ExportMode::sceneRange, 0, 0, {}});
        p->applyLastThird();
        EXPECT_EQ(rangeOf(*p), c.lastThird);
        EXPECT_EQ(p->scope().mode, ExportMode::sceneRange);
        EXPECT_EQ(p->fromHereShown(), c.fromHere);
        p->applyWholeScript();
        EXPECT_EQ(rangeOf(*p), std::make_pair(0, SceneScopePicker::lastSceneIndex(c.count)));
        // Called even where the button is not offered, when it must leave the range just set by
        // applyWholeScript. With 10 scenes and cursor 7 the range becomes 7 to 9; with 2 scenes
        // and cursor 2 it stays 0 to 1.
        p->applyFromHere();
        if (c.fromHere)
            EXPECT_EQ(rangeOf(*p), std::make_pair(*c.cursor, SceneScopePicker::lastSceneIndex(c.count)));
        else
            EXPECT_EQ(rangeOf(*p), std::make_pair(0, SceneScopePicker::lastSceneIndex(c.count)));   // unchanged
    }
}

// Rows are labelled by the scene number, else the scene's position, also after numbered
// scenes; the pickers carry indices, and a reversed range is handed on as set.
TEST_F(SceneScopePickerTest, RowsAndRangePickersUseSceneIndices)
{
    std::vector<SceneBreakdown> breakdowns = scenes(3);
    // Only the first scene gets a number, so the third row must read 3 and not count on from 12A.
    breakdowns[0].sceneNumber = QStringLiteral("12A");
    breakdowns[0].heading = QStringLiteral("INT. KITCHEN - NIGHT");
    const auto rows = SceneScopePicker::sceneRows(breakdowns);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].second, QStringLiteral("12A · INT. KITCHEN - NIGHT"));
    EXPECT_EQ(rows[2].second, QStringLiteral("3 · INT. ROOM 3 - DAY"));

    auto p = picker(breakdowns);
    p->setScope({ExportMode::sceneRange, 0, 2, {}});
    ASSERT_EQ(p->fromPicker()->count(), 3);
    // Set through the boxes, as a user would, until From lies after To; neither end may be swapped
    // or clamped.
    p->fromPicker()->setCurrentIndex(2);
    p->toPicker()->setCurrentIndex(0);
    EXPECT_EQ(p->selection(), ExportSelection::sceneRange(2, 0));

    // Switching modes keeps what the other modes hold.
    p->findChild<QPushButton *>(QStringLiteral("mode.individual"))->click();
    EXPECT_EQ(p->selection(), ExportSelection::individual({}));   // empty, yet a selection
    p->findChild<QPushButton *>(QStringLiteral("mode.sceneRange"))->click();
    EXPECT_EQ(p->selection(), ExportSelection::sceneRange(2, 0));
    // The range pane is not stretched to the height of the hidden 170-point checklist.
    EXPECT_LT(p->findChild<QStackedWidget *>()->sizeHint().height(), 170);
    p->findChild<QPushButton *>(QStringLiteral("mode.wholeScript"))->click();
    EXPECT_EQ(p->selection(), ExportSelection::wholeScript());

    // With no scenes the boxes and the checklist are empty, yet the selection is still the range 0
    // to 0.
    auto empty = picker({});
    empty->setScope({ExportMode::sceneRange, 0, 0, {}});
    EXPECT_EQ(empty->fromPicker()->count(), 0);
    EXPECT_EQ(empty->checklist()->count(), 0);
    EXPECT_EQ(empty->selection(), ExportSelection::sceneRange(0, 0));
}

// Reads the scene index stored in each row, since a row's place in the list stops matching its
// scene once a filter is on.
QList<int> shownIndices(const SceneScopePicker &p)
{
    QList<int> indices;
    for (int i = 0; i < p.checklist()->count(); ++i)
        indices << p.checklist()->item(i)->data(Qt::UserRole).toInt();
    return indices;
}

// The filter only hides rows: Select All and Clear act on every scene, hidden ones included.
TEST_F(SceneScopePickerTest, FilterHidesRowsButSelectAllAndClearActOnEveryScene)
{
    std::vector<SceneBreakdown> breakdowns = scenes(4);
    breakdowns[1].heading = QStringLiteral("EXT. Kitchen Garden - DAY");
    breakdowns[3].heading = QStringLiteral("INT. KITCHEN - NIGHT");
    auto p = picker(breakdowns);
    p->setScope({ExportMode::individual, 0, 0, {}});

    // Blank filters show everything, outer white space and letter case are ignored, and "4 · int"
    // shows that the whole label is searched, number included.
    const std::vector<std::pair<const char *, QList<int>>> filters = {
        {"", {0, 1, 2, 3}}, {" \t ", {0, 1, 2, 3}}, {"  kitchen\t", {1, 3}}, {"4 · int", {3}}, {"nothing", {}}};
    for (const auto &[filter, expected] : filters) {
        p->setFilter(QString::fromUtf8(filter));
        EXPECT_EQ(shownIndices(*p), expected) << filter;
    }

    p->setFilter(QStringLiteral("kitchen"));
    // Under this filter the rows are scenes 1 and 3, so the second row is scene 3.
    p->checklist()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(p->scope().individual, QSet<int>{3});
    p->selectAll();
    EXPECT_EQ(p->scope().individual, (QSet<int>{0, 1, 2, 3}));
    // The filter is still on, so the first row is scene 1; scenes 0 and 2, out of the list, stay
    // chosen.
    p->checklist()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(p->scope().individual, (QSet<int>{0, 2, 3}));
    p->clearSelection();
    EXPECT_TRUE(p->scope().individual.isEmpty());
    // Brings back the rows that were out of the list during the clearing, to check that they too
    // come back unticked.
    p->setFilter(QString());
    for (int i = 0; i < p->checklist()->count(); ++i)
        EXPECT_EQ(p->checklist()->item(i)->checkState(), Qt::Unchecked);
}

} // namespace
} // namespace tolvex
