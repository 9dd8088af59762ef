// The Schedule tab: the default schedule on first showing, the texts of summary, titles and
// numbers, the day and scene menus and what they send up, and the day details sheet's save.
#include "app/production/day_details_sheet.h"
#include "app/production/schedule_day_card.h"
#include "app/production/schedule_view.h"

#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/master_schedule.h"
#include "production/page_eighths.h"
#include "production/schedule_builder.h"
#include "production/scene_key.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "wait_for.h"

#include <functional>
#include <optional>

namespace tolvex {
namespace {

std::vector<SceneBreakdown> breakdownsOf(const QString &script)
{
    return BreakdownEngine::build(FountainParser::parse(script));
}

const QString threeLocations = u"INT. HALL - DAY\n\nOne.\n\n"
                               "EXT. YARD - NIGHT\n\nTwo.\n\n"
                               "INT. HALL - DAY\n\nThree.\n\n"
                               "INT. ATTIC - DAY\n\nFour.\n"_qs;

ShootDay day(const std::optional<QString> &label, const QList<SceneKey> &refs = {})
{
    ShootDay d;
    d.label = label;
    d.sceneRefs = refs;
    return d;
}

SceneKey key(const QString &heading, const std::optional<QString> &number = std::nullopt)
{
    return {heading, number, 0};
}

/// A script of scenes headed as given, the keys `key` makes for them: slots of scenes in it.
std::vector<SceneBreakdown> scenesHeaded(const QStringList &headings)
{
    std::vector<SceneBreakdown> scenes;
    for (const QString &heading : headings) {
        SceneBreakdown scene;
        scene.heading = heading;
        scenes.push_back(scene);
    }
    return scenes;
}

/// The menu as the user sees it on opening it: the tab fills its menus only then.
const QMenu *opened(const QMenu *menu)
{
    emit const_cast<QMenu *>(menu)->aboutToShow();
    return menu;
}

QStringList actionTexts(const QMenu *menu)
{
    opened(menu);
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

QAction *action(const QMenu *menu, const QString &text)
{
    opened(menu);
    for (QAction *candidate : menu->actions()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

QMenu *submenu(const QMenu *menu, const QString &text)
{
    QAction *entry = action(menu, text);
    return entry ? entry->menu() : nullptr;
}

class ScheduleViewTest : public ::testing::Test
{
protected:
    void open(const QList<ShootDay> &days, std::vector<SceneBreakdown> breakdowns)
    {
        view = std::make_unique<ScheduleView>(days, std::move(breakdowns));
        spy();
        view->resize(800, 600);
        view->show();
    }
    void spy()
    {
        writes = std::make_unique<QSignalSpy>(view.get(), &ScheduleView::daysEdited);
        fills = std::make_unique<QSignalSpy>(view.get(), &ScheduleView::daysFilledIn);
    }
    QList<ShootDay> lastWrite() const { return writes->last().at(0).value<QList<ShootDay>>(); }
    QList<ShootDay> lastFill() const { return fills->last().at(0).value<QList<ShootDay>>(); }

    std::unique_ptr<ScheduleView> view;
    std::unique_ptr<QSignalSpy> writes;   ///< the user's edits
    std::unique_ptr<QSignalSpy> fills;    ///< what the tab worked out on its own
};

TEST_F(ScheduleViewTest, NoScenesNoDaysShowsTheEmptyStateAndWritesNothing)
{
    open({}, {});
    EXPECT_EQ(view->summaryLabel()->text(), u"No scenes in script"_qs);
    EXPECT_EQ(view->emptyStateTexts().value(0), u"No scenes yet"_qs);
    EXPECT_FALSE(view->addMissingButton()->isVisible());
    EXPECT_FALSE(view->exportButton()->isEnabled());
    EXPECT_EQ(writes->count(), 0);
}

// The default schedule is filled in, not edited: the user did nothing yet.
TEST_F(ScheduleViewTest, FirstShowingFillsInTheDefaultSchedule)
{
    view = std::make_unique<ScheduleView>(QList<ShootDay>{}, breakdownsOf(threeLocations));
    spy();
    EXPECT_EQ(view->summaryLabel()->text(), u"Schedule will be generated"_qs);
    EXPECT_EQ(view->emptyStateTexts().value(0), u"Generating default schedule\u2026"_qs);
    view->show();
    EXPECT_EQ(writes->count(), 0);
    ASSERT_EQ(fills->count(), 1);
    const QList<ShootDay> days = lastFill();
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(days[0].sceneRefs.size(), 2);
    EXPECT_EQ(view->summaryLabel()->text(), u"3 days \u00B7 4 scenes"_qs);
    EXPECT_TRUE(view->exportButton()->isEnabled());
}

/// How the schedule came to have no days while the tab was shown, a script of scenes behind it.
struct Emptying
{
    const char *name;
    QList<ShootDay> days;
    std::vector<SceneBreakdown> scenes;
    /// Empties the schedule of the view shown.
    std::function<void(ScheduleView &)> empty;
    /// What the writer's own gesture wrote, when it was theirs.
    std::optional<QList<ShootDay>> written;
};

// The tab was left on "Generating default schedule…" until the next visit made the default. An
// empty schedule holds nothing of the writer's, so the tab makes at once what that visit would,
// filled in as its first showing fills it, never as the writer's step: the step that emptied it
// stays the one an Undo takes back.
TEST_F(ScheduleViewTest, AScheduleEmptiedWhileShownIsMadeAgainAsTheTabsShowingMakesIt)
{
    const SceneKey cut = key(u"INT. CELLAR - NIGHT"_qs);
    const std::vector<Emptying> emptyings = {
        {"its days taken away (an Undo, another window)", ScheduleBuilder::build(breakdownsOf(threeLocations)),
         breakdownsOf(threeLocations), [](ScheduleView &view) { view.setDays({}); }, std::nullopt},
        {"the writer takes off its last slot, of a scene cut from the script", {day(u"Cellar"_qs, {cut})},
         breakdownsOf(threeLocations),
         [](ScheduleView &view) {
             QAction *remove = action(view.sceneMenu(0, 0), u"Remove from Schedule"_qs);
             ASSERT_NE(remove, nullptr);
             remove->trigger();
         },
         QList<ShootDay>{}},
        {"scenes written into a script that had none", {}, {},
         [&](ScheduleView &view) { view.setBreakdowns(breakdownsOf(threeLocations)); }, std::nullopt},
    };
    for (const Emptying &emptying : emptyings) {
        SCOPED_TRACE(emptying.name);
        open(emptying.days, emptying.scenes);
        const int before = fills->count();
        emptying.empty(*view);
        ASSERT_FALSE(HasFatalFailure());

        WAIT_FOR_EQ(fills->count(), before + 1, 10000);
        const QList<ShootDay> made = ScheduleBuilder::build(breakdownsOf(threeLocations));
        ASSERT_EQ(lastFill().size(), made.size());
        for (qsizetype index = 0; index < made.size(); ++index) {
            EXPECT_EQ(lastFill()[index].label, made[index].label);
            EXPECT_EQ(lastFill()[index].sceneRefs, made[index].sceneRefs);
        }
        EXPECT_EQ(view->days(), lastFill());
        EXPECT_TRUE(view->emptyStateTexts().isEmpty()) << view->emptyStateTexts().join(u" | "_qs).toStdString();
        EXPECT_EQ(view->summaryLabel()->text(), u"3 days \u00B7 4 scenes"_qs);
        ASSERT_EQ(writes->count(), emptying.written ? 1 : 0);
        if (emptying.written)
            EXPECT_EQ(lastWrite(), *emptying.written);
    }
}

TEST_F(ScheduleViewTest, NewSceneStaysOffTheScheduleUntilAdded)
{
    const auto breakdowns = breakdownsOf(threeLocations);
    open(ScheduleBuilder::build(breakdowns), breakdowns);
    EXPECT_FALSE(view->addMissingButton()->isVisible());
    view->setBreakdowns(breakdownsOf(threeLocations + u"\nEXT. ROAD - DAY\n\nFive.\n"_qs));
    EXPECT_TRUE(view->addMissingButton()->isVisible());
    QTest::mouseClick(view->addMissingButton(), Qt::LeftButton);
    const QList<ShootDay> days = lastWrite();
    ASSERT_TRUE(days.last().isUnscheduledBucket());
    EXPECT_EQ(days.last().sceneRefs, QList<SceneKey>{key(u"EXT. ROAD - DAY"_qs)});
    EXPECT_FALSE(view->addMissingButton()->isVisible());
}

TEST_F(ScheduleViewTest, NumberedSceneFollowsAnEditedHeading)
{
    const QList<ShootDay> days{day(u"Hall"_qs, {key(u"INT. HALL - DAY"_qs, u"1"_qs)})};
    open(days, breakdownsOf(u"INT. HALL - DAY #1#\n\nOne.\n"_qs));
    const int before = fills->count();
    view->setBreakdowns(breakdownsOf(u"INT. GRAND HALL - DAY #1#\n\nOne.\n"_qs));
    ASSERT_EQ(fills->count(), before + 1);
    EXPECT_EQ(lastFill()[0].sceneRefs[0].heading, u"INT. GRAND HALL - DAY"_qs);
}

// A slot whose scene was cut from the script stays on its day, struck through; counted as a
// scene it made "2 scenes" of a day whose call sheet says 1.
TEST_F(ScheduleViewTest, CardsShowBadgesTitlesAndCountsOfScenesInTheScript)
{
    const QList<ShootDay> days{day(u"  Hall  "_qs, {key(u"INT. HALL - DAY"_qs), key(u"INT. CUT - DAY"_qs)}),
                               day(std::nullopt),
                               day(u"Unscheduled"_qs, {key(u"EXT. A - DAY"_qs), key(u"EXT. B - DAY"_qs)})};
    open(days, breakdownsOf(u"INT. HALL - DAY\n\nOne.\n\nEXT. A - DAY\n\nTwo.\n\nEXT. B - DAY\n\nThree.\n"_qs));
    EXPECT_EQ(view->cardHeaderTexts(0), (QStringList{u"Day 1"_qs, u"Hall"_qs, u"1 scene"_qs}));
    EXPECT_EQ(view->cardHeaderTexts(1), (QStringList{u"Day 2"_qs, u"Day 2"_qs, u"0 scenes"_qs}));
    EXPECT_EQ(view->cardHeaderTexts(2), (QStringList{u"\u2014"_qs, u"Unscheduled"_qs, u"2 scenes"_qs}));
    EXPECT_EQ(view->dayMenu(2), nullptr);
    EXPECT_EQ(view->summaryLabel()->text(), u"2 days \u00B7 3 scenes"_qs)
        << "the Unscheduled bucket is no day, the cut scene's slot no scene";
}

// A slot marked "Not in script" could be moved from day to day but never taken off.
TEST_F(ScheduleViewTest, ASlotWhoseSceneWasCutCanBeRemoved)
{
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdownsOf(threeLocations));
    const SceneKey cut = key(u"INT. CELLAR - NIGHT"_qs);
    open({day(u"Hall"_qs, {keys[0], cut, keys[2]}), day(u"Yard"_qs, {keys[1], keys[3]})}, breakdownsOf(threeLocations));
    ASSERT_NE(view->sceneMenu(0, 1), nullptr);
    EXPECT_EQ(action(view->sceneMenu(0, 0), u"Remove from Schedule"_qs), nullptr)
        << "a scene of the script is moved, not removed";
    QAction *remove = action(view->sceneMenu(0, 1), u"Remove from Schedule"_qs);
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    ASSERT_GE(writes->count(), 1);
    EXPECT_EQ(lastWrite()[0].sceneRefs, (QList<SceneKey>{keys[0], keys[2]}));
    EXPECT_EQ(lastWrite()[1].sceneRefs, (QList<SceneKey>{keys[1], keys[3]}));
}

// The day and scene menus' buttons drew the style's menu arrow over their dots.
TEST_F(ScheduleViewTest, MenuButtonsShowOnlyTheirDots)
{
    open({day(u"Hall"_qs, {key(u"INT. HALL - DAY"_qs)})}, {});
    int checked = 0;
    for (QToolButton *button : view->findChildren<QToolButton *>()) {
        if (button->accessibleName() != u"Day actions"_qs && button->accessibleName() != u"Scene actions"_qs)
            continue;
        ++checked;
        SCOPED_TRACE(button->accessibleName().toStdString());
        EXPECT_TRUE(button->text().isEmpty());
        ASSERT_FALSE(button->icon().isNull());
        const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage blank = [&] {
            QImage image(shown.size(), QImage::Format_ARGB32);
            image.fill(button->palette().color(button->backgroundRole()));
            return image;
        }();
        // The dots lie in a thin band across the middle; anything above or below it is not theirs.
        const int middle = shown.height() / 2;
        const int band = int(4 * shown.devicePixelRatio());
        int strays = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (std::abs(y - middle) <= band)
                    continue;
                const QColor pixel = shown.pixelColor(x, y);
                const QColor ground = blank.pixelColor(x, y);
                if (std::abs(pixel.lightness() - ground.lightness()) > 40)
                    ++strays;
            }
        }
        EXPECT_EQ(strays, 0) << "something is drawn beside the dots";
    }
    EXPECT_EQ(checked, 2);
}

struct SummaryCase
{
    const char *name;
    QList<ShootDay> days;
    bool hasScenes;
    QString expected;
};

class ScheduleSummaryTest : public ::testing::TestWithParam<SummaryCase>
{
};

TEST_P(ScheduleSummaryTest, ComposesCountsWithTheirNouns)
{
    EXPECT_EQ(ScheduleView::summaryLine(GetParam().days, GetParam().hasScenes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleSummaryTest,
    ::testing::Values(
        SummaryCase{"NoDaysWithScenes", {}, true, u"Schedule will be generated"_qs},
        SummaryCase{"NoDaysNoScenes", {}, false, u"No scenes in script"_qs},
        SummaryCase{"OneDayOneScene", {day(u"A"_qs, {key(u"X"_qs)})}, true, u"1 day \u00B7 1 scene"_qs},
        SummaryCase{"TheUnscheduledBucketIsNoDay",
                    {day(u"A"_qs), day(u"B"_qs), day(u"Unscheduled"_qs, {key(u"X"_qs)})},
                    true,
                    u"2 days \u00B7 1 scene"_qs},
        SummaryCase{"OnlyTheBucket", {day(u"Unscheduled"_qs, {key(u"X"_qs), key(u"Y"_qs)})}, true,
                    u"0 days \u00B7 2 scenes"_qs},
        SummaryCase{"SceneOnTwoDaysCountsTwice",
                    {day(u"A"_qs, {key(u"X"_qs)}), day(u"B"_qs, {key(u"X"_qs)})},
                    true,
                    u"2 days \u00B7 2 scenes"_qs}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ScheduleTextsTest, SceneNumbersAndDayTitles)
{
    EXPECT_EQ(ScheduleView::sceneNumberLabel(key(u"H"_qs), 2), u".2"_qs);
    EXPECT_EQ(ScheduleView::sceneNumberLabel(key(u"H"_qs, u""_qs), 3), u".3"_qs);
    EXPECT_EQ(ScheduleView::sceneNumberLabel(key(u"H"_qs, u"12A"_qs), 1), u"12A"_qs);
    EXPECT_EQ(ScheduleView::dayTitle(day(u" \n "_qs), 4), u"Day 4"_qs);
    EXPECT_EQ(ScheduleView::dayTitle(day(u"unscheduled"_qs), 4), u"unscheduled"_qs);
}

TEST(ScheduleTextsTest, MenuTargetsSkipThisDayAndTheBucket)
{
    const QList<ShootDay> days{day(u"Hall"_qs), day(std::nullopt), day(u"Unscheduled"_qs), day(u" Attic "_qs)};
    const QList<ScheduleMenuTarget> targets = ScheduleView::menuTargets(days, days[0].id);
    ASSERT_EQ(targets.size(), 2);
    EXPECT_EQ(targets[0], (ScheduleMenuTarget{days[1].id, u"Day 2"_qs}));
    // The Unscheduled day is not counted: the Attic is the third shooting day, as on paper.
    EXPECT_EQ(targets[1], (ScheduleMenuTarget{days[3].id, u"Day 3 \u2014 Attic"_qs}));
    EXPECT_TRUE(ScheduleView::canMoveLater(days, 0));
    EXPECT_FALSE(ScheduleView::canMoveLater(days, 1));   // the bucket follows
    EXPECT_FALSE(ScheduleView::canMoveLater(days, 3));
}

TEST_F(ScheduleViewTest, MenusOfASingleOrdinaryDayOfferNoOtherDay)
{
    open({day(u"Hall"_qs, {key(u"A"_qs), key(u"B"_qs)}), day(u"Unscheduled"_qs, {key(u"C"_qs)})},
         scenesHeaded({u"A"_qs, u"B"_qs, u"C"_qs}));
    QMenu *merge = submenu(view->dayMenu(0), u"Merge into\u2026"_qs);
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(actionTexts(merge), QStringList{u"No other days to merge into"_qs});
    EXPECT_FALSE(merge->actions()[0]->isEnabled());
    EXPECT_FALSE(action(view->dayMenu(0), u"Move earlier"_qs)->isEnabled());
    EXPECT_FALSE(action(view->dayMenu(0), u"Move later"_qs)->isEnabled());

    EXPECT_EQ(actionTexts(submenu(view->sceneMenu(0, 0), u"Move to"_qs)),
              (QStringList{u"Unscheduled"_qs, u"New day after this one"_qs}));
    EXPECT_EQ(actionTexts(view->sceneMenu(0, 0)), QStringList{u"Move to"_qs});
    EXPECT_EQ(actionTexts(view->sceneMenu(0, 1)), (QStringList{u"Move to"_qs, u"Split day at this scene"_qs}));
    // In the bucket: neither "Unscheduled" nor a split.
    EXPECT_EQ(actionTexts(submenu(view->sceneMenu(1, 0), u"Move to"_qs)),
              (QStringList{u"Day 1 \u2014 Hall"_qs, u"New day after this one"_qs}));
    EXPECT_EQ(actionTexts(view->sceneMenu(1, 0)), QStringList{u"Move to"_qs});
}

TEST_F(ScheduleViewTest, MovingTheOnlySceneAwayRemovesItsDay)
{
    const QList<ShootDay> days{day(u"Hall"_qs, {key(u"A"_qs)}), day(u"Yard"_qs, {key(u"B"_qs)})};
    open(days, {});
    action(submenu(view->sceneMenu(0, 0), u"Move to"_qs), u"Day 2 \u2014 Yard"_qs)->trigger();
    const QList<ShootDay> after = lastWrite();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].sceneRefs, (QList<SceneKey>{key(u"B"_qs), key(u"A"_qs)}));
    EXPECT_EQ(view->cardHeaderTexts(0).value(0), u"Day 1"_qs);
}

TEST_F(ScheduleViewTest, SplitAndMergeWriteTheEditorsResult)
{
    const QList<ShootDay> days{day(u"Hall"_qs, {key(u"A"_qs), key(u"B"_qs), key(u"C"_qs)})};
    open(days, {});
    action(view->sceneMenu(0, 1), u"Split day at this scene"_qs)->trigger();
    QList<ShootDay> after = lastWrite();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[1].sceneRefs, (QList<SceneKey>{key(u"B"_qs), key(u"C"_qs)}));
    EXPECT_FALSE(after[1].label);

    action(submenu(view->dayMenu(1), u"Merge into\u2026"_qs), u"Day 1 \u2014 Hall"_qs)->trigger();
    after = lastWrite();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].sceneRefs, days[0].sceneRefs);
}

TEST_F(ScheduleViewTest, MoveEarlierSwapsWithTheDayBefore)
{
    const QList<ShootDay> days{day(u"Hall"_qs, {key(u"A"_qs)}), day(u"Yard"_qs, {key(u"B"_qs)})};
    open(days, {});
    const int before = writes->count();
    action(view->dayMenu(1), u"Move earlier"_qs)->trigger();
    ASSERT_EQ(writes->count(), before + 1);
    EXPECT_EQ(lastWrite()[0].label, u"Yard"_qs);
    EXPECT_EQ(view->cardHeaderTexts(0).value(1), u"Yard"_qs);
}

TEST_F(ScheduleViewTest, DayDetailsOpenOnTheStoredValuesWithTheLabelFocused)
{
    ShootDay unlabelled = day(std::nullopt, {key(u"A"_qs)});
    unlabelled.date = u"Mon, Jun 23"_qs;
    open({unlabelled}, {});
    action(view->dayMenu(0), u"Day details\u2026"_qs)->trigger();
    DayDetailsSheet *sheet = view->dayDetailsSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->labelField->text().isEmpty());
    EXPECT_EQ(sheet->dateField->text(), u"Mon, Jun 23"_qs);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet, 30000));
    QTest::keyClicks(QApplication::focusWidget(), u"Scout"_qs);
    EXPECT_EQ(sheet->labelField->text(), u"Scout"_qs);
    QTest::mouseClick(sheet->saveButton, Qt::LeftButton);
    EXPECT_EQ(lastWrite()[0].label, u"Scout"_qs);
    EXPECT_EQ(lastWrite()[0].date, u"Mon, Jun 23"_qs);
    EXPECT_TRUE(view->dayDetailsSheet() == nullptr || !view->dayDetailsSheet()->isVisible());
}

TEST_F(ScheduleViewTest, EscapeInDayDetailsWritesNothing)
{
    open({day(u"Hall"_qs, {key(u"A"_qs)})}, {});
    const int before = writes->count();
    view->openDayDetails(view->days()[0].id);
    DayDetailsSheet *sheet = view->dayDetailsSheet();
    sheet->labelField->setText(u"Changed"_qs);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(writes->count(), before);
    EXPECT_FALSE(sheet->isVisible());
}

struct DetailsCase
{
    const char *name;
    std::optional<QString> storedLabel;
    QString label;
    QString date;
    QString notes;
    std::optional<QString> expectedLabel;
    std::optional<QString> expectedDate;
    std::optional<QString> expectedNotes;
};

class DayDetailsSaveTest : public ::testing::TestWithParam<DetailsCase>
{
};

TEST_P(DayDetailsSaveTest, SaveTrimsAllButNotesAndDropsEmptyValues)
{
    const DetailsCase &c = GetParam();
    ShootDay stored = day(c.storedLabel, {key(u"A"_qs)});
    stored.date = u"old date"_qs;
    stored.notes = u"old notes"_qs;
    DayDetailsSheet sheet(stored.label.value_or(QString()), *stored.date, QString(), QString(), *stored.notes);
    QList<ShootDay> saved;
    QObject::connect(&sheet, &DayDetailsSheet::saveRequested,
                     [&](const std::optional<QString> &label, const QString &date, const QString &callTime,
                         const QString &address, const QString &notes) {
                         saved = ScheduleView::applyDayDetails({stored}, stored.id, label, date, callTime, address,
                                                               notes);
                     });
    sheet.labelField->setText(c.label);
    sheet.dateField->setText(c.date);
    sheet.notesField->setPlainText(c.notes);
    sheet.saveFields();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].label, c.expectedLabel);
    EXPECT_EQ(saved[0].date, c.expectedDate);
    EXPECT_EQ(saved[0].notes, c.expectedNotes);
    EXPECT_FALSE(saved[0].callTime);
    EXPECT_EQ(saved[0].sceneRefs, stored.sceneRefs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DayDetailsSaveTest,
    ::testing::Values(
        DetailsCase{"BlankLabelIsNone", u"Hall"_qs, u"  \n "_qs, u"Mon"_qs, u"n"_qs, std::nullopt, u"Mon"_qs, u"n"_qs},
        DetailsCase{"LabelAndDateTrimmed", std::nullopt, u"  Hall "_qs, u" Tue  "_qs, u"n"_qs, u"Hall"_qs, u"Tue"_qs,
                    u"n"_qs},
        DetailsCase{"ClearedDateIsAbsent", u"Hall"_qs, u"Hall"_qs, u""_qs, u"n"_qs, u"Hall"_qs, std::nullopt, u"n"_qs},
        DetailsCase{"NotesKeepBlankLines", u"Hall"_qs, u"Hall"_qs, u"Mon"_qs, u"\nBring rain gear\n\n"_qs, u"Hall"_qs,
                    u"Mon"_qs, u"\nBring rain gear\n\n"_qs},
        DetailsCase{"NotesOfSpacesStay", u"Hall"_qs, u"Hall"_qs, u"Mon"_qs, u"   "_qs, u"Hall"_qs, u"Mon"_qs,
                    u"   "_qs},
        DetailsCase{"EmptyNotesAbsent", u"Hall"_qs, u"Hall"_qs, u"Mon"_qs, u""_qs, u"Hall"_qs, u"Mon"_qs, std::nullopt},
        DetailsCase{"BucketKeepsItsLabel", u"Unscheduled"_qs, u"Day off"_qs, u"Mon"_qs, u""_qs, u"Unscheduled"_qs,
                    u"Mon"_qs, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScheduleViewTest, DaysAreNumberedAsThePaperworkNumbersThem)
{
    // The bucket can stand between shooting days once a scene went from it to a new day.
    open({day(u"Hall"_qs, {key(u"A"_qs)}), day(u"Unscheduled"_qs, {key(u"B"_qs)}), day(std::nullopt, {key(u"C"_qs)})},
         scenesHeaded({u"A"_qs, u"B"_qs, u"C"_qs}));
    EXPECT_EQ(view->cardHeaderTexts(0).value(0), u"Day 1"_qs);
    EXPECT_EQ(view->cardHeaderTexts(1).value(0), u"\u2014"_qs);
    EXPECT_EQ(view->cardHeaderTexts(2), (QStringList{u"Day 2"_qs, u"Day 2"_qs, u"1 scene"_qs}));
    const QList<int> numbers{ScheduleView::shootingDayNumber(view->days(), 0), ScheduleView::shootingDayNumber(view->days(), 2)};
    EXPECT_EQ(numbers, (QList<int>{1, 2}));
}

TEST_F(ScheduleViewTest, ANewDayIsNotOfferedForADaysOnlySceneSoItsDetailsStay)
{
    ShootDay detailed = day(u"Hall"_qs, {key(u"A"_qs)});
    detailed.date = u"Mon"_qs;
    detailed.callTime = u"7:00"_qs;
    detailed.notes = u"Rain cover"_qs;
    open({detailed, day(u"Yard"_qs, {key(u"B"_qs), key(u"C"_qs)}), day(u"Unscheduled"_qs, {key(u"D"_qs)})}, {});
    QAction *only = action(submenu(view->sceneMenu(0, 0), u"Move to"_qs), u"New day after this one"_qs);
    ASSERT_NE(only, nullptr);
    EXPECT_FALSE(only->isEnabled());
    const int before = writes->count();
    only->trigger();
    EXPECT_EQ(writes->count(), before);
    EXPECT_EQ(view->days()[0], detailed);
    EXPECT_TRUE(action(submenu(view->sceneMenu(1, 0), u"Move to"_qs), u"New day after this one"_qs)->isEnabled());
    EXPECT_TRUE(action(submenu(view->sceneMenu(2, 0), u"Move to"_qs), u"New day after this one"_qs)->isEnabled())
        << "the bucket's last scene may go to a day of its own";
}

TEST_F(ScheduleViewTest, AShootingDayCannotBeNamedUnscheduled)
{
    open({day(u"Hall"_qs, {key(u"A"_qs)})}, {});
    const int before = writes->count();
    view->openDayDetails(view->days()[0].id);
    DayDetailsSheet *sheet = view->dayDetailsSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->labelField->setText(u" Unscheduled "_qs);
    sheet->saveFields();
    EXPECT_EQ(writes->count(), before);
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays open to take another name";
    auto *note = sheet->findChild<QLabel *>(u"reservedLabelNote"_qs);
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isHidden());
    sheet->labelField->setText(u"Unscheduled pickups"_qs);
    sheet->saveFields();
    EXPECT_EQ(lastWrite()[0].label, u"Unscheduled pickups"_qs);
}

TEST(DayDetailsMissingDayTest, SaveForAGoneDayChangesNothing)
{
    const QList<ShootDay> days{day(u"Hall"_qs)};
    EXPECT_EQ(ScheduleView::applyDayDetails(days, QUuid::createUuid(), u"X"_qs, u"Mon"_qs, {}, {}, {}), days);
}

} // namespace
} // namespace tolvex

namespace tolvex {
namespace {

// Every scene row used to build its whole "Move to" menu of every day up front: on a feature
// schedule thousands of actions before the tab could show.
TEST_F(ScheduleViewTest, MenusAreFilledWhenOpened)
{
    open({day(u"Hall"_qs, {key(u"A"_qs), key(u"B"_qs)}), day(u"Yard"_qs, {key(u"C"_qs)})},
         scenesHeaded({u"A"_qs, u"B"_qs, u"C"_qs}));
    EXPECT_TRUE(view->sceneMenu(0, 0)->actions().isEmpty());
    EXPECT_TRUE(view->sceneMenu(1, 0)->actions().isEmpty());
    EXPECT_TRUE(view->dayMenu(0)->actions().isEmpty());
    EXPECT_EQ(actionTexts(submenu(view->sceneMenu(1, 0), u"Move to"_qs)),
              (QStringList{u"Day 1 \u2014 Hall"_qs, u"Unscheduled"_qs, u"New day after this one"_qs}));
    // Opened again, the menu is built anew, not added to.
    EXPECT_EQ(actionTexts(view->sceneMenu(1, 0)), QStringList{u"Move to"_qs});
    EXPECT_EQ(actionTexts(view->sceneMenu(1, 0)), QStringList{u"Move to"_qs});
}

// "&" in a day's name marked the next letter as a keyboard shortcut and disappeared
// ("Patio _Pool").
TEST_F(ScheduleViewTest, AmpersandInADayNameIsShownAsWritten)
{
    open({day(u"Kitchen"_qs, {key(u"A"_qs)}), day(u"Patio & Pool"_qs, {key(u"B"_qs)})}, {});
    for (const QMenu *menu : {submenu(view->sceneMenu(0, 0), u"Move to"_qs),
                              submenu(view->dayMenu(0), u"Merge into\u2026"_qs)}) {
        ASSERT_NE(menu, nullptr);
        QAction *target = opened(menu)->actions().value(0);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->text(), u"Day 2 \u2014 Patio && Pool"_qs);
        EXPECT_TRUE(QKeySequence::mnemonic(target->text()).isEmpty());
        target->trigger();
        EXPECT_EQ(lastWrite().size(), 1);
    }
}

// A first assistant director balances days by their pages and cast: each row shows the scene's
// length and cast, each card the day's totals.
TEST_F(ScheduleViewTest, RowsShowLengthAndCastAndCardsTheDaysTotals)
{
    const QString text = u"INT. HALL - DAY\n\nANNA\nOne.\n\nBOB\nTwo.\n\n"
                         "EXT. YARD - NIGHT\n\nANNA\nThree.\n\n"
                         "INT. HALL - DAY\n\nCLEO\nFour.\n"_qs;
    const ParsedFountain parsed = FountainParser::parse(text);
    std::vector<SceneBreakdown> scenes = BreakdownEngine::build(parsed);
    const QList<SceneKey> keys = SceneKey::keysForScenes(scenes);
    ASSERT_EQ(keys.size(), 3);
    const PageEighthsCalculator lengths(parsed);
    open({day(u"Hall"_qs, {keys[0], keys[2]}), day(u"Yard"_qs, {keys[1]})}, scenes);
    view->setParsed(parsed);

    const auto rowTexts = [this](int dayIndex, const QString &name) {
        QStringList texts;
        const QList<QLabel *> labels = view->findChildren<QLabel *>(name);
        for (QLabel *label : labels) {
            if (label->parentWidget()->parentWidget() == view->dayMenu(dayIndex)->parentWidget())
                texts << (label->toolTip().isEmpty() ? label->text() : label->toolTip());
        }
        return texts;
    };
    // The two visits to the hall are two scenes, each with its own length and cast.
    EXPECT_EQ(rowTexts(0, u"sceneEighths"_qs),
              (QStringList{PageEighthsCalculator::displayString(*lengths.eighthsFor(keys[0])),
                           PageEighthsCalculator::displayString(*lengths.eighthsFor(keys[2]))}));
    EXPECT_EQ(rowTexts(0, u"sceneCast"_qs), (QStringList{u"ANNA, BOB"_qs, u"CLEO"_qs}));
    const int hallEighths = *lengths.eighthsFor(keys[0]) + *lengths.eighthsFor(keys[2]);
    EXPECT_EQ(view->cardTotalsText(0), PageEighthsCalculator::displayString(hallEighths) + u" pages \u00B7 3 cast"_qs);
    EXPECT_EQ(view->cardTotalsText(1),
              PageEighthsCalculator::displayString(*lengths.eighthsFor(keys[1])) + u" pages \u00B7 1 cast"_qs);
}

// Scenes that repeat a heading read the same on the tab as on paper only when told apart;
// a slot whose scene has left the script must not pass for one that will be shot.
TEST_F(ScheduleViewTest, RowsTellRepeatedHeadingsApartAndMarkScenesGone)
{
    const QString text = u"INT. HALL - DAY\n\nOne.\n\nEXT. YARD - NIGHT\n\nTwo.\n\n"
                         "INT. HALL - DAY\n\nThree.\n\nINT. HALL - DAY\n\nFour.\n"_qs;
    std::vector<SceneBreakdown> scenes = breakdownsOf(text);
    const QList<SceneKey> keys = SceneKey::keysForScenes(scenes);
    ASSERT_EQ(keys.size(), 4);
    const SceneKey gone{u"INT. CELLAR - NIGHT"_qs, std::nullopt, 0};
    open({day(u"Hall"_qs, {keys[0], keys[2], keys[3]}), day(u"Yard"_qs, {keys[1], gone})}, scenes);

    EXPECT_EQ(view->sceneHeadingTexts(0),
              (QStringList{u"INT. HALL - DAY (1 of 3)"_qs, u"INT. HALL - DAY (2 of 3)"_qs, u"INT. HALL - DAY (3 of 3)"_qs}));
    // The master schedule, which the call sheets print, reads the same.
    MasterScheduleScene printed;
    printed.heading = keys[2].heading;
    printed.sceneRef = keys[2];
    printed.sameHeadingCount = 3;
    EXPECT_EQ(view->sceneHeadingTexts(0)[1], printed.distinctHeading());
    EXPECT_EQ(view->sceneHeadingTexts(1), (QStringList{u"EXT. YARD - NIGHT"_qs, u"INT. CELLAR - NIGHT"_qs}));

    const QList<QLabel *> marks = view->findChildren<QLabel *>(u"sceneGone"_qs);
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0]->text(), u"Not in script"_qs);
    EXPECT_TRUE(marks[0]->isVisible());
    EXPECT_FALSE(view->isInScript(gone));
    EXPECT_TRUE(view->isInScript(keys[3]));
    EXPECT_EQ(marks[0]->parentWidget()->parentWidget(), view->dayMenu(1)->parentWidget()) << "on the Yard card";

    // Deleting a repeated scene leaves its slot marked and the others numbered anew.
    view->setBreakdowns(breakdownsOf(u"INT. HALL - DAY\n\nOne.\n\nEXT. YARD - NIGHT\n\nTwo.\n\n"
                                     "INT. HALL - DAY\n\nThree.\n"_qs));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the cards it replaced
    EXPECT_EQ(view->sceneHeadingTexts(0),
              (QStringList{u"INT. HALL - DAY (1 of 2)"_qs, u"INT. HALL - DAY (2 of 2)"_qs, u"INT. HALL - DAY"_qs}));
    EXPECT_EQ(view->findChildren<QLabel *>(u"sceneGone"_qs).size(), 2);
}

// A schedule of hundreds of days made a card, with a row and a menu per scene, for every day,
// three times over at each showing: seconds of a held window at the longest scripts. Only the
// days in view are made now, scrolling makes the others, and every day's menus and texts are
// there before its card is.
TEST_F(ScheduleViewTest, ALongScheduleMakesTheCardsInViewAndReachesEveryDay)
{
    QStringList headings;
    QList<ShootDay> days;
    for (int d = 0; d < 300; ++d) {
        QList<SceneKey> refs;
        for (int s = 0; s < 3; ++s) {
            headings << u"INT. ROOM %1 - DAY"_qs.arg(d * 3 + s);
            refs << key(headings.last());
        }
        days << day(std::nullopt, refs);
    }
    open(days, scenesHeaded(headings));
    view->setParsed(FountainParser::parse(u"INT. ROOM 0 - DAY\n\nOne.\n"_qs));
    const auto made = [this] { return view->findChildren<ScheduleDayCard *>().size(); };
    const auto isMade = [this](int dayIndex) {
        return qobject_cast<ScheduleDayCard *>(view->dayMenu(dayIndex)->parentWidget()) != nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return isMade(0); }, 3000));
    const qsizetype inView = made();
    EXPECT_LT(inView, 60) << "cards for the days in view, not for all 300";
    EXPECT_FALSE(isMade(299));

    // A day out of view reads and acts as its card will.
    EXPECT_EQ(view->cardHeaderTexts(299), (QStringList{u"Day 300"_qs, u"Day 300"_qs, u"3 scenes"_qs}));
    EXPECT_EQ(view->sceneHeadingTexts(299).value(2), u"INT. ROOM 899 - DAY"_qs);
    action(submenu(view->sceneMenu(299, 0), u"Move to"_qs), u"Day 1"_qs)->trigger();
    ASSERT_EQ(writes->count(), 1);
    EXPECT_EQ(lastWrite().first().sceneRefs.size(), 4);
    EXPECT_EQ(lastWrite().last().sceneRefs.size(), 2);

    QScrollBar *bar = view->findChild<QScrollArea *>()->verticalScrollBar();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        bar->setValue(bar->maximum());
        return isMade(299);
    }, 3000)) << "scrolling to the end makes the last day's card";
    EXPECT_GT(made(), inView);
    action(view->dayMenu(299), u"Move earlier"_qs)->trigger();
    ASSERT_EQ(writes->count(), 2);
    EXPECT_EQ(lastWrite()[298].id, days[299].id);
}

// The call sheets call an alias by its character's name; the tab counted BOBBY and BOB as two.
TEST_F(ScheduleViewTest, CastFoldsAliasesAsTheCallSheetsDo)
{
    const QString text = u"INT. HALL - DAY\n\nBOB\nOne.\n\nBOBBY\nTwo.\n\nANNA\nThree.\n"_qs;
    std::vector<SceneBreakdown> scenes = breakdownsOf(text);
    const QList<SceneKey> keys = SceneKey::keysForScenes(scenes);
    open({day(u"Hall"_qs, {keys[0]})}, scenes);
    EXPECT_TRUE(view->cardTotalsText(0).endsWith(u"3 cast"_qs)) << view->cardTotalsText(0).toStdString();
    view->setCanonicalNames({{u"BOBBY"_qs, u"BOB"_qs}, {u"BOB"_qs, u"BOB"_qs}, {u"ANNA"_qs, u"ANNA"_qs}});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the card it replaced
    const QList<QLabel *> cast = view->findChildren<QLabel *>(u"sceneCast"_qs);
    ASSERT_EQ(cast.size(), 1);
    EXPECT_EQ(cast[0]->toolTip(), u"ANNA, BOB"_qs);
    EXPECT_TRUE(view->cardTotalsText(0).endsWith(u"2 cast"_qs)) << view->cardTotalsText(0).toStdString();
}

/// What the schedule and its script became after one change, and the days (by their index
/// after it) whose rows that change reaches.
struct OneChange
{
    const char *name;
    QString script;
    /// The days as they stand after the change, from the keys of the scenes before it.
    std::function<QList<ShootDay>(const QList<ShootDay> &, const QList<SceneKey> &)> days;
    QList<int> touched;
};

/// Every text a made day card shows, tooltips of elided cast included, in the card's order.
QStringList cardTexts(const QWidget *card)
{
    QStringList texts;
    for (const QLabel *label : card->findChildren<QLabel *>())
        texts << label->text() << label->toolTip();
    return texts;
}

const QWidget *cardOf(const ScheduleView &view, int dayIndex)
{
    const QMenu *menu = view.dayMenu(dayIndex);
    return menu ? qobject_cast<const ScheduleDayCard *>(menu->parentWidget()) : nullptr;
}

QString paragraphs(int count)
{
    QString text;
    for (int n = 0; n < count; ++n)
        text += u"She waits by the door and counts the minutes that go by.\n\n"_qs;
    return text;
}

const QString fourScenes = u"INT. HALL - DAY\n\nANNA\nOne.\n\n"
                           "EXT. YARD - NIGHT\n\nBOB\nTwo.\n\n"
                           "INT. ATTIC - DAY\n\nCLEO\nThree.\n\n"
                           "INT. CELLAR - NIGHT\n\nDAN\nFour.\n"_qs;

// A change of one scene made every day card again, with a row and a menu per scene: the window
// was held for every card in view of a long schedule at each keystroke's rebuild. The days the
// change reaches are made again, reading as a tab built afresh reads; the others stay as made,
// a day that only moved up under its new number.
TEST_F(ScheduleViewTest, AChangeOfOneSceneMakesAgainOnlyTheDaysItReaches)
{
    const auto same = [](const QList<ShootDay> &days, const QList<SceneKey> &) { return days; };
    const std::vector<OneChange> changes = {
        {"the attic scene grows by pages", QString(fourScenes).replace(u"Three.\n"_qs, u"Three.\n\n"_qs + paragraphs(60)),
         same, {1}},
        {"another speaker in the yard", QString(fourScenes).replace(u"Two.\n"_qs, u"Two.\n\nERIN\nTwo more.\n"_qs),
         same, {0}},
        {"the hall scene cut from the script", QString(fourScenes).remove(u"INT. HALL - DAY\n\nANNA\nOne.\n\n"_qs), same,
         {0}},
        {"the cellar renamed, its slot following it", QString(fourScenes).replace(u"CELLAR"_qs, u"VAULT"_qs),
         [](QList<ShootDay> days, const QList<SceneKey> &) {
             days[2].sceneRefs[0].heading = u"INT. VAULT - NIGHT"_qs;
             return days;
         },
         {2}},
        {"the yard scene moved to the attic's day", fourScenes,
         [](QList<ShootDay> days, const QList<SceneKey> &keys) {
             days[0].sceneRefs.removeAll(keys[1]);
             days[1].sceneRefs << keys[1];
             return days;
         },
         {0, 1}},
        // The attic's day goes with its only scene: the cellar's day is numbered anew.
        {"the attic scene moved to the first day", fourScenes,
         [](QList<ShootDay> days, const QList<SceneKey> &keys) {
             days[0].sceneRefs << keys[2];
             days.removeAt(1);
             return days;
         },
         {0}},
    };
    for (const OneChange &change : changes) {
        SCOPED_TRACE(change.name);
        const ParsedFountain parsed = FountainParser::parse(fourScenes);
        const QList<SceneKey> keys = SceneKey::keysForScenes(BreakdownEngine::build(parsed));
        ASSERT_EQ(keys.size(), 4);
        const QList<ShootDay> days{day(u"Hall and yard"_qs, {keys[0], keys[1]}), day(u"Attic"_qs, {keys[2]}),
                                   day(u"Cellar"_qs, {keys[3]})};
        open(days, BreakdownEngine::build(parsed));
        view->setParsed(parsed);
        QHash<QUuid, QPointer<const QWidget>> before;
        for (int index = 0; index < days.size(); ++index) {
            before.insert(days[index].id, cardOf(*view, index));
            ASSERT_NE(before.value(days[index].id), nullptr);
        }

        // As the window hands a change in: the days, then the scenes, then the parse.
        const ParsedFountain changed = FountainParser::parse(change.script);
        const QList<ShootDay> daysAfter = change.days(days, keys);
        view->setDays(daysAfter);
        view->setBreakdowns(BreakdownEngine::build(changed));
        view->setParsed(changed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the cards replaced

        ScheduleView afresh(daysAfter, BreakdownEngine::build(changed));
        afresh.setParsed(changed);
        afresh.resize(800, 600);
        afresh.show();
        ASSERT_EQ(view->days(), afresh.days()) << "nothing to fill in: the test's days are the script's";
        for (int index = 0; index < daysAfter.size(); ++index) {
            SCOPED_TRACE(index);
            const QWidget *card = cardOf(*view, index);
            ASSERT_NE(card, nullptr);
            ASSERT_NE(cardOf(afresh, index), nullptr);
            EXPECT_EQ(cardTexts(card), cardTexts(cardOf(afresh, index)));
            const QWidget *made = before.value(daysAfter[index].id).data();
            if (change.touched.contains(index))
                EXPECT_NE(card, made) << "made again";
            else
                EXPECT_EQ(card, made) << "kept as made";
        }
        EXPECT_NE(cardTexts(cardOf(*view, change.touched[0])), [&] {
            ScheduleView unchanged(days, BreakdownEngine::build(parsed));
            unchanged.setParsed(parsed);
            unchanged.resize(800, 600);
            unchanged.show();
            return cardTexts(cardOf(unchanged, change.touched[0]));
        }()) << "the change shows on the day it reaches";
    }
}

// The tab is built before it joins the window, whose palette may be dark; the scene lists took
// the colours of the palette at hand then and stayed white under a dark theme, with the
// window's near-white text on them.
TEST_F(ScheduleViewTest, SceneListsTakeTheColoursOfTheWindowTheyJoin)
{
    view = std::make_unique<ScheduleView>(QList<ShootDay>{day(u"Hall"_qs, {key(u"A"_qs)})},
                                          std::vector<SceneBreakdown>{});
    QWidget window;
    QPalette dark = window.palette();
    dark.setColor(QPalette::Base, QColor(0x2a, 0x25, 0x1f));
    dark.setColor(QPalette::Text, QColor(0xee, 0xea, 0xe2));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xea, 0xe2));
    window.setPalette(dark);
    auto *layout = new QVBoxLayout(&window);
    ScheduleView *shown = view.release();
    layout->addWidget(shown);
    window.resize(700, 400);
    window.show();
    QWidget *list = shown->findChild<QWidget *>(u"sceneList"_qs);
    ASSERT_NE(list, nullptr);
    const QImage image = list->grab().toImage();
    // Inside the rounded outline, left of the scene number.
    EXPECT_EQ(image.pixelColor(6, image.height() / 2), QColor(0x2a, 0x25, 0x1f));
}

} // namespace
} // namespace tolvex
