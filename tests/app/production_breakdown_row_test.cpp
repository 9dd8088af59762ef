// The breakdown scene card: its header texts, which parts an open card shows, and the
// corrections its chip edits send up.
#include "app/production/breakdown_row_view.h"
#include "app/production/chip_group_view.h"
#include "app/production/shot_editor_sheet.h"

#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Two cast names and one prop add up to the "3 elements" a closed card shows. MARA comes first and
// Kettle is the only prop, so removing the first cast chip leaves TOM and removing the props chip
// leaves an empty list. Changing these lists changes what several tests expect.
SceneBreakdown kitchenScene()
{
    SceneBreakdown scene;
    scene.heading = u"INT. KITCHEN - DAY"_qs;
    scene.intExt = u"INT."_qs;
    scene.location = u"KITCHEN"_qs;
    scene.timeOfDay = u"DAY"_qs;
    scene.cast = {u"MARA"_qs, u"TOM"_qs};
    scene.elements = {{u"props"_qs, {u"Kettle"_qs}}};
    return scene;
}

// makeRow gives this key to every row, even one whose scene has another heading. The shot editor
// test looks up the appended shot under the same key.
const SceneKey kitchenKey{u"INT. KITCHEN - DAY"_qs, std::nullopt, 0};

// The row has no parent, so the returned pointer owns it. The index counts from zero.
std::unique_ptr<BreakdownRowView> makeRow(const SceneBreakdown &scene, bool expanded, int index = 0,
                                          const ShotList &shots = {})
{
    auto row = std::make_unique<BreakdownRowView>(scene, index, kitchenKey, expanded, shots, AppTheme::system);
    row->show();
    row->ensureDetails();   // as the tab does for a card on screen
    return row;
}

// The text is returned by value, so it outlives a row that is only a temporary in the calling
// expression.
QString labelText(const BreakdownRowView &row, const QString &name)
{
    return row.findChild<QLabel *>(name)->text();
}

TEST(BreakdownRowTest, NumberColumnShowsSceneNumberOrPosition)
{
    SceneBreakdown scene = kitchenScene();
    EXPECT_EQ(labelText(*makeRow(scene, false, 0), u"sceneNumber"_qs), u"1"_qs);
    EXPECT_EQ(labelText(*makeRow(scene, false, 6), u"sceneNumber"_qs), u"7"_qs);
    // A scene number of its own wins over the position: the row at index 6 read "7" before and now
    // reads "12A".
    scene.sceneNumber = u"12A"_qs;
    EXPECT_EQ(labelText(*makeRow(scene, false, 6), u"sceneNumber"_qs), u"12A"_qs);
}

TEST(BreakdownRowTest, ClosedCardShowsOnlyTheHeaderWithItsCount)
{
    auto row = makeRow(kitchenScene(), false);
    // makeRow has already called ensureDetails, so a closed card must stay without chip groups and
    // shots button even then.
    EXPECT_TRUE(row->chipGroups().isEmpty());
    EXPECT_EQ(row->shotsButton(), nullptr);
    EXPECT_EQ(labelText(*row, u"elementCount"_qs), u"3 elements"_qs);
    EXPECT_EQ(row->header()->toolTip(), u"Expand this scene's breakdown"_qs);
    // The click is checked as a request sent upwards, exactly one per click; whether the card then
    // opens is not tested here.
    QSignalSpy toggles(row.get(), &BreakdownRowView::toggleRequested);
    QTest::mouseClick(row->header(), Qt::LeftButton);
    EXPECT_EQ(toggles.count(), 1);
}

// The badge read "1 elements".
TEST(BreakdownRowTest, CountIsSingularForOneElement)
{
    SceneBreakdown scene;
    scene.heading = u"EXT. ROAD - DAY"_qs;
    scene.cast = {u"MARA"_qs};
    EXPECT_EQ(labelText(*makeRow(scene, false), u"elementCount"_qs), u"1 element"_qs);
    // Zero takes the plural, so only a count of exactly one drops the "s".
    scene.cast.clear();
    EXPECT_EQ(labelText(*makeRow(scene, false), u"elementCount"_qs), u"0 elements"_qs);
}

TEST(BreakdownRowTest, OpenCardShowsEveryDepartmentEvenWhenEmpty)
{
    SceneBreakdown scene;
    scene.heading = u"EXT. ROAD - DAY"_qs;
    auto row = makeRow(scene, true);
    const auto groups = row->chipGroups();
    // This stops the test on a wrong size, because the lines below index up to 13.
    ASSERT_EQ(groups.size(), 14);
    EXPECT_EQ(groups[0]->objectName(), u"cast"_qs);
    EXPECT_EQ(groups[1]->objectName(), u"extras"_qs);
    EXPECT_EQ(groups[13]->objectName(), u"weapons"_qs);
    // Each chip would bring a remove button, so no buttons means the department is shown with no
    // chips in it.
    for (ChipGroupView *group : groups)
        EXPECT_TRUE(group->removeButtons().isEmpty()) << group->objectName().toStdString();
    EXPECT_TRUE(row->infoLine()->text().isEmpty());
    EXPECT_EQ(row->header()->toolTip(), u"Collapse this scene's breakdown"_qs);
}

// Three edits on one row must give three signals in the order they were made. Each carries the
// category and the complete list left after the edit, not the name that was added or removed.
TEST(BreakdownRowTest, AChipEditSendsOnlyTheEditedListByItsCategory)
{
    auto row = makeRow(kitchenScene(), true);
    QSignalSpy edits(row.get(), &BreakdownRowView::listEdited);
    QTest::mouseClick(row->chipGroups()[0]->removeButtons()[0], Qt::LeftButton);
    // The scene has no weapons entry, so this also covers adding the first item to a department
    // the scene knows nothing about.
    ChipGroupView *weapons = row->findChild<ChipGroupView *>(u"weapons"_qs);
    ASSERT_NE(weapons, nullptr);
    QTest::mouseClick(weapons->addButton(), Qt::LeftButton);
    QTest::keyClicks(weapons->addField(), u"Knife"_qs);
    // Return commits the typed name; the edit is expected as the second signal.
    QTest::keyClick(weapons->addField(), Qt::Key_Return);
    QTest::mouseClick(row->findChild<ChipGroupView *>(u"props"_qs)->removeButtons()[0], Qt::LeftButton);
    ASSERT_EQ(edits.count(), 3);
    EXPECT_EQ(edits[0].at(0).toString(), u"cast"_qs);
    EXPECT_EQ(edits[0].at(1).toStringList(), QStringList{u"TOM"_qs});
    EXPECT_EQ(edits[1].at(0).toString(), u"weapons"_qs);
    EXPECT_EQ(edits[1].at(1).toStringList(), QStringList{u"Knife"_qs});
    EXPECT_EQ(edits[2].at(0).toString(), u"props"_qs) << "the last chip gone sends an empty list";
    EXPECT_TRUE(edits[2].at(1).toStringList().isEmpty());
}

// The writer's changes against the script show on the chips: what they added is marked, what
// they took out stays in sight, struck through, and a click puts it back.
TEST(BreakdownRowTest, TheChipsShowWhatTheWriterAddedAndTookOut)
{
    SceneBreakdown scene = kitchenScene();
    // This is the cast after the correction: TOM stays from the script, DOG was added and MARA is
    // gone.
    scene.cast = {u"TOM"_qs, u"DOG"_qs};
    scene.elements = {{u"props"_qs, {}}, {u"weapons"_qs, {u"Knife"_qs}}};
    auto row = makeRow(scene, true);
    BreakdownOverrideData correction;
    correction.addedCast = QStringList{u"DOG"_qs};
    correction.removedCast = QStringList{u"MARA"_qs};
    correction.addedElements = BreakdownElements{{u"weapons"_qs, {u"Knife"_qs}}};
    correction.removedElements = BreakdownElements{{u"props"_qs, {u"Kettle"_qs}}};
    // The scene passed here is the already corrected one. MARA and Kettle are in neither of its
    // lists, so the taken out names expected below can come only from the correction.
    row->setCorrection(correction, scene);

    ChipGroupView *cast = row->chipGroups()[0];
    // The marks run parallel to the shown items: TOM is false, DOG is true.
    EXPECT_EQ(cast->addedMarks(), (QList<bool>{false, true}));
    EXPECT_EQ(cast->takenOutItems(), QStringList{u"MARA"_qs});
    ChipGroupView *props = row->findChild<ChipGroupView *>(u"props"_qs);
    EXPECT_TRUE(props->items().isEmpty());
    EXPECT_EQ(props->takenOutItems(), QStringList{u"Kettle"_qs});
    EXPECT_EQ(row->findChild<ChipGroupView *>(u"weapons"_qs)->addedMarks(), QList<bool>{true});

    QSignalSpy edits(row.get(), &BreakdownRowView::listEdited);
    ASSERT_EQ(cast->putBackButtons().size(), 1);
    QTest::mouseClick(cast->putBackButtons()[0], Qt::LeftButton);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits[0].at(0).toString(), u"cast"_qs);
    // A name put back goes to the end of the shown list, not to its old place before TOM.
    EXPECT_EQ(edits[0].at(1).toStringList(), (QStringList{u"TOM"_qs, u"DOG"_qs, u"MARA"_qs}));

    // An empty correction clears the marks but keeps both chips. The cast pointer is used again
    // afterwards, so the group must survive the call.
    row->setCorrection({}, scene);
    EXPECT_EQ(cast->addedMarks(), (QList<bool>{false, false}));
    EXPECT_TRUE(cast->takenOutItems().isEmpty());
}

// A package saved before corrections were kept as changes holds the writer's whole cast list:
// MARA, whom the script gives, was left out of every paper with nothing on the card to say so.
// A fixed list shows the changes it makes to the script's, as a correction kept as changes does,
// with the way back.
TEST(BreakdownRowTest, AWholeListFixedByAnOlderVersionShowsWhatItLeavesOutOfTheScript)
{
    SceneBreakdown scripted = kitchenScene();
    scripted.cast = {u"MARA"_qs, u"TOM"_qs};
    scripted.elements = {{u"props"_qs, {u"Kettle"_qs, u"Cup"_qs}}};
    struct Case
    {
        const char *what;
        BreakdownOverrideData correction;
        QString category;
        QStringList shown;
        QList<bool> addedMarks;
        QStringList takenOut;
        QStringList putBack;   ///< the list the first "put back" asks for
    };
    // These corrections hold whole lists and no added or removed names, so the marks have to come
    // from comparing with the script.
    BreakdownOverrideData fixedCast;
    fixedCast.cast = QStringList{u"TOM"_qs, u"DOG"_qs};
    BreakdownOverrideData fixedProps;
    fixedProps.elements = BreakdownElements{{u"props"_qs, {u"Cup"_qs}}};
    // A fixed list equal to the script's must show no marks and offer nothing to put back.
    BreakdownOverrideData fixedAsScripted;
    fixedAsScripted.cast = QStringList{u"MARA"_qs, u"TOM"_qs};
    const Case cases[] = {
        {"a cast list fixed without MARA, with DOG", fixedCast, u"cast"_qs, {u"TOM"_qs, u"DOG"_qs}, {false, true},
         {u"MARA"_qs}, {u"TOM"_qs, u"DOG"_qs, u"MARA"_qs}},
        {"a props list fixed without the kettle", fixedProps, u"props"_qs, {u"Cup"_qs}, {false}, {u"Kettle"_qs},
         {u"Cup"_qs, u"Kettle"_qs}},
        {"a cast list fixed as the script gives it", fixedAsScripted, u"cast"_qs, {u"MARA"_qs, u"TOM"_qs},
         {false, false}, {}, {}},
    };
    for (const Case &c : cases) {
        // The row is built from the corrected scene, but setCorrection gets the scripted one to
        // compare with. In the first case the card shows TOM and DOG against the script's MARA and
        // TOM, so DOG is marked and MARA is taken out.
        auto row = makeRow(c.correction.appliedTo(scripted), true);
        row->setCorrection(c.correction, scripted);
        ChipGroupView *group = row->findChild<ChipGroupView *>(c.category);
        ASSERT_NE(group, nullptr) << c.what;
        EXPECT_EQ(group->items(), c.shown) << c.what;
        EXPECT_EQ(group->addedMarks(), c.addedMarks) << c.what;
        EXPECT_EQ(group->takenOutItems(), c.takenOut) << c.what;
        ASSERT_EQ(group->putBackButtons().size(), c.takenOut.size()) << c.what;
        // The third case has no button to click, so it ends here.
        if (c.putBack.isEmpty())
            continue;
        QSignalSpy edits(row.get(), &BreakdownRowView::listEdited);
        QTest::mouseClick(group->putBackButtons()[0], Qt::LeftButton);
        ASSERT_EQ(edits.count(), 1) << c.what;
        EXPECT_EQ(edits[0].at(1).toStringList(), c.putBack) << c.what;
        // What the window stores for that edit follows the script again, with the change kept.
        const BreakdownOverrideData stored = c.correction.withListEdited(
            c.category, c.category == u"cast" ? scripted.cast : scripted.elements.value(c.category), c.putBack);
        // Cast and elements are separate optionals, so the one checked depends on the category. It
        // must be empty after the edit, meaning no whole list is stored any more. The props case
        // shows that order does not matter: Cup, Kettle against the script's Kettle, Cup still
        // leaves no fixed list.
        EXPECT_FALSE(c.category == u"cast" ? stored.cast.has_value() : stored.elements.has_value()) << c.what;
    }
}

TEST(BreakdownRowTest, ShotsButtonTexts)
{
    // Zero, one and two cover the three wordings: none yet, singular and plural.
    EXPECT_EQ(BreakdownRowView::shotsButtonText(0), u"Add shots\u2026"_qs);
    EXPECT_EQ(BreakdownRowView::shotsButtonText(1), u"1 shot \u2014 edit\u2026"_qs);
    EXPECT_EQ(BreakdownRowView::shotsButtonText(2), u"2 shots \u2014 edit\u2026"_qs);
}

TEST(BreakdownRowTest, ShotEditorWritesGoUpAndUpdateTheShotsLine)
{
    auto row = makeRow(kitchenScene(), true);
    EXPECT_TRUE(row->shotsButton()->text().endsWith(u"Add shots\u2026"_qs));
    QSignalSpy shotWrites(row.get(), &BreakdownRowView::shotListEdited);
    QTest::mouseClick(row->shotsButton(), Qt::LeftButton);
    // The click has to return while the sheet is still open, since the test goes on to drive it
    // through shotEditor().
    ASSERT_NE(row->shotEditor(), nullptr);
    row->shotEditor()->appendNewShot();
    ASSERT_EQ(shotWrites.count(), 1);
    // The signal carries a whole ShotList, from which the new shot is found by the row's scene
    // key.
    EXPECT_EQ(shotWrites.last().at(0).value<ShotList>().shotsForScene(kitchenKey).size(), 1);
    // The row refreshes its own button text; nothing in the test hands the edited list back to it.
    EXPECT_TRUE(row->shotsButton()->text().endsWith(u"1 shot \u2014 edit\u2026"_qs));
    row->shotEditor()->close();
}

TEST(BreakdownRowTest, ShotEditorClosesWithItsRow)
{
    QWidget tab;
    // The row is built directly to give it a parent. It is deleted by hand before tab goes out of
    // scope, and Qt then takes it off the parent's child list, so it is not deleted twice.
    auto *row = new BreakdownRowView(kitchenScene(), 0, kitchenKey, true, ShotList{}, AppTheme::system, &tab);
    tab.show();
    QTest::mouseClick(row->shotsButton(), Qt::LeftButton);
    // QPointer turns null when its object is destroyed, which makes the check after the delete
    // possible; a plain pointer would dangle.
    QPointer<ShotEditorSheet> sheet = row->shotEditor();
    ASSERT_FALSE(sheet.isNull());
    delete row;
    // The sheet must be destroyed together with the row, not merely hidden or left for a later
    // event loop pass.
    EXPECT_TRUE(sheet.isNull());
}

} // namespace
} // namespace tolvex
