// The read-aloud sheet and its scope selector: what each choice hands back, the summary line,
// when Play and Export are enabled, the presets, filter and picks.
#include "app/readaloud/read_aloud_sheet.h"
#include "app/readaloud/scene_scope_selector_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QAbstractItemView>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Builds count rows whose stored index is zero-based while the printed number is index + 1. Both
// %1 markers take the number and %2 takes INT or EXT by the parity of the index, so odd indexes,
// which print even numbers, are exteriors: index 0 gives "1 · INT. SCENE 1 - DAY" and index 5
// gives "6 · EXT. SCENE 6 - DAY".
std::vector<SceneRow> rows(int count)
{
    std::vector<SceneRow> result;
    for (int i = 0; i < count; ++i)
        result.push_back({i, QStringLiteral("%1 · %2. SCENE %1 - DAY").arg(i + 1).arg(i % 2 ? "EXT" : "INT")});
    return result;
}

// Runs a table of scope choices through a fresh sheet each time. The summary carries the running
// time only when the choice covers every scene, even if it was reached as a range; a partial
// choice shows "n scenes of total" instead.
TEST(ReadAloudSheetTest, ScopeChoicesGiveTheirSelectionSummaryAndButtons)
{
    struct Case
    {
        const char *name;
        int sceneCount;
        // Zero-based index of the scene holding the cursor, or nullopt when there is none.
        std::optional<int> cursor;
        QString runtime;
        // Applied to the selector after the sheet is built, so the sheet has to refresh its
        // summary and buttons in response to the change. An empty lambda checks the initial state.
        std::function<void(SceneScopeSelectorWidget &)> choose;
        ExportSelection selection;
        QString summary;
        // Expected enabled state of Play and Export alike; it is false exactly where the choice
        // yields no scenes.
        bool proceed;
    };
    // Makes a chooser that only switches mode. The inner lambda captures m by value because it
    // runs after the outer call has returned.
    const auto mode = [](ScopeMode m) { return [m](SceneScopeSelectorWidget &s) { s.setMode(m); }; };
    const Case cases[] = {
        {"default", 54, std::nullopt, "about 1 h 50 min", [](SceneScopeSelectorWidget &) {},
         ExportSelection::wholeScript(), "54 scenes · about 1 h 50 min", true},
        {"no running time", 54, std::nullopt, "", [](SceneScopeSelectorWidget &) {}, ExportSelection::wholeScript(),
         "54 scenes of 54", true},
        {"one scene", 1, std::nullopt, "", [](SceneScopeSelectorWidget &) {}, ExportSelection::wholeScript(),
         "1 scene of 1", true},
        {"no scene headings", 0, std::nullopt, "", [](SceneScopeSelectorWidget &) {}, ExportSelection::wholeScript(),
         "Whole script", true},
        {"no scene headings, with a running time", 0, std::nullopt, "about 1 min", [](SceneScopeSelectorWidget &) {},
         ExportSelection::wholeScript(), "Whole script · about 1 min", true},
        {"range preset whole", 54, std::nullopt, "2 h",
         [](SceneScopeSelectorWidget &s) {
             s.setMode(ScopeMode::sceneRange);
             s.wholeScriptChip()->click();
         },
         ExportSelection::sceneRange(0, 53), "54 scenes · 2 h", true},
        {"range 3 to 10", 54, std::nullopt, "2 h",
         [](SceneScopeSelectorWidget &s) {
             s.setMode(ScopeMode::sceneRange);
             // Both ends are zero-based and inclusive, so this is 10 - 3 + 1 = 8 scenes.
             s.setRange(3, 10);
         },
         ExportSelection::sceneRange(3, 10), "8 scenes of 54", true},
        {"reversed range", 54, std::nullopt, "2 h",
         [](SceneScopeSelectorWidget &s) {
             s.setMode(ScopeMode::sceneRange);
             // A range that ends before it starts is kept as given, not swapped. It counts as 0
             // scenes and disables both buttons.
             s.setRange(10, 3);
         },
         ExportSelection::sceneRange(10, 3), "0 scenes of 54", false},
        {"individual, nothing ticked", 40, std::nullopt, "2 h", mode(ScopeMode::individual),
         ExportSelection::individual({}), "0 scenes of 40", false},
        {"from cursor in scene 5", 20, 5, "2 h", mode(ScopeMode::fromCursor), ExportSelection::sceneRange(5, 19),
         "15 scenes of 20", true},
        {"from cursor without a cursor", 20, std::nullopt, "2 h", mode(ScopeMode::fromCursor),
         ExportSelection::sceneRange(0, 19), "20 scenes · 2 h", true},
    };
    for (const Case &c : cases) {
        ReadAloudSheet sheet({"ANNA", "BEN"}, rows(c.sceneCount), c.cursor, c.runtime);
        c.choose(*sheet.scopeSelector());
        EXPECT_EQ(sheet.selection(), c.selection) << c.name;
        EXPECT_EQ(sheet.summaryLabel()->text(), c.summary) << c.name;
        EXPECT_EQ(sheet.playButton()->isEnabled(), c.proceed) << c.name;
        EXPECT_EQ(sheet.exportButton()->isEnabled(), c.proceed) << c.name;
    }
}

TEST(ReadAloudSheetTest, MutingARoleShowsItsTogglesWhichKeepTheirValuesWhenHidden)
{
    ReadAloudSheet sheet({"DETECTIVE", "ANNA"}, rows(54), std::nullopt, "2 h");
    sheet.show();
    // The spies have to exist before the clicks below, since they record only signals emitted
    // after they connect.
    QSignalSpy plays(&sheet, &ReadAloudSheet::playRequested);
    QSignalSpy exports(&sheet, &ReadAloudSheet::exportRequested);
    EXPECT_TRUE(sheet.cueToneToggle()->isHidden());
    EXPECT_EQ(sheet.footerLabel()->text(), "Everyone is voiced — a normal read-aloud.");
    EXPECT_EQ(sheet.mutePicker()->itemText(0), "None — everyone voiced");

    // Entry 0 is the "None" choice, so entry 1 is the first character passed to the sheet,
    // DETECTIVE.
    sheet.mutePicker()->setCurrentIndex(1);
    EXPECT_FALSE(sheet.cueToneToggle()->isHidden());
    EXPECT_EQ(sheet.footerLabel()->text(),
              "Self-tape: DETECTIVE's lines become timed silent gaps; everyone else is voiced.");
    sheet.scopeSelector()->setMode(ScopeMode::sceneRange);
    sheet.scopeSelector()->setRange(3, 10);
    EXPECT_EQ(sheet.summaryLabel()->text(), "8 scenes of 54 · DETECTIVE muted");
    sheet.cueToneToggle()->setChecked(true);
    sheet.keepActionToggle()->setChecked(false);
    sheet.exportButton()->click();
    // Stops the test here if nothing was recorded, since exports[0] below would otherwise index an
    // empty list.
    ASSERT_EQ(exports.size(), 1);
    EXPECT_EQ(exports[0][0].value<ReadAloudRequest>(),
              (ReadAloudRequest{ExportSelection::sceneRange(3, 10), QString("DETECTIVE"), true, true}));

    // Back to nobody: the toggles hide, keep their values and are still handed over.
    sheet.mutePicker()->setCurrentIndex(0);
    EXPECT_TRUE(sheet.cueToneToggle()->isHidden());
    // The key goes to the sheet itself, not to the Play button, so this covers Return as a
    // shortcut for Play. A count of one also shows that the earlier Export click did not emit
    // playRequested.
    QTest::keyClick(&sheet, Qt::Key_Return);
    ASSERT_EQ(plays.size(), 1);
    EXPECT_EQ(plays[0][0].value<ReadAloudRequest>(),
              (ReadAloudRequest{ExportSelection::sceneRange(3, 10), std::nullopt, true, true}));
}

TEST(ReadAloudSheetTest, EscapeCancelsAndReturnDoesNothingWhilePlayIsDisabled)
{
    ReadAloudSheet sheet({}, rows(4), std::nullopt, "");
    sheet.show();
    QSignalSpy plays(&sheet, &ReadAloudSheet::playRequested);
    QSignalSpy cancels(&sheet, &ReadAloudSheet::cancelRequested);
    // Individual mode starts with nothing ticked, which is 0 scenes, so Play is disabled before
    // Return is pressed.
    sheet.scopeSelector()->setMode(ScopeMode::individual);
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(plays.size(), 0);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(cancels.size(), 1);
    EXPECT_TRUE(sheet.isVisible()) << "the window closes the sheet, not the sheet itself";
}

TEST(SceneScopeSelectorWidgetTest, PresetsFilterAndPicksEditTheHostsScope)
{
    SceneScope scope;
    // Zero-based index of the last of the 40 rows.
    scope.rangeTo = 39;
    SceneScopeSelectorWidget selector(scope, rows(40), 5);
    selector.setMode(ScopeMode::sceneRange);
    selector.fromHereChip()->click();
    EXPECT_EQ(std::pair(selector.scope().rangeFrom, selector.scope().rangeTo), std::pair(5, 39));
    // Two thirds of 40 is 26.67, rounded down to 26, so the range 26 to 39 holds 14 scenes.
    selector.lastThirdChip()->click();
    EXPECT_EQ(std::pair(selector.scope().rangeFrom, selector.scope().rangeTo), std::pair(26, 39));
    // Picker positions match scene indexes. The start is still 26, so an end of 2 reverses the
    // range: the value is stored unchanged and the warning appears.
    selector.toPicker()->setCurrentIndex(2);
    EXPECT_EQ(selector.scope().rangeTo, 2);
    EXPECT_FALSE(selector.rangeWarning()->isHidden());

    selector.setMode(ScopeMode::individual);
    // The leading spaces and lower case check that the filter trims its text and ignores case.
    // With exteriors on even numbers, the matches are scenes 10, 12, 14, 16 and 18.
    selector.filterField()->setText(QStringLiteral("  ext. scene 1"));
    // EXT. SCENE 1 - DAY? Rows 1, 11, 13 ... the odd ones whose number starts with 1.
    const QList<QCheckBox *> shown = selector.visibleCheckboxes();
    // Without this the loop below would pass on an empty list, and shown.first() later would have
    // no element to return.
    ASSERT_FALSE(shown.isEmpty());
    for (QCheckBox *check : shown)
        EXPECT_TRUE(check->text().contains("EXT. SCENE 1")) << check->text().toStdString();
    // Ticks all 40 scenes, including those the filter is hiding.
    selector.selectAllButton()->click();
    EXPECT_EQ(selector.scope().individual.size(), 40);
    // These checkbox pointers were taken before Select all, so the test relies on the selector
    // keeping its checkboxes alive across that click.
    shown.first()->setChecked(false);
    EXPECT_EQ(selector.scope().individual.size(), 39);
    selector.filterField()->clear();
    EXPECT_EQ(selector.visibleCheckboxes().size(), 40);

    // Switching modes keeps the picks and the range.
    selector.setMode(ScopeMode::sceneRange);
    selector.setMode(ScopeMode::individual);
    EXPECT_EQ(selector.scope().individual.size(), 39);
    EXPECT_EQ(selector.scope().rangeTo, 2);
    selector.clearButton()->click();
    EXPECT_TRUE(selector.scope().individual.isEmpty());
}

// The chip needs a cursor that falls on an existing scene: 25 in a 20-scene script counts as no
// cursor. At scene 0 the chip stays, but the title becomes "Reads the whole script" because
// starting there leaves nothing out.
TEST(SceneScopeSelectorWidgetTest, CursorPanelAndFromHereChipFollowTheCursorScene)
{
    struct Case { int sceneCount; std::optional<int> cursor; bool chip; QString title; };
    const Case cases[] = {
        {20, 5, true, "Reads from 6 · EXT. SCENE 6 - DAY → end"},
        {20, 0, true, "Reads the whole script"},
        {20, 25, false, "Reads the whole script"},
        {0, std::nullopt, false, "Reads the whole script"},
    };
    for (const Case &c : cases) {
        SceneScopeSelectorWidget selector({}, rows(c.sceneCount), c.cursor);
        // Prints -1 for a missing cursor, only to identify the failing case.
        EXPECT_EQ(!selector.fromHereChip()->isHidden(), c.chip) << c.sceneCount << " " << c.cursor.value_or(-1);
        EXPECT_EQ(selector.fromCursorTitle(), c.title);
    }
    SceneScopeSelectorWidget empty({}, {}, std::nullopt);
    // An empty script's panel counted "0 scenes" under "Whole script".
    EXPECT_EQ(empty.wholeScriptCount(), "No scenes yet");
    EXPECT_EQ(empty.fromPicker()->count(), 0);
}

TEST(ReadAloudSheetTest, RangePickersShowWholeSceneHeadings)
{
    // Long headings of a real script, numbered as the window numbers them.
    const std::vector<SceneRow> scenes = {
        {0, QStringLiteral("1 · EXT. BRICK'S PATIO - DAY")},
        {1, QStringLiteral("9 · INT. MATTHEW'S BEDROOM - DAY")},
        {2, QStringLiteral("12A · INT. PALATIAL MANSION - GRAND STAIRCASE - NIGHT")},
    };
    ReadAloudSheet sheet({}, scenes, std::nullopt, QString());
    sheet.show();
    sheet.scopeSelector()->setMode(ScopeMode::sceneRange);
    // Lets pending show and layout events run, so the pickers have their real sizes before they
    // are measured.
    QApplication::processEvents();
    // Saves a picture of the sheet only when the variable names a directory; no check depends on
    // it.
    if (const QString dir = qEnvironmentVariable("TOLVEX_SHOT_DIR"); !dir.isEmpty())
        sheet.grab().save(dir + QStringLiteral("/read-aloud-range.png"));

    for (QComboBox *picker : {sheet.scopeSelector()->fromPicker(), sheet.scopeSelector()->toPicker()}) {
        SCOPED_TRACE(picker->accessibleName().toStdString());
        // Widths measured on a picker that is not shown would mean little, so the test ends here
        // in that case.
        ASSERT_TRUE(picker->isVisible());
        for (int i = 0; i < picker->count(); ++i) {
            // Each heading is selected in turn because the closed picker and its tooltip show only
            // the current one.
            picker->setCurrentIndex(i);
            QApplication::processEvents();
            const QString label = picker->itemText(i);
            const int needed = picker->fontMetrics().horizontalAdvance(label);
            // The closed picker has room for the chosen heading...
            QStyleOptionComboBox option;
            // Copies the picker's size, state and font into the option, but not combo box settings
            // such as editable, which is set separately.
            option.initFrom(picker);
            option.editable = false;
            // Asks the style for the text area alone, without the frame and arrow, since the
            // picker's full width would overstate the room for a heading.
            const QRect field =
                picker->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, picker);
            EXPECT_GE(field.width(), needed) << label.toStdString();
            EXPECT_EQ(picker->toolTip(), label);
            // ...and its list is wide enough for every heading.
            EXPECT_GE(picker->view()->minimumWidth(), needed) << label.toStdString();
        }
    }
}

} // namespace
} // namespace tolvex

