// A name a reattach gave a scene, taken back out on the Breakdown tab, then a speaker written
// into that scene: the writer's correction is kept as what it changed, so the new speaker reaches
// the Schedule tab, the call sheet and day out of days after a save and reopen, and the name
// taken out reaches none of them.
#include "app/document/document.h"
#include "app/production/breakdown_row_view.h"
#include "app/production/breakdown_view.h"
#include "app/production/chip_group_view.h"
#include "app/production/schedule_view.h"
#include "app/sheets/report_presenter.h"
#include "app/window/actions/schedule_paperwork.h"
#include "app/window/document_window.h"
#include "app/workspace/derived_data.h"
#include "app/kit/menu_commands.h"
#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/scene_key.h"

#include "export_test_support.h"
#include "kept_records_steps.h"
#include "../output/pdf_reading.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

namespace tolvex {
namespace {

const QString hall = QStringLiteral("INT. HALL - NIGHT\n\nANNA\nQuiet.\n\n");
const QString yard = QStringLiteral("EXT. YARD - DAY\n\nANNA\nHi.\n\nCARL\nHello.\n\n");
const QString eve = QStringLiteral("EVE\nRain again.\n\n");
const SceneKey cutKitchen{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, -1};

class CorrectedCastRecords : public testing::SampleWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        TolvexDocument value = TolvexDocument::fromText(QString());
        value.text = hall + yard;
        const QList<SceneKey> keys =
            SceneKey::keysForScenes(BreakdownEngine::build(FountainParser::parseBody(value.text)));
        // What the cut kitchen kept: DOG in its cast.
        BreakdownOverrideData dog;
        dog.cast = QStringList{QStringLiteral("DOG")};
        value.breakdownOverrides.insert(cutKitchen, dog);
        ShootDay night;
        night.label = QStringLiteral("Night");
        night.sceneRefs = {keys[0]};
        ShootDay lot;
        lot.label = QStringLiteral("Lot");
        lot.sceneRefs = {keys[1]};
        value.schedule.days = {night, lot};
        document->setValue(value);
        document->undoStack()->clear();
        window->resize(1366, 768);
        window->ensureDerivedCurrent();
    }

    /// The yard's cast chips on the Breakdown tab, its card opened.
    ChipGroupView *yardCast()
    {
        window->setActiveTab(AppTab::breakdown);
        QApplication::processEvents();
        auto *view = window->findChild<BreakdownView *>(QStringLiteral("breakdownView"));
        if (!view || !view->rows().contains(1))
            return nullptr;
        BreakdownRowView *row = view->rows().value(1);
        if (!row->isExpanded())
            QTest::mouseClick(row->header(), Qt::LeftButton);
        QApplication::processEvents();
        row = view->rows().value(1);
        return row && !row->chipGroups().isEmpty() ? row->chipGroups().first() : nullptr;
    }

    /// The cast of each scene row of the Schedule tab, day by day.
    QStringList scheduledCast()
    {
        window->setActiveTab(AppTab::schedule);
        QApplication::processEvents();
        // Cards the tab rebuilt are gone on the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList cast;
        auto *view = window->findChild<ScheduleView *>(QStringLiteral("scheduleView"));
        if (!view)
            return cast;
        for (QLabel *label : view->findChildren<QLabel *>(QStringLiteral("sceneCast")))
            cast << label->toolTip();
        return cast;
    }
};

// Regression: the click on x beside a reattached name stored the rest of the cast as the writer's
// whole list, and EVE, written into the scene after, reached no paper.
TEST_F(CorrectedCastRecords, ANameTakenBackOutLeavesTheCastFollowingTheScript)
{
    testing::reattachKeptRecords(window, 2);   // of the prompt, then the hall, the yard
    ASSERT_FALSE(HasFatalFailure());
    ChipGroupView *cast = yardCast();
    ASSERT_NE(cast, nullptr);
    ASSERT_EQ(cast->items(), (QStringList{"ANNA", "CARL", "DOG"}));
    EXPECT_EQ(cast->addedMarks(), (QList<bool>{false, false, true})) << "the row shows DOG was added";
    QTest::mouseClick(cast->removeButtons()[2], Qt::LeftButton);
    window->ensureDerivedCurrent();
    EXPECT_TRUE(document->value().breakdownOverrides.isEmpty())
        << "taking the reattached name out leaves nothing to correct";
    EXPECT_EQ(window->derived().breakdownsWithOverrides[1].cast, (QStringList{"ANNA", "CARL"}));

    // ANNA taken out too: a name of the script, which the row keeps in sight to put back.
    cast = yardCast();
    ASSERT_NE(cast, nullptr);
    QTest::mouseClick(cast->removeButtons()[0], Qt::LeftButton);
    window->ensureDerivedCurrent();
    cast = yardCast();
    ASSERT_NE(cast, nullptr);
    EXPECT_EQ(cast->items(), QStringList{QStringLiteral("CARL")});
    EXPECT_EQ(cast->takenOutItems(), QStringList{QStringLiteral("ANNA")});
    ASSERT_EQ(cast->putBackButtons().size(), 1);
    EXPECT_EQ(cast->putBackButtons()[0]->toolTip(), QStringLiteral("Put back ANNA"));
    QTest::mouseClick(cast->putBackButtons()[0], Qt::LeftButton);
    window->ensureDerivedCurrent();
    EXPECT_EQ(window->derived().breakdownsWithOverrides[1].cast, (QStringList{"ANNA", "CARL"}));
    EXPECT_TRUE(document->value().breakdownOverrides.isEmpty());
    document->undoStack()->undo();
    window->ensureDerivedCurrent();
    EXPECT_EQ(window->derived().breakdownsWithOverrides[1].cast, QStringList{QStringLiteral("CARL")})
        << "one Undo takes ANNA out again";

    // EVE is written into the yard, the document saved and opened again.
    window->setActiveTab(AppTab::write);
    window->editor()->setFocus();
    testing::typeAt(window->editor(), (hall + yard).size(), eve);
    ASSERT_EQ(document->value().text, hall + yard + eve);
    saveAndReopen(QStringLiteral("eve.qndl"));
    const TolvexDocument &value = document->value();
    const QList<SceneKey> keys = SceneKey::keysForScenes(window->derived().breakdowns);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(value.breakdownOverrides.value(keys[1]).cast, std::nullopt) << "no whole cast stored";
    EXPECT_EQ(value.breakdownOverrides.value(keys[1]).removedCast, QStringList{QStringLiteral("ANNA")});
    EXPECT_EQ(window->derived().breakdownsWithOverrides[1].cast, (QStringList{"CARL", "EVE"}));

    EXPECT_EQ(scheduledCast(), (QStringList{"ANNA", "CARL, EVE"}));

    const QString printed = printedCallSheets();
    const qsizetype dayTwo = printed.indexOf(QStringLiteral("Day 2"));
    ASSERT_GT(dayTwo, 0) << printed.toStdString();
    const QString lot = printed.mid(dayTwo);
    EXPECT_TRUE(lot.contains(QStringLiteral("EXT. YARD - DAY \u00B7 1/8 \u00B7 CARL, EVE"))) << lot.toStdString();
    EXPECT_FALSE(lot.contains(QStringLiteral("DOG"))) << lot.toStdString();
    EXPECT_FALSE(lot.contains(QStringLiteral("ANNA"))) << lot.toStdString();

    const DODGrid dood = SchedulePaperwork::dayOutOfDays(window->derived(), value);
    QStringList working;
    for (const DODRow &row : dood.rows) {
        if (isWorking(row.status(1)))
            working << row.performerName;
    }
    working.sort();
    EXPECT_EQ(working, (QStringList{"CARL", "EVE"}));
}

} // namespace
} // namespace tolvex
