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
