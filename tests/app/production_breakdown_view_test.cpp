// The Breakdown tab: header texts, expand/collapse over hidden scenes, keys taken from the full
// list, the field-by-field merge of corrections, and the pane switch keeping the list state.
#include "app/production/breakdown_row_view.h"
#include "app/production/breakdown_view.h"
#include "app/production/breakdown_view_model.h"
#include "app/production/chip_group_view.h"
#include "app/production/location_consolidation_pane.h"
#include "app/production/shot_editor_sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

SceneBreakdown scene(const QString &heading, const QStringList &cast = {}, const BreakdownElements &elements = {})
{
    SceneBreakdown breakdown;
    breakdown.heading = heading;
    breakdown.cast = cast;
    breakdown.elements = elements;
    return breakdown;
}

std::vector<SceneBreakdown> threeScenes()
{
    return {scene(u"INT. HALL - DAY"_qs, {u"MARA"_qs}), scene(u"EXT. YARD - DAY"_qs, {u"TOM"_qs}),
            scene(u"INT. HALL - DAY"_qs, {u"ANNA"_qs}, {{u"props"_qs, {u"Lamp"_qs}}})};
}

class BreakdownViewTest : public ::testing::Test
{
protected:
    void build(std::vector<SceneBreakdown> breakdowns)
    {
        view = std::make_unique<BreakdownView>(std::move(breakdowns), &model, ShotList{}, ParsedFountain{},
                                               ConsolidationData{});
        view->resize(900, 700);
        view->show();
    }
    QString subtitle() const { return view->findChild<QLabel *>(u"subtitle"_qs)->text(); }
    QList<int> shownPositions() const { return view->rows().keys(); }

    BreakdownViewModel model;
    std::unique_ptr<BreakdownView> view;
};

TEST_F(BreakdownViewTest, SubtitleCountsEveryScenesWhileTheFilterHidesSome)
{
    build(threeScenes());
    QTest::keyClicks(view->filterField(), u"yard"_qs);
    EXPECT_EQ(model.filter(), u"yard"_qs);
    EXPECT_EQ(shownPositions(), QList<int>{1});
    EXPECT_EQ(subtitle(), u"3 scenes \u00B7 auto-tagged \u00B7 review and correct as needed"_qs);
}

TEST_F(BreakdownViewTest, NoScenesShowsTheHeaderOnly)
{
    build({});
    EXPECT_EQ(subtitle(), u"0 scenes \u00B7 auto-tagged \u00B7 review and correct as needed"_qs);
    EXPECT_TRUE(view->rows().isEmpty());
}

TEST_F(BreakdownViewTest, FreshTabOpensTheFirstSceneOnly)
{
    build(threeScenes());
    EXPECT_EQ(shownPositions(), (QList<int>{0, 1, 2})) << "nothing is filtered out";
    EXPECT_TRUE(view->filterField()->text().isEmpty());
    EXPECT_TRUE(view->rows()[0]->isExpanded());
    EXPECT_FALSE(view->rows()[1]->isExpanded());
    EXPECT_FALSE(view->rows()[2]->isExpanded());
    EXPECT_EQ(view->expandButton()->text(), u"Expand all"_qs);
}

// Regression: the Shots sheet of the first of three kitchens read "INT. KITCHEN - DAY" like the
// other two, and so did the cards of the tab; both name which one it is, as the paperwork does,
// and a lone heading stays as it is.
TEST_F(BreakdownViewTest, TheCardsAndTheirShotsSheetsSayWhichOfTheRepeatedScenesTheyAre)
{
    build({scene(u"INT. KITCHEN - DAY"_qs), scene(u"EXT. YARD - DAY"_qs), scene(u"INT. KITCHEN - DAY"_qs),
           scene(u"INT. KITCHEN - DAY"_qs)});
    QTest::mouseClick(view->expandButton(), Qt::LeftButton);
    const QStringList expected{u"INT. KITCHEN - DAY (1 of 3)"_qs, u"EXT. YARD - DAY"_qs, u"INT. KITCHEN - DAY (2 of 3)"_qs,
                               u"INT. KITCHEN - DAY (3 of 3)"_qs};
    for (int position = 0; position < 4; ++position) {
        SCOPED_TRACE(position);
        BreakdownRowView *row = view->rows().value(position);
        ASSERT_NE(row, nullptr);
        const auto *card = row->findChild<QLabel *>(u"rowHeading"_qs);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->text(), expected[position]) << "the card";
        row->ensureDetails();
        QTest::mouseClick(row->shotsButton(), Qt::LeftButton);
        ASSERT_NE(row->shotEditor(), nullptr);
        const auto *heading = row->shotEditor()->findChild<QLabel *>(u"sceneHeading"_qs);
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), expected[position]);
        row->shotEditor()->close();
    }
}

TEST_F(BreakdownViewTest, SingleSceneScriptStartsWithCollapseAll)
{
    build({scene(u"INT. HALL - DAY"_qs)});
    EXPECT_EQ(view->expandButton()->text(), u"Collapse all"_qs);
}

TEST_F(BreakdownViewTest, ExpandAllUnderAFilterOpensTheHiddenScenesToo)
{
    build(threeScenes());
    QTest::keyClicks(view->filterField(), u"yard"_qs);
    QTest::mouseClick(view->expandButton(), Qt::LeftButton);
    EXPECT_EQ(model.expandedScenes(), (std::set<int>{0, 1, 2}));
    view->filterField()->clear();
    EXPECT_EQ(shownPositions(), (QList<int>{0, 1, 2}));
    for (BreakdownRowView *row : view->rows())
        EXPECT_TRUE(row->isExpanded());
    EXPECT_EQ(view->expandButton()->text(), u"Collapse all"_qs);
    QTest::mouseClick(view->expandButton(), Qt::LeftButton);
    EXPECT_TRUE(model.expandedScenes().empty());
}

TEST_F(BreakdownViewTest, OpenCardsBuildTheirChipsAsTheyComeIntoViewAndFilteringKeepsThem)
{
    std::vector<SceneBreakdown> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(scene(u"INT. ROOM %1 - DAY"_qs.arg(i), {u"MARA"_qs}, {{u"props"_qs, {u"Lamp"_qs}}}));
    build(many);
    view->expandButton()->click();
    const auto built = [&] {
        int count = 0;
        for (BreakdownRowView *row : view->rows())
            count += row->hasDetails() ? 1 : 0;
        return count;
    };
    EXPECT_GT(built(), 0);
    EXPECT_LT(built(), 10) << "only the cards on screen are built";
    // The last card, far below, is not made yet, or made without its chips.
    EXPECT_FALSE(view->rows().contains(59) && view->rows()[59]->hasDetails());

    QScrollArea *scroll = view->findChild<QScrollArea *>();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    ASSERT_TRUE(view->rows().contains(59));
    BreakdownRowView *last = view->rows()[59];
    EXPECT_TRUE(last->hasDetails()) << "scrolling to a card builds it";
    EXPECT_EQ(last->chipGroups().size(), 14);

    // A filter hides cards without building them again; clearing it shows the same cards.
    BreakdownRowView *first = view->rows().first();
    QTest::keyClicks(view->filterField(), u"ROOM 59"_qs);
    EXPECT_EQ(shownPositions(), QList<int>{59});
    view->filterField()->clear();
    EXPECT_EQ(view->rows().first(), first);
    EXPECT_TRUE(view->rows().first()->isExpanded());
}

/// Scenes each with a cast name and a prop of their own, so a card shows whose chips it holds.
std::vector<SceneBreakdown> numberedScenes(int count)
{
    std::vector<SceneBreakdown> scenes;
    for (int i = 0; i < count; ++i)
        scenes.push_back(scene(u"INT. ROOM %1 - DAY"_qs.arg(i), {u"CAST %1"_qs.arg(i)}, {{u"props"_qs, {u"Prop %1"_qs.arg(i)}}}));
    return scenes;
}

class ExpandingBreakdownTest : public BreakdownViewTest
{
protected:
    void SetUp() override
    {
        build(numberedScenes(sceneCount));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        scroll = view->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
    }
    [[nodiscard]] int topInView(const QWidget *row) const { return row->mapTo(scroll->viewport(), QPoint()).y(); }
    [[nodiscard]] bool inSight(const QWidget *row) const
    {
        const int top = topInView(row);
        return row->isVisible() && top < scroll->viewport()->height() && top + row->height() > 0;
    }
    /// The first card reaching into the view.
    [[nodiscard]] BreakdownRowView *topRow() const
    {
        for (BreakdownRowView *row : view->rows()) {
            if (inSight(row))
                return row;
        }
        return nullptr;
    }
    [[nodiscard]] int filledIn() const
    {
        int count = 0;
        for (BreakdownRowView *row : view->rows())
            count += row->hasDetails() ? 1 : 0;
        return count;
    }
    /// Every card in sight is open or closed as asked, an open one filled in with its own scene's
    /// chips; says which is not.
    [[nodiscard]] QString wrongInSight(bool open) const
    {
        int seen = 0;
        for (BreakdownRowView *row : view->rows()) {
            if (!inSight(row))
                continue;
            ++seen;
            const int i = row->index();
            if (row->isExpanded() != open || row->hasDetails() != open)
                return u"card %1 is not %2"_qs.arg(i).arg(open ? u"open and filled in"_qs : u"closed"_qs);
            if (open && (row->chipGroups().value(0)->items() != QStringList{u"CAST %1"_qs.arg(i)}
                         || row->chipGroups().value(2)->items() != QStringList{u"Prop %1"_qs.arg(i)}
                         || row->chipGroups().size() != 14))
                return u"card %1 shows another scene's chips"_qs.arg(i);
        }
        return seen == 0 ? u"no card in sight"_qs : QString();
    }

    /// Waits (generously) for the cards in sight to come open or closed, then says which is not.
    void settlesTo(bool open) const
    {
        (void)QTest::qWaitFor([&] { return wrongInSight(open).isEmpty(); }, 10000);
        EXPECT_EQ(wrongInSight(open), QString());
    }

    static constexpr int sceneCount = 200;
    QScrollArea *scroll = nullptr;
};

// Regression: Expand all in a long script filled in every card that had been made, most of them
// far out of sight, holding the window for the lot; and the scene at the top of the view was
// pushed out of it by the cards above it opening (or pulled back by them closing).
TEST_F(ExpandingBreakdownTest, ExpandAndCollapseAllFillInOnlyWhatIsInSightAndKeepTheSceneInView)
{
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    BreakdownRowView *looked = topRow();
    ASSERT_NE(looked, nullptr);
    const int scene = looked->index();
    const int top = topInView(looked);
    ASSERT_GT(scene, 50);

    view->expandButton()->click();
    EXPECT_LE(filledIn(), 6) << "only the cards in sight (or nearly) are filled in";
    ASSERT_TRUE(view->rows().contains(scene));
    EXPECT_EQ(topInView(view->rows()[scene]), top) << "the scene looked at stays in place";
    settlesTo(true);
    EXPECT_EQ(view->expandButton()->text(), u"Collapse all"_qs);

    // Every card the writer scrolls to comes open and complete, to the end of the list.
    QScrollBar *bar = scroll->verticalScrollBar();
    for (int value = 0; value < bar->maximum(); value = std::min(bar->maximum(), value + bar->pageStep())) {
        bar->setValue(value);
        settlesTo(true);
        if (value == bar->maximum())
            break;
    }
    bar->setValue(bar->maximum());
    settlesTo(true);
    ASSERT_TRUE(view->rows().contains(sceneCount - 1));
    EXPECT_TRUE(inSight(view->rows()[sceneCount - 1]));

    // Back to the middle, then everything closed: the scene being read, whose top lay above
    // the view, comes to the top of it.
    bar->setValue(bar->maximum() / 2);
    looked = topRow();
    ASSERT_NE(looked, nullptr);
    const int closing = looked->index();
    ASSERT_LT(topInView(looked), 0);
    view->expandButton()->click();
    EXPECT_EQ(filledIn(), 0);
    ASSERT_TRUE(view->rows().contains(closing));
    EXPECT_EQ(topInView(view->rows()[closing]), 0);
    settlesTo(false);
    EXPECT_EQ(view->expandButton()->text(), u"Expand all"_qs);
}

TEST_F(ExpandingBreakdownTest, FilterTypedRightAfterExpandAllShowsItsScenesOpenAndComplete)
{
    view->expandButton()->click();
    QTest::keyClicks(view->filterField(), u"room 15"_qs);   // 15 and 150 to 159
    QList<int> expected{15};
    for (int i = 150; i < 160; ++i)
        expected << i;
    for (int shown : shownPositions())
        EXPECT_TRUE(expected.contains(shown)) << shown;
    settlesTo(true);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settlesTo(true);
    EXPECT_TRUE(inSight(view->rows()[159]));

    view->filterField()->clear();
    scroll->verticalScrollBar()->setValue(0);
    EXPECT_EQ(shownPositions().value(0), 0);
    settlesTo(true);
    EXPECT_EQ(view->expandButton()->text(), u"Collapse all"_qs);
}

TEST_F(ExpandingBreakdownTest, QuickExpandAndCollapseSettleOnTheLastClick)
{
    const struct
    {
        const char *name;
        int clicks;
        bool open;
    } cases[] = {
        {"expand then collapse", 2, false},
        {"expand, collapse, expand", 3, true},
        {"four quick clicks", 4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model.setExpandedScenes({});
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 3);
        for (int i = 0; i < c.clicks; ++i)
            view->expandButton()->click();   // no turn of the event loop between the clicks
        EXPECT_EQ(model.expandedScenes().size(), c.open ? size_t(sceneCount) : 0u);
        settlesTo(c.open);
        EXPECT_EQ(view->expandButton()->text(), c.open ? u"Collapse all"_qs : u"Expand all"_qs);
        if (!c.open)
            EXPECT_EQ(filledIn(), 0) << "a closed card keeps no chips";
    }
}

TEST_F(ExpandingBreakdownTest, TheButtonWorksFromTheKeyboardAndKeepsTheFocusAndTheFilter)
{
    QTest::keyClicks(view->filterField(), u"room 1"_qs);
    view->expandButton()->setFocus();
    ASSERT_TRUE(view->expandButton()->hasFocus());
    QTest::keyClick(view->expandButton(), Qt::Key_Space);
    EXPECT_EQ(model.expandedScenes().size(), size_t(sceneCount));
    EXPECT_TRUE(view->expandButton()->hasFocus());
    EXPECT_EQ(view->filterField()->text(), u"room 1"_qs);
    settlesTo(true);
    QTest::keyClick(view->expandButton(), Qt::Key_Space);
    EXPECT_TRUE(model.expandedScenes().empty());
    EXPECT_TRUE(view->expandButton()->hasFocus());
    settlesTo(false);
}

TEST_F(BreakdownViewTest, PositionsBeyondTheListDoNotCountAsOpenScenes)
{
    // Left over from a longer script: three marks, only one of them on a current scene.
    model.setExpandedScenes({0, 5, 7});
    build(threeScenes());
    EXPECT_EQ(view->expandButton()->text(), u"Expand all"_qs);
    QTest::mouseClick(view->expandButton(), Qt::LeftButton);
    EXPECT_EQ(model.expandedScenes(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(view->expandButton()->text(), u"Collapse all"_qs);
}

TEST_F(BreakdownViewTest, HeaderClickTogglesThatSceneInTheModel)
{
    build(threeScenes());
    QTest::mouseClick(view->rows()[2]->header(), Qt::LeftButton);
    EXPECT_EQ(model.expandedScenes(), (std::set<int>{0, 2}));
    EXPECT_TRUE(view->rows()[2]->isExpanded());
}

TEST_F(BreakdownViewTest, CorrectionOfARepeatedHeadingIsKeyedByItsOccurrenceUnderAFilter)
{
    build(threeScenes());
    model.setExpandedScenes({2});
    QTest::keyClicks(view->filterField(), u"anna"_qs);
    ASSERT_EQ(shownPositions(), QList<int>{2});
    QSignalSpy corrections(view.get(), &BreakdownView::listEdited);
    QTest::mouseClick(view->rows()[2]->chipGroups()[0]->removeButtons()[0], Qt::LeftButton);
    ASSERT_EQ(corrections.count(), 1);
    const auto key = corrections.last().at(0).value<SceneKey>();
    EXPECT_EQ(key, (SceneKey{u"INT. HALL - DAY"_qs, std::nullopt, 1}));
    EXPECT_EQ(corrections.last().at(1).toString(), u"cast"_qs);
    EXPECT_EQ(corrections.last().at(2).toStringList(), QStringList{});
}

// Each card shows its own scene's stored correction, keyed by occurrence like the edits.
TEST_F(BreakdownViewTest, EachCardShowsItsOwnScenesCorrection)
{
    build(threeScenes());
    model.setExpandedScenes({0, 2});
    BreakdownOverrides corrections;
    corrections[SceneKey{u"INT. HALL - DAY"_qs, std::nullopt, 1}].removedCast = QStringList{u"ZED"_qs};
    view->setCorrections(corrections);
    EXPECT_EQ(view->rows()[2]->chipGroups()[0]->takenOutItems(), QStringList{u"ZED"_qs});
    EXPECT_TRUE(view->rows()[0]->chipGroups()[0]->takenOutItems().isEmpty());
}

TEST_F(BreakdownViewTest, ExportMenuNamesEachExportInOrder)
{
    build(threeScenes());
    QSignalSpy exports(view.get(), &BreakdownView::exportRequested);
    QStringList texts;
    QList<QAction *> items;
    for (QAction *action : view->exportButton()->menu()->actions()) {
        if (action->isSeparator())
            continue;
        texts << action->text();
        items << action;
    }
    EXPECT_EQ(texts, (QStringList{u"Scene Breakdown Sheet (PDF)\u2026"_qs, u"Department Pull Lists (PDF)\u2026"_qs,
                                  u"Department Pull Lists (CSV)\u2026"_qs, u"Background / Extras Report (PDF)\u2026"_qs,
                                  u"Background Breakdown\u2026"_qs, u"Scene Breakdown (CSV)\u2026"_qs,
                                  u"Shot List (PDF)\u2026"_qs, u"Shot List (CSV)\u2026"_qs}));
    items[6]->trigger();
    items[2]->trigger();
    ASSERT_EQ(exports.count(), 2);
    EXPECT_EQ(exports[0].at(0).value<BreakdownExport>(), BreakdownExport::shotListPDF);
    EXPECT_EQ(exports[1].at(0).value<BreakdownExport>(), BreakdownExport::departmentPullListsCSV);
}

// A rebuild of the caches gives every scene a new id. The rows of scenes that say what they said at
// the same place are kept as they are (open fields, scroll); every other row shows the scene now
// at its place: after scenes are put in, moved or changed, no row shows one scene under the heading
// of another, nor sends its edits to another scene.
TEST_F(BreakdownViewTest, ARebuildKeepsTheRowsOfUnchangedScenesAndEachRowShowsItsOwnScene)
{
    const SceneBreakdown hall = scene(u"INT. HALL - DAY"_qs, {u"MARA"_qs});
    const SceneBreakdown yard = scene(u"EXT. YARD - DAY"_qs, {u"TOM"_qs});
    const SceneBreakdown lamp = scene(u"INT. HALL - DAY"_qs, {u"ANNA"_qs}, {{u"props"_qs, {u"Lamp"_qs}}});
    const SceneBreakdown roof = scene(u"EXT. ROOF - NIGHT"_qs, {u"BEN"_qs, u"TOM"_qs});
    const SceneBreakdown yardWithDog = scene(u"EXT. YARD - DAY"_qs, {u"TOM"_qs}, {{u"animals"_qs, {u"Dog"_qs}}});
    const auto rebuilt = [](std::vector<SceneBreakdown> scenes) {
        for (SceneBreakdown &each : scenes)
            each.id = QUuid::createUuid();
        return scenes;
    };
    const struct
    {
        const char *name;
        std::vector<SceneBreakdown> scenes;
        QList<int> kept;   ///< the positions whose row stays the same widget
        QStringList headings;   ///< as the rows read them
    } steps[] = {
        {"the same scenes under new ids", {hall, yard, lamp}, {0, 1, 2},
         {u"INT. HALL - DAY (1 of 2)"_qs, u"EXT. YARD - DAY"_qs, u"INT. HALL - DAY (2 of 2)"_qs}},
        {"a scene put in first", {roof, hall, yard, lamp}, {},
         {u"EXT. ROOF - NIGHT"_qs, u"INT. HALL - DAY (1 of 2)"_qs, u"EXT. YARD - DAY"_qs, u"INT. HALL - DAY (2 of 2)"_qs}},
        {"one scene's elements changed", {roof, hall, yardWithDog, lamp}, {0, 1, 3},
         {u"EXT. ROOF - NIGHT"_qs, u"INT. HALL - DAY (1 of 2)"_qs, u"EXT. YARD - DAY"_qs, u"INT. HALL - DAY (2 of 2)"_qs}},
        {"the two halls swapped", {roof, lamp, yardWithDog, hall}, {0, 2},
         {u"EXT. ROOF - NIGHT"_qs, u"INT. HALL - DAY (1 of 2)"_qs, u"EXT. YARD - DAY"_qs, u"INT. HALL - DAY (2 of 2)"_qs}},
        {"a third hall put in last", {roof, lamp, yardWithDog, hall, hall}, {0, 2},
         {u"EXT. ROOF - NIGHT"_qs, u"INT. HALL - DAY (1 of 3)"_qs, u"EXT. YARD - DAY"_qs, u"INT. HALL - DAY (2 of 3)"_qs,
          u"INT. HALL - DAY (3 of 3)"_qs}},
        {"the first scene taken out", {lamp, yardWithDog, hall, hall}, {},
         {u"INT. HALL - DAY (1 of 3)"_qs, u"EXT. YARD - DAY"_qs, u"INT. HALL - DAY (2 of 3)"_qs,
          u"INT. HALL - DAY (3 of 3)"_qs}},
    };
    build(rebuilt({hall, yard, lamp}));
    view->resize(900, 5000);   // every open row in sight, so every row is made
    model.setExpandedScenes({0, 1, 2, 3, 4});
    QSignalSpy edits(view.get(), &BreakdownView::listEdited);
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        const QMap<int, BreakdownRowView *> before = view->rows();
        const std::vector<SceneBreakdown> scenes = rebuilt(step.scenes);
        view->setBreakdowns(scenes);
        const QMap<int, BreakdownRowView *> after = view->rows();
        ASSERT_EQ(after.size(), qsizetype(scenes.size()));
        const QList<SceneKey> keys = SceneKey::keysForScenes(scenes);
        for (int position = 0; position < int(scenes.size()); ++position) {
            SCOPED_TRACE(position);
            BreakdownRowView *row = after.value(position);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row == before.value(position), step.kept.contains(position));
            EXPECT_EQ(row->findChild<QLabel *>(u"rowHeading"_qs)->text(), step.headings[position]);
            EXPECT_EQ(row->sceneKey(), keys[position]);
            row->ensureDetails();
            const QList<ChipGroupView *> groups = row->chipGroups();
            ASSERT_FALSE(groups.isEmpty());
            EXPECT_EQ(groups[0]->items(), scenes[size_t(position)].cast);
            // A cast member taken out from the row is taken out of that row's scene.
            edits.clear();
            QTest::mouseClick(groups[0]->removeButtons()[0], Qt::LeftButton);
            ASSERT_EQ(edits.count(), 1);
            EXPECT_EQ(edits.last().at(0).value<SceneKey>(), keys[position]);
        }
    }
}

TEST_F(BreakdownViewTest, LocationsAndBackKeepsFilterAndOpenRows)
{
    build(threeScenes());
    model.setExpandedScenes({1, 2});
    QTest::keyClicks(view->filterField(), u"hall"_qs);
    view->setPane(BreakdownPane::locations);
    ASSERT_NE(view->locationsPane(), nullptr);
    EXPECT_TRUE(view->locationsPane()->isVisible());
    view->setPane(BreakdownPane::scenes);
    EXPECT_EQ(view->filterField()->text(), u"hall"_qs);
    EXPECT_EQ(shownPositions(), (QList<int>{0, 2}));
    EXPECT_FALSE(view->rows()[0]->isExpanded());
    EXPECT_TRUE(view->rows()[2]->isExpanded());

    // A tab built again for the same window starts on the scenes with the list state kept.
    build(threeScenes());
    EXPECT_EQ(view->pane(), BreakdownPane::scenes);
    EXPECT_EQ(view->filterField()->text(), u"hall"_qs);
    EXPECT_EQ(shownPositions(), (QList<int>{0, 2}));
}

} // namespace
} // namespace tolvex
