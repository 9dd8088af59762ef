// What is kept from deleted scenes, looked at, given to a scene the writer picks or discarded
// from the Breakdown tab, each as one undoable change of the document.
#include "app/document/document.h"
#include "app/production/breakdown_view.h"
#include "app/production/kept_records_sheet.h"
#include "app/window/document_window.h"
#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/scene_key.h"

#include "export_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

namespace tolvex {
namespace {

// Runs a whole document window on a two-scene script whose document also holds a breakdown
// correction and a shot for a third scene that the script lacks. The tests open the sheet from the
// Breakdown tab, reattach or discard those records, and compare the document, the derived
// breakdowns and the texts on screen. Reattaching turns a kept fixed list into additions, so the
// target scene goes on following the script. Derived data and widgets lag behind a document
// change, so settle() runs between a gesture and the checks on its result.
const QString script = QStringLiteral("INT. HALL - NIGHT\n\nANNA\nHello.\n\nEXT. YARD - DAY\n\nBEN\nHi.\n");
// No heading in the script matches this key, which is what makes the records stored under it count
// as kept from a deleted scene.
const SceneKey cutKitchen{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, -1};

class KeptRecords : public testing::SampleWindowTest
{
protected:
    // Runs after the base set-up, which provides the window and document used here. It leaves
    // keys[0] as the hall, keys[1] as the yard, and before as the exact value an Undo must
    // restore.
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        keys = SceneKey::keysForScenes(BreakdownEngine::build(FountainParser::parseBody(script)));
        // The tests index keys[1] without checking, so a different scene count has to stop here.
        ASSERT_EQ(keys.size(), 2);
        before = TolvexDocument::fromText(QString());
        before.text = script;
        BreakdownOverrideData dog;
        // A complete cast list, not additions to one; reattaching has to convert it.
        dog.cast = QStringList{QStringLiteral("ANNA"), QStringLiteral("DOG")};
        dog.elements = BreakdownElements{{QStringLiteral("props"), {QStringLiteral("knife")}}};
        before.breakdownOverrides.insert(cutKitchen, dog);
        Shot hands;
        hands.number = QStringLiteral("3");
        hands.description = QStringLiteral("Anna's hands");
        before.shotList = before.shotList.setShots(cutKitchen, {hands});
        document->setValue(before);
        // Setting the value may leave a step of its own. With the stack emptied, a count of 1
        // later means the gesture alone, and a single undo leads back to this state.
        document->undoStack()->clear();
        window->ensureDerivedCurrent();
        window->setActiveTab(AppTab::breakdown);
        QApplication::processEvents();
        view = window->findChild<BreakdownView *>(QStringLiteral("breakdownView"));
        ASSERT_NE(view, nullptr);
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. Callers check
    // the pointer themselves before using it.
    KeptRecordsSheet *openSheet()
    {
        EXPECT_TRUE(view->reviewKeptButton()->isVisible());
        QTest::mouseClick(view->reviewKeptButton(), Qt::LeftButton);
        QApplication::processEvents();
        return view->keptRecordsSheet();
    }

    // Brings the derived breakdowns up to date first and then lets pending events run, so that the
    // view and an open sheet show the new state.
    void settle()
    {
        window->ensureDerivedCurrent();
        QApplication::processEvents();
    }

    QList<SceneKey> keys;
    TolvexDocument before;
    BreakdownView *view = nullptr;
};

TEST_F(KeptRecords, ShownThenReattachedToTheChosenSceneInOneUndoableStep)
{
    KeptRecordsSheet *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    ASSERT_EQ(sheet->cards().size(), 1);
    const KeptRecordsSheet::Card card = sheet->cards().first();
    EXPECT_EQ(card.title->text(), QStringLiteral("INT. KITCHEN - DAY (deleted)"));
    // The test never sets a shot size, so the WS here is the default of a new Shot.
    EXPECT_EQ(card.details->text(), QStringLiteral("Cast: ANNA, DOG\nProps: knife\nShot 3: WS, Anna's hands"));
    EXPECT_FALSE(card.reattachButton->isEnabled()) << "no scene chosen yet";
    // Entry 0 is the prompt and the two scenes follow, so index 2 is the second scene, keys[1].
    ASSERT_EQ(card.scenePicker->count(), 3);
    EXPECT_EQ(card.scenePicker->itemText(2), QStringLiteral("2  EXT. YARD - DAY"));

    card.scenePicker->setCurrentIndex(2);
    ASSERT_TRUE(card.reattachButton->isEnabled());
    QTest::mouseClick(card.reattachButton, Qt::LeftButton);
    settle();

    // What was kept joins what the yard has: BEN, who speaks there, stays in its cast, and the
    // kept names and items are added to what the script says rather than fixing its lists.
    const QString file = path(QStringLiteral("reattached.qndl"));
    document->saveTo(file);
    // The same checks run on the live value and on the file read back, so a field lost in saving
    // fails as well.
    for (const TolvexDocument &after : {document->value(), TolvexDocument::open(file)}) {
        EXPECT_FALSE(after.breakdownOverrides.contains(cutKitchen));
        EXPECT_TRUE(after.shotList.shotsForScene(cutKitchen).isEmpty());
        const BreakdownOverrideData yard = after.breakdownOverrides.value(keys[1]);
        // A fixed cast of ANNA and DOG would push out BEN, whom the script has speaking in the
        // yard.
        EXPECT_EQ(yard.cast, std::nullopt);
        EXPECT_EQ(yard.addedCast, (QStringList{"ANNA", "DOG"}));
        EXPECT_EQ(yard.elements, std::nullopt);
        EXPECT_EQ(yard.addedElements, (BreakdownElements{{QStringLiteral("props"), {QStringLiteral("knife")}}}));
        EXPECT_EQ(after.shotList.shotsForScene(keys[1]), before.shotList.shotsForScene(cutKitchen));
    }
    // The speakers found in the script come first and the additions follow in their stored order.
    EXPECT_EQ(window->derived().breakdownsWithOverrides[1].cast, (QStringList{"BEN", "ANNA", "DOG"}));
    // Breakdown and shots move together; two steps would let one Undo restore only half.
    EXPECT_EQ(document->undoStack()->count(), 1);
    EXPECT_TRUE(sheet->cards().isEmpty());
    EXPECT_TRUE(sheet->emptyNote()->isVisible());
    EXPECT_EQ(view->deletedScenesText(), QString());
    EXPECT_FALSE(view->reviewKeptButton()->isVisible());

    document->undoStack()->undo();
    settle();
    EXPECT_EQ(document->value(), before) << "one Undo gives the kept records back";
    EXPECT_EQ(sheet->cards().size(), 1) << "the open sheet follows the Undo";
}

// Regression: the picker listed three scenes under one heading as "1  INT. KITCHEN - DAY",
// "2  INT. KITCHEN - DAY", …, where the Schedule tab and the papers say which of them each is.
TEST_F(KeptRecords, ThePickerTellsScenesUnderOneHeadingApart)
{
    // Only the text changes, so the kept records stay. Three scenes now carry the very heading of
    // the kept key, yet the sheet must still list its card and not take one of them for the
    // deleted scene.
    TolvexDocument value = document->value();
    value.text = QStringLiteral("INT. KITCHEN - DAY\n\nTea.\n\nINT. KITCHEN - DAY\n\nToast.\n\n"
                                "EXT. YARD - DAY\n\nRain.\n\nINT. KITCHEN - DAY\n\nDishes.\n");
    document->setValue(value);
    settle();
    KeptRecordsSheet *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->cards().size(), 1);
    QStringList choices;
    for (int index = 0; index < sheet->cards().first().scenePicker->count(); ++index)
        choices << sheet->cards().first().scenePicker->itemText(index);
    // The leading number is the scene's place in the script, and the bracket counts only scenes
    // with that heading: scene 4 is the third kitchen. The yard occurs once and gets no bracket.
    EXPECT_EQ(choices, (QStringList{QStringLiteral("Choose a scene\u2026"), QStringLiteral("1  INT. KITCHEN - DAY (1 of 3)"),
                                    QStringLiteral("2  INT. KITCHEN - DAY (2 of 3)"), QStringLiteral("3  EXT. YARD - DAY"),
                                    QStringLiteral("4  INT. KITCHEN - DAY (3 of 3)")}));
}

// Reattach stored the yard's whole cast at that moment as the writer's own correction: CARL,
// written into the yard afterwards, never reached its breakdown, the schedule or the paperwork.
TEST_F(KeptRecords, ASpeakerWrittenIntoTheSceneAfterAReattachJoinsItsCast)
{
    KeptRecordsSheet *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    const KeptRecordsSheet::Card card = sheet->cards().first();
    card.scenePicker->setCurrentIndex(2);
    QTest::mouseClick(card.reattachButton, Qt::LeftButton);
    settle();
    sheet->close();
    window->setActiveTab(AppTab::write);

    // The script's end lies in the yard, its last scene. The leading line break makes the blank
    // line Fountain needs before a character's name.
    testing::typeAt(window->editor(), script.size(), QStringLiteral("\nCARL\nSee you.\n"));
    settle();
    ASSERT_EQ(document->value().text, script + QStringLiteral("\nCARL\nSee you.\n"));
    EXPECT_EQ(window->derived().breakdownsWithOverrides[1].cast, (QStringList{"BEN", "CARL", "ANNA", "DOG"}));
    const QString file = path(QStringLiteral("carl.qndl"));
    document->saveTo(file);
    EXPECT_EQ(TolvexDocument::open(file).breakdownOverrides.value(keys[1]).addedCast, (QStringList{"ANNA", "DOG"}));

    // The writer's own edit of the cast is kept as what it changes: CARL and ANNA taken out, DOG
    // still added, and the rest follows the script.
    window->setActiveTab(AppTab::breakdown);
    QApplication::processEvents();
    // Looked up again because the earlier pointer dates from before the tabs were switched.
    view = window->findChild<BreakdownView *>(QStringLiteral("breakdownView"));
    ASSERT_NE(view, nullptr);
    // Stands for the user editing the shown list BEN, CARL, ANNA, DOG down to BEN, DOG.
    emit view->listEdited(keys[1], QStringLiteral("cast"), QStringList{"BEN", "DOG"});
    settle();
    const BreakdownOverrideData yard = document->value().breakdownOverrides.value(keys[1]);
    EXPECT_EQ(yard.cast, std::nullopt);
    EXPECT_EQ(yard.addedCast, QStringList{QStringLiteral("DOG")});
    // CARL comes from the script, so leaving him out needs a stored removal. ANNA was only an
    // addition, and dropping her from addedCast is enough.
    EXPECT_EQ(yard.removedCast, (QStringList{"CARL"}));
    EXPECT_EQ(window->derived().breakdownsWithOverrides[1].cast, (QStringList{"BEN", "DOG"}));
}

TEST_F(KeptRecords, DiscardedInOneUndoableStep)
{
    KeptRecordsSheet *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->cards().size(), 1);
    QTest::mouseClick(sheet->cards().first().discardButton, Qt::LeftButton);
    settle();

    // Only the two parts a discard touches are compared with this copy.
    TolvexDocument expected = before;
    expected.breakdownOverrides.clear();
    expected.shotList = ShotList();
    EXPECT_EQ(document->value().breakdownOverrides, expected.breakdownOverrides);
    EXPECT_EQ(document->value().shotList, expected.shotList);
    EXPECT_EQ(document->undoStack()->count(), 1);
    EXPECT_EQ(view->deletedScenesText(), QString());

    document->undoStack()->undo();
    settle();
    EXPECT_EQ(document->value(), before);
    // Undo must bring the tab's notice back too, not just the stored records.
    EXPECT_EQ(view->deletedScenesText(),
              QStringLiteral("Kept from deleted scenes: INT. KITCHEN - DAY (deleted): breakdown correction, 1 shot"));
}

} // namespace
} // namespace tolvex
