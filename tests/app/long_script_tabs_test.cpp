// The Stripboard and Breakdown tabs of a script of thousands of scenes: the strips are measured on
// a pool thread while the tab says it is updating, a measure overtaken by newer inputs is dropped,
// and the breakdown makes only the cards in view, placing them where a full list would.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/background_call.h"
#include "app/kit/measured_elsewhere.h"
#include "app/kit/script_read_pool.h"
#include "app/production/breakdown_row_view.h"
#include "app/production/breakdown_view.h"
#include "app/production/breakdown_view_model.h"
#include "app/window/document_window.h"
#include "app/window/tab_host.h"
#include "app/production/stripboard_view.h"
#include "production/breakdown_engine.h"

#include "app_test_support.h"
#include "open_document_windows.h"
#include "wait_for.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using testing::AppTest;

QString rooms(int scenes)
{
    QString text;
    for (int n = 0; n < scenes; ++n)
        text += QStringLiteral("INT. ROOM %1 - DAY\n\nCARA\nRoom %1.\n\n").arg(n);
    return text;
}

/// Every view measures on a pool thread, as it does for a long script.
class MeasuredElsewhereTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        MeasuredElsewhere::setAlwaysForTests(true);
    }
    void TearDown() override
    {
        testing::deleteOpenDocumentWindows();
        MeasuredElsewhere::setAlwaysForTests(false);
        EXPECT_TRUE(scriptReadPool().waitForDone(60000)) << "a measure never ended";
        AppTest::TearDown();
    }

    DocumentController controller{prompts};
};

TEST_F(MeasuredElsewhereTest, TheStripboardSaysItIsUpdatingUntilItsStripsAreMeasured)
{
    Document *document = controller.newDocument();
    document->setValue(TolvexDocument::fromText(rooms(3)));
    auto *window = new DocumentWindow(document, &controller);
    window->resize(900, 700);
    window->show();
    window->ensureDerivedCurrent();

    window->setActiveTab(AppTab::stripboard);
    TabHost *tabs = window->tabHost();
    EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("updatingTab"));
    EXPECT_FALSE(tabs->currentWidget()->isEnabled());
    EXPECT_TRUE(tabs->isUpdating());
    WAIT_FOR_TRUE(qobject_cast<StripboardView *>(tabs->currentWidget()), 5000);
    EXPECT_FALSE(tabs->isUpdating());
    auto *strips = qobject_cast<StripboardView *>(tabs->currentWidget());
    ASSERT_EQ(strips->shownStrips().size(), 3u);
    EXPECT_EQ(StripboardView::cellTexts(strips->shownStrips()[2])[1], QStringLiteral("INT. ROOM 2 - DAY"));
    EXPECT_EQ(strips->stripList()->model()->rowCount(), 3);

    // Left for Write before its strips are in, the tab shows them when it is shown again.
    window->setActiveTab(AppTab::write);
    window->setActiveTab(AppTab::stripboard);
    window->setActiveTab(AppTab::write);
    QTest::qWait(0);
    EXPECT_EQ(tabs->currentWidget(), tabs->view(AppTab::write));
    window->setActiveTab(AppTab::stripboard);
    WAIT_FOR_TRUE(qobject_cast<StripboardView *>(tabs->currentWidget()), 5000);
}

TEST_F(MeasuredElsewhereTest, TheKeysGoWithTheTabWhileItUpdatesAndStayOutOfItsFilterOnceItsRowsAreIn)
{
    // Regression: the page that says a tab is updating cannot hold the keys, so the script gave
    // them up as it was hidden to the next button of the window, and a Space pressed it.
    Document *document = controller.newDocument();
    document->setValue(TolvexDocument::fromText(rooms(3)));
    auto *window = new DocumentWindow(document, &controller);
    window->resize(900, 700);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    window->ensureDerivedCurrent();
    ASSERT_EQ(QApplication::focusWidget(), window->editor());

    window->setActiveTab(AppTab::stripboard);
    TabHost *tabs = window->tabHost();
    ASSERT_TRUE(tabs->isUpdating());
    const auto withTheTab = [tabs] {
        QWidget *focused = QApplication::focusWidget();
        return focused && tabs->isAncestorOf(focused) && !qobject_cast<QLineEdit *>(focused);
    };
    const auto holder = [] {
        QWidget *focused = QApplication::focusWidget();
        return focused ? focused->metaObject()->className() : "nothing";
    };
    EXPECT_TRUE(withTheTab()) << "while updating the keys are in a " << holder();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tabs->isUpdating(); }, 5000));
    EXPECT_TRUE(withTheTab()) << "once shown the keys are in a " << holder();
}

TEST_F(MeasuredElsewhereTest, AMeasureOvertakenByNewerInputsIsDropped)
{
    const ParsedFountain many = FountainParser::parse(rooms(3000));
    const ParsedFountain two = FountainParser::parse(rooms(2));
    StripboardView view(BreakdownEngine::build(many), many);
    EXPECT_FALSE(view.isReady());
    // The long measure started first, and most likely ends last: its strips must not win.
    view.setInputs(BreakdownEngine::build(two), std::make_shared<const PageEighthsCalculator>(two));
    WAIT_FOR_TRUE(view.isReady(), 30000);
    ASSERT_TRUE(scriptReadPool().waitForDone(60000));
    QCoreApplication::processEvents();
    ASSERT_EQ(view.shownStrips().size(), 2u);
    EXPECT_EQ(view.measured().size(), 2u);
    EXPECT_EQ(view.subtitleText().left(8), QStringLiteral("2 scenes"));
}

std::vector<SceneBreakdown> numberedScenes(int count)
{
    std::vector<SceneBreakdown> scenes(size_t(count), SceneBreakdown{});
    for (int n = 0; n < count; ++n) {
        scenes[size_t(n)].heading = QStringLiteral("INT. ROOM %1 - DAY").arg(n);
        scenes[size_t(n)].cast = {QStringLiteral("CARA")};
    }
    return scenes;
}

class LongBreakdownTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = std::make_unique<BreakdownView>(numberedScenes(scenes), &model, ShotList{}, ParsedFountain{},
                                               ConsolidationData{});
        view->resize(900, 700);
        view->show();
        QCoreApplication::processEvents();
    }
    QScrollBar *scrollBar() const { return view->findChild<QScrollArea *>()->verticalScrollBar(); }
    /// The cards made for the scenes shown lie one under the other, each at its own height.
    void expectStacked() const
    {
        const QMap<int, BreakdownRowView *> rows = view->rows();
        const QList<int> shown = rows.keys();
        for (qsizetype i = 1; i < shown.size(); ++i) {
            if (shown[i] != shown[i - 1] + 1)
                continue;
            const QRect above = rows[shown[i - 1]]->geometry();
            EXPECT_EQ(rows[shown[i]]->geometry().top(), above.bottom() + 1 + 8) << shown[i];
        }
    }

    static constexpr int scenes = 3000;
    BreakdownViewModel model;
    std::unique_ptr<BreakdownView> view;
};

TEST_F(LongBreakdownTest, OnlyTheCardsInViewAreMadeAndTheRestAreMadeAsTheyAreScrolledTo)
{
    EXPECT_LT(view->rows().size(), 60) << "a card was made for every scene";
    EXPECT_TRUE(view->rows().contains(0));
    EXPECT_TRUE(view->rows()[0]->isExpanded());
    EXPECT_TRUE(view->rows()[0]->hasDetails());
    expectStacked();

    scrollBar()->setValue(scrollBar()->maximum());
    ASSERT_TRUE(view->rows().contains(scenes - 1));
    EXPECT_EQ(view->rows()[scenes - 1]->numberText(), QString::number(scenes));
    EXPECT_TRUE(view->rows()[scenes - 1]->isVisible());
    EXPECT_LT(view->rows().size(), 120);
    expectStacked();

    // A card opened far down is filled in, and stays open when scrolled away from and back to.
    QTest::mouseClick(view->rows()[scenes - 1]->header(), Qt::LeftButton);
    EXPECT_TRUE(view->rows()[scenes - 1]->hasDetails());
    scrollBar()->setValue(0);
    scrollBar()->setValue(scrollBar()->maximum());
    EXPECT_TRUE(view->rows()[scenes - 1]->isExpanded());
    expectStacked();
}

TEST_F(LongBreakdownTest, TheFilterShowsTheCardsOfTheScenesItKeepsWhereverTheyLie)
{
    QTest::keyClicks(view->filterField(), QStringLiteral("room 29999"));
    EXPECT_EQ(view->rows().keys(), QList<int>{});
    view->filterField()->clear();
    QTest::keyClicks(view->filterField(), QStringLiteral("room 2999"));
    EXPECT_EQ(view->rows().keys(), QList<int>{scenes - 1});
    EXPECT_TRUE(view->rows()[scenes - 1]->isVisible());
    EXPECT_EQ(view->rows()[scenes - 1]->geometry().top(), 0);

    view->filterField()->clear();
    EXPECT_TRUE(view->rows().contains(0));
    EXPECT_LT(view->rows().size(), 120);
    expectStacked();
}

TEST_F(LongBreakdownTest, ExpandAllFillsInOnlyTheCardsInView)
{
    view->expandButton()->click();
    EXPECT_EQ(view->expandButton()->text(), QStringLiteral("Collapse all"));
    int filled = 0;
    for (BreakdownRowView *row : view->rows())
        filled += row->hasDetails() ? 1 : 0;
    EXPECT_GT(filled, 0);
    EXPECT_LT(filled, 30);
    expectStacked();
    view->expandButton()->click();
    for (BreakdownRowView *row : view->rows())
        EXPECT_FALSE(row->isExpanded());
    expectStacked();
}

} // namespace
} // namespace tolvex
