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
#include "app/write/find_bar.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "app/kit/menu_commands.h"
#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/scene_key.h"

#include "export_test_support.h"
#include "kept_records_steps.h"
#include "../output/pdf_reading.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <optional>
#include <ostream>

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

    /// Who works on each day of the day out of days, day by day.
    QStringList workingByDay()
    {
        const DODGrid dood = SchedulePaperwork::dayOutOfDays(window->derived(), document->value());
        QStringList days;
        for (int day = 0; day < 2; ++day) {
            QStringList working;
            for (const DODRow &row : dood.rows) {
                if (isWorking(row.status(day)))
                    working << row.performerName;
            }
            working.sort();
            days << working.join(u',');
        }
        return days;
    }

    /// Edit > Replace All of `query` by `replacement`; the find bar's note after it.
    QString replaceAll(const QString &query, const QString &replacement)
    {
        window->setActiveTab(AppTab::write);
        FountainTextEditor *editor = window->writeView()->editor();
        editor->openReplaceBar();
        editor->findBar()->field()->setText(query);
        editor->findBar()->replaceField()->setText(replacement);
        QTest::mouseClick(editor->findBar()->replaceAllButton(), Qt::LeftButton);
        window->ensureDerivedCurrent();
        return editor->findBar()->replaceNote()->text();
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

/// A name taken out of the yard, then renamed by Replace All, and what the papers show after a
/// save and reopen.
struct MergeCase
{
    const char *replacement;
    QString note;   ///< the find bar's
    std::optional<QStringList> removedAfter;   ///< none: the yard keeps no correction
    QStringList scheduled;
    QString yardOnTheCallSheet;
    QStringList working;   ///< day by day
};

void PrintTo(const MergeCase &c, std::ostream *out)
{
    *out << c.replacement;
}

class CorrectedCastMerge : public CorrectedCastRecords, public ::testing::WithParamInterface<MergeCase>
{
};

// CARL taken out of the yard, then renamed ANNA, who speaks there: the removal went to ANNA, and
// the Schedule tab, the call sheet and the day out of days left her off a scene she speaks in.
// Renamed CHARLES, a name the yard does not give, the name stays out under its new name.
TEST_P(CorrectedCastMerge, ARemovalRenamedOntoASpeakerOfTheSceneLeavesTheSpeakerOnItsPapers)
{
    const MergeCase &c = GetParam();
    ChipGroupView *cast = yardCast();
    ASSERT_NE(cast, nullptr);
    ASSERT_EQ(cast->items(), (QStringList{"ANNA", "CARL"}));
    QTest::mouseClick(cast->removeButtons()[1], Qt::LeftButton);
    window->ensureDerivedCurrent();
    ASSERT_EQ(window->derived().breakdownsWithOverrides[1].cast, QStringList{QStringLiteral("ANNA")});

    EXPECT_EQ(replaceAll(QStringLiteral("Carl"), QString::fromUtf8(c.replacement)), c.note);
    saveAndReopen(QStringLiteral("merged.qndl"));
    const QList<SceneKey> keys = SceneKey::keysForScenes(window->derived().breakdowns);
    ASSERT_EQ(keys.size(), 2);
    if (c.removedAfter) {
        EXPECT_EQ(document->value().breakdownOverrides.value(keys[1]).removedCast, c.removedAfter);
    } else {
        EXPECT_FALSE(document->value().breakdownOverrides.contains(keys[1])) << "a correction changing nothing";
    }
    EXPECT_EQ(scheduledCast(), c.scheduled);
    const QString printed = printedCallSheets();
    const QString lot = printed.mid(printed.indexOf(QStringLiteral("Day 2")));
    EXPECT_TRUE(lot.contains(c.yardOnTheCallSheet)) << lot.toStdString();
    EXPECT_EQ(workingByDay(), c.working);
}

INSTANTIATE_TEST_SUITE_P(
    Renames, CorrectedCastMerge,
    ::testing::Values(MergeCase{"Anna", QStringLiteral("CARL's removal from 1 scene is dropped: ANNA speaks there"),
                                std::nullopt, {"ANNA", "ANNA"}, QStringLiteral("EXT. YARD - DAY \u00B7 1/8 \u00B7 ANNA"),
                                {"ANNA", "ANNA"}},
                      MergeCase{"Charles", QStringLiteral("CARL's 1 breakdown correction moved to CHARLES"),
                                QStringList{"CHARLES"}, {"ANNA", "ANNA"},
                                QStringLiteral("EXT. YARD - DAY \u00B7 1/8 \u00B7 ANNA"), {"ANNA", "ANNA"}}));

} // namespace
} // namespace tolvex
