/*
 * Drives the cast list export sheet through its buttons, menu and setters, and checks what it
 * hands back. The helpers at the top build the input: four scene breakdowns, an alias table and a
 * starting choice of scope and layout. The tests build sheets from these, act on them, then read
 * the result from choice(), the exportRequested signal, the widgets or the preset store. The store
 * is reached through static calls rather than through a sheet, so the preset test needs it to hold
 * no user presets when it starts. Scene numbers in the scopes count from 0, so the last scene is
 * 3.
 */
#include "app/cast/cast_list_export_sheet.h"

#include "casting/cast_report_preset_store.h"

#include "app_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tolvex {
namespace {

using CastListExportSheetTest = testing::AppTest;

SceneBreakdown scene(const char *heading, QStringList cast)
{
    // Fields not set here keep their defaults; the sheet's counts are tested from the cast alone,
    // with the heading there to tell the scenes apart.
    SceneBreakdown breakdown;
    breakdown.heading = QString::fromUtf8(heading);
    breakdown.cast = std::move(cast);
    return breakdown;
}

/// Four scenes: AVA and BEN; AVA under her own name and her alias ACE; nobody; CAL.
std::vector<SceneBreakdown> fourScenes()
{
    // The order matters, since the scopes below pick scenes by index: 0 holds two names, 1 holds
    // one person under three entries, 2 is empty and 3 holds CAL. Moving or adding a scene changes
    // the expected counts.
    return {scene("INT. KITCHEN - DAY", {QStringLiteral("AVA"), QStringLiteral("BEN")}),
            scene("INT. HALL - DAY", {QStringLiteral("ACE"), QStringLiteral("AVA"), QStringLiteral("AVA")}),
            scene("EXT. YARD - NIGHT", {}), scene("INT. ATTIC - NIGHT", {QStringLiteral("CAL")})};
}

CastAliasResolver aliases()
{
    // ACE points at AVA, and AVA has a plain profile of her own, so both names resolve to AVA.
    // That brings the four distinct names in the scenes down to three characters.
    CastProfiles profiles;
    profiles[QStringLiteral("ACE")].aliasOf = QStringLiteral("AVA");
    profiles[QStringLiteral("AVA")] = CastProfile();
    return CastAliasResolver(profiles);
}

CastListExportChoice seeded(const ExportSceneScope &scope, CastReportLayout layout = CastReportLayout::sectioned)
{
    // The format and the columns stay at the defaults of CastListExportChoice; a test that depends
    // on either sets it on the sheet afterwards.
    CastListExportChoice choice;
    choice.scope = scope;
    choice.layout = layout;
    return choice;
}

// Returns a copy, so the columns can be taken from the spec of a temporary such as sheet.choice()
// and compared within the same expression.
std::vector<CastReportColumn> columns(const CastReportSpec &spec) { return spec.columns; }

// The count line and the Export button follow the scope: aliases and repeated names count
// once, empty choices cannot be exported, a reversed range counts the scenes between its ends.
TEST_F(CastListExportSheetTest, CountsCanonicalCharactersOfTheChosenScenes)
{
    // One row of the table: a scope, whether the sheet gets an empty scene list in place of the
    // four scenes, and the exact count line expected, markup included.
    struct Case
    {
        const char *name;
        ExportSceneScope scope;
        bool noScenes;
        const char *text;
    };
    // Shared by the rows that expect no cast, because the button check below compares this pointer
    // and not the characters. A new row for an empty choice must use this variable rather than
    // spell the message out again.
    const char *none = "No cast in the selected scenes.";
    // Several rows carry values their mode must ignore: the whole script still counts 4 scenes
    // with a range of 2 to 2, and individual mode with nothing picked counts nothing despite the
    // range 0 to 3. The reversed range 3 to 1 covers scenes 1, 2 and 3, giving AVA and CAL. Of the
    // picks 0, 2 and 9, the last lies past the end and is dropped, leaving AVA and BEN in 2
    // scenes.
    const std::vector<Case> cases = {
        {"whole script", {ExportMode::wholeScript, 2, 2, {2}}, false, "<b>3</b> characters · 4 scenes"},
        {"one scene, one character", {ExportMode::sceneRange, 3, 3, {}}, false, "<b>1</b> character · 1 scene"},
        {"alias and repeats count once", {ExportMode::sceneRange, 1, 1, {}}, false, "<b>1</b> character · 1 scene"},
        {"scene without cast", {ExportMode::sceneRange, 2, 2, {}}, false, none},
        {"reversed range", {ExportMode::sceneRange, 3, 1, {}}, false, "<b>2</b> characters · 3 scenes"},
        {"no scene picked", {ExportMode::individual, 0, 3, {}}, false, none},
        {"only an empty scene picked", {ExportMode::individual, 0, 0, {2}}, false, none},
        {"picked scenes", {ExportMode::individual, 0, 0, {0, 2, 9}}, false, "<b>2</b> characters · 2 scenes"},
        {"no scenes at all", {ExportMode::sceneRange, 0, 0, {}}, true, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sheet for each row, so the row is tested as a starting choice and nothing
        // carries over from the row before.
        CastListExportSheet sheet(QStringLiteral("Pilot"), c.noScenes ? std::vector<SceneBreakdown>{} : fourScenes(),
                                  aliases(), seeded(c.scope), std::nullopt);
        EXPECT_EQ(sheet.countText(), QString::fromUtf8(c.text));
        EXPECT_EQ(sheet.countLabel()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(sheet.exportButton()->isEnabled(), c.text != none);
    }
}

// Export hands up the scope as the controls hold it (a reversed range unchanged) with the
// format, columns and layout; the sheet stays open for the window to close.
TEST_F(CastListExportSheetTest, ExportHandsUpTheChoiceUnchanged)
{
    CastListExportSheet sheet(QStringLiteral("Pilot"), fourScenes(), aliases(),
                              seeded({ExportMode::sceneRange, 3, 1, {}}, CastReportLayout::grid), std::nullopt);
    // The grid layout has to be in place before this call, since a format the layout doesn't offer
    // is ignored.
    sheet.setFormat(CastListFormat::docx);
    sheet.setSpec(CastReportSpec::roleSheetPreset());
    struct Request
    {
        ExportSelection selection;
        CastListFormat format;
        CastReportSpec spec;
        CastReportLayout layout;
    };
    // The connection is direct, so the lambda has already appended its entry when click() returns
    // and no event loop is needed before the check.
    std::vector<Request> requests;
    QObject::connect(&sheet, &CastListExportSheet::exportRequested,
                     [&requests](const ExportSelection &selection, CastListFormat format, const CastReportSpec &spec,
                                 CastReportLayout layout) { requests.push_back({selection, format, spec, layout}); });
    sheet.exportButton()->click();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].selection, ExportSelection::sceneRange(3, 1));
    EXPECT_EQ(requests[0].format, CastListFormat::docx);
    EXPECT_EQ(requests[0].spec, CastReportSpec::roleSheetPreset());
    EXPECT_EQ(requests[0].layout, CastReportLayout::grid);

    // The scope is changed through the picker after the first export, so the second request shows
    // that the sheet is still usable and reads its controls at each click.
    sheet.picker()->setScope({ExportMode::wholeScript, 0, 0, {}});
    sheet.exportButton()->click();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[1].selection, ExportSelection::wholeScript());
}

// DOCX exists only for the grid: leaving the grid while DOCX is chosen falls back to PDF, and
// coming back keeps PDF.
TEST_F(CastListExportSheetTest, LeavingTheGridDropsDocx)
{
    CastListExportSheet sheet(QStringLiteral("Pilot"), fourScenes(), aliases(),
                              seeded({ExportMode::wholeScript, 0, 0, {}}, CastReportLayout::grid), std::nullopt);
    // Qt reports a child widget as not visible while its window is hidden, so the visibility
    // checks below need the sheet shown first.
    sheet.show();
    EXPECT_TRUE(sheet.formatButton(CastListFormat::docx)->isVisible());
    sheet.formatButton(CastListFormat::docx)->click();
    EXPECT_EQ(sheet.choice().format, CastListFormat::docx);

    sheet.layoutButton(CastReportLayout::sectioned)->click();
    EXPECT_EQ(sheet.choice().layout, CastReportLayout::sectioned);
    EXPECT_EQ(sheet.choice().format, CastListFormat::pdf);
    EXPECT_TRUE(sheet.formatButton(CastListFormat::pdf)->isChecked());
    EXPECT_FALSE(sheet.formatButton(CastListFormat::docx)->isVisible());
    EXPECT_EQ(sheet.layoutButton(CastReportLayout::sectioned)->text(), QStringLiteral("Default"));

    // CSV is chosen while the sectioned layout is active, then the layout goes to the grid and
    // back, so the format is carried across a change in both directions.
    sheet.formatButton(CastListFormat::csv)->click();
    sheet.layoutButton(CastReportLayout::grid)->click();
    EXPECT_EQ(sheet.choice().format, CastListFormat::csv);   // offered by both layouts
    sheet.layoutButton(CastReportLayout::sectioned)->click();
    sheet.setFormat(CastListFormat::docx);                    // not offered: ignored
    EXPECT_EQ(sheet.choice().format, CastListFormat::csv);
}

// A preset brings its flags, shown in the summary; switching any column makes a Custom spec in
// canonical order that always keeps the name and drops what the preset brought.
TEST_F(CastListExportSheetTest, SwitchingAColumnMakesACustomSpec)
{
    CastListExportSheet sheet(QStringLiteral("Pilot"), fourScenes(), aliases(), seeded({}), std::nullopt);
    sheet.show();
    QMenu *menu = sheet.presetMenu();
    QAction *roleSheet = nullptr;
    // Finds the preset by its text, not its place in the menu; triggering the action then applies
    // it without opening the menu.
    for (QAction *action : menu->actions()) {
        if (action->text() == CastReportSpec::roleSheetPresetName())
            roleSheet = action;
    }
    ASSERT_TRUE(roleSheet);
    roleSheet->trigger();
    EXPECT_EQ(sheet.choice().spec, CastReportSpec::roleSheetPreset());
    EXPECT_EQ(sheet.presetButton()->text(), CastReportSpec::roleSheetPresetName());
    EXPECT_TRUE(sheet.summaryLabel()->isVisible());
    EXPECT_EQ(sheet.summaryLabel()->text(), QStringLiteral("one row per actor (aliases collapsed) · leads first"));
    EXPECT_TRUE(sheet.columnBox(CastReportColumn::performer)->isChecked());
    EXPECT_FALSE(sheet.columnBox(CastReportColumn::tier)->isChecked());
    EXPECT_FALSE(sheet.columnBox(CastReportColumn::name)->isEnabled());

    // The preset holds name, description and performer. Adding tier puts it second, not last,
    // because the columns are rebuilt in canonical order.
    sheet.columnBox(CastReportColumn::tier)->click();
    const CastReportSpec custom = sheet.choice().spec;
    EXPECT_EQ(custom.presetName, QStringLiteral("Custom"));
    EXPECT_EQ(columns(custom), (std::vector<CastReportColumn>{CastReportColumn::name, CastReportColumn::tier,
                                                              CastReportColumn::description, CastReportColumn::performer}));
    EXPECT_FALSE(custom.collapseAliases || custom.sortByScenesDescending);
    EXPECT_TRUE(custom.headerOverrides.isEmpty());
    EXPECT_EQ(sheet.presetButton()->text(), QStringLiteral("Custom"));
    EXPECT_FALSE(sheet.summaryLabel()->isVisible());

    // A spec in any order comes back canonical, and the name cannot be switched off.
    CastReportSpec shuffled = CastReportSpec::standard();
    // This list lacks the name and has performer ahead of scenes. Switching gender on must
    // therefore do three things: put the name in front, move scenes before performer and place
    // gender between them.
    shuffled.columns = {CastReportColumn::performer, CastReportColumn::scenes};
    shuffled.trailingBlankColumns = {QStringLiteral("Offer"), QStringLiteral("Notes")};
    EXPECT_EQ(CastListExportSheet::columnsSummary(shuffled), QStringLiteral("blank Offer, Notes column"));
    EXPECT_EQ(columns(CastListExportSheet::withColumn(shuffled, CastReportColumn::gender, true)),
              (std::vector<CastReportColumn>{CastReportColumn::name, CastReportColumn::scenes, CastReportColumn::gender,
                                             CastReportColumn::performer}));
    // Switching the name off returns the spec untouched: it is not even reordered, and the missing
    // name is not added.
    EXPECT_EQ(CastListExportSheet::withColumn(shuffled, CastReportColumn::name, false), shuffled);
    sheet.setColumnChecked(CastReportColumn::name, false);
    EXPECT_EQ(columns(sheet.choice().spec).front(), CastReportColumn::name);
}

QStringList menuTexts(QMenu *menu)
{
    // Separators become "-", so one list comparison checks both the entries and where the menu is
    // divided.
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Saving names the current columns: a blank name saves nothing and keeps the typed text, a name
// in use is replaced and moves to the end, a reserved name is not stored but still names the columns.
TEST_F(CastListExportSheetTest, SavingAPresetStoresTheCurrentColumnsUnderItsName)
{
    CastListExportSheet sheet(QStringLiteral("Pilot"), fourScenes(), aliases(), seeded({}), std::nullopt);
    sheet.show();
    EXPECT_EQ(menuTexts(sheet.presetMenu()),
              (QStringList{QStringLiteral("Standard (all columns)"), CastReportSpec::roleSheetPresetName(),
                           QStringLiteral("-"), QStringLiteral("Save current as preset…")}));

    // Through the prompt, as a person does it.
    sheet.openSavePrompt();
    // The checks below run while the prompt is open, so openSavePrompt() has to return without
    // waiting for an answer. The prompt and its field are used again after a second opening, so
    // the dialog must be kept between openings, not rebuilt.
    QDialog *prompt = sheet.savePrompt();
    ASSERT_TRUE(prompt && prompt->isVisible());
    EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Save Column Preset"));
    auto *field = prompt->findChild<QLineEdit *>(QStringLiteral("presetName"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Preset name"));
    QTest::keyClicks(field, QStringLiteral("   "));
    prompt->findChild<QPushButton *>(QStringLiteral("savePresetButton"))->click();
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_TRUE(CastReportPresetStore::userPresets().isEmpty());
    EXPECT_EQ(sheet.newPresetName(), QStringLiteral("   "));   // kept for the next prompt

    // The surrounding spaces and the line break are trimmed before saving, so the preset is stored
    // as "Leads".
    sheet.setNewPresetName(QStringLiteral("  Leads\n"));
    sheet.setColumnChecked(CastReportColumn::notes, false);
    sheet.saveTypedPreset();
    EXPECT_EQ(sheet.choice().spec.presetName, QStringLiteral("Leads"));
    EXPECT_EQ(sheet.newPresetName(), QString());
    // "Others" is saved with the same columns as the first "Leads", all but notes. Union is then
    // switched off and "Leads" saved again, which leaves the two presets different and puts
    // "Leads" after "Others".
    sheet.setNewPresetName(QStringLiteral("Others"));
    sheet.saveTypedPreset();
    sheet.setColumnChecked(CastReportColumn::union_, false);
    sheet.setNewPresetName(QStringLiteral("Leads"));
    sheet.saveTypedPreset();
    const QList<CastReportSpec> stored = CastReportPresetStore::userPresets();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].presetName, QStringLiteral("Others"));
    EXPECT_EQ(stored[1], sheet.choice().spec);
    EXPECT_EQ(sheet.userPresets(), stored);
    EXPECT_EQ(menuTexts(sheet.presetMenu()).mid(2, 3),
              (QStringList{QStringLiteral("-"), QStringLiteral("Others"), QStringLiteral("Leads")}));

    // Choosing a saved preset applies it as stored.
    sheet.presetMenu()->actions().at(3)->trigger();
    EXPECT_EQ(sheet.choice().spec, stored[0]);

    // "Custom" is the name the sheet itself gives to changed columns, so it is reserved: the
    // stored list stays as it was while the current spec takes the name.
    sheet.setNewPresetName(QStringLiteral("Custom"));
    sheet.saveTypedPreset();
    EXPECT_EQ(CastReportPresetStore::userPresets(), stored);
    EXPECT_EQ(sheet.choice().spec.presetName, QStringLiteral("Custom"));

    // Cancel empties the name.
    sheet.openSavePrompt();
    QTest::keyClicks(field, QStringLiteral("Half"));
    prompt->findChild<QPushButton *>(QStringLiteral("cancelPresetButton"))->click();
    EXPECT_EQ(sheet.newPresetName(), QString());
    EXPECT_EQ(CastReportPresetStore::userPresets(), stored);
}

// A long title stays on one line inside the sheet, ending in "…", the whole of it in the
// tooltip; a short one shows whole without a tooltip.
TEST_F(CastListExportSheetTest, TheScriptsNameFitsInsideTheSheet)
{
    const QString longName = QStringLiteral("BOB THE CYBER PAWN AND HIS CYBER CLOUD BOSS THING EPISODE 1: TRAFFIC "
                                            "CONTROL DOGS");
    for (const QString &name : {longName, QStringLiteral("Pilot")}) {
        SCOPED_TRACE(name.toStdString());
        CastListExportSheet sheet(name, fourScenes(), aliases(), seeded({}), std::nullopt);
        sheet.show();
        // Lets pending layout and resize events run, so that the label has its final width and
        // text before it is measured.
        QApplication::processEvents();
        QLabel *shown = nullptr;
        // A shortened label no longer carries the full name as its text, so it is found by its
        // tooltip; a short name is found by the text itself.
        for (QLabel *label : sheet.findChildren<QLabel *>()) {
            if (label->text() == name || label->toolTip() == name)
                shown = label;
        }
        ASSERT_NE(shown, nullptr);
        // Measures the text as drawn in the label's own font, which must leave at least 40 pixels
        // of the sheet's width free; the two checks after it place the label's edges.
        EXPECT_LE(shown->fontMetrics().horizontalAdvance(shown->text()), sheet.width() - 40);
        EXPECT_GE(shown->geometry().left(), 0);
        EXPECT_LE(shown->geometry().right(), sheet.width());
        if (name == longName) {
            // 0x2026 is the single ellipsis character, so three separate dots would not pass.
            EXPECT_TRUE(shown->text().endsWith(QChar(0x2026)));
            EXPECT_EQ(shown->toolTip(), longName);
        } else {
            EXPECT_EQ(shown->text(), name);
            EXPECT_TRUE(shown->toolTip().isEmpty());
        }
    }
}

} // namespace
} // namespace tolvex
