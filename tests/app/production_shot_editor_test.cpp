// The shot editor sheet: every gesture writes the whole shot list back, a run of typing once, rows
// follow their shots, and a row reports only real changes.
#include "app/production/shot_editor_sheet.h"

#include "app/kit/field_commit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace tolvex {
namespace {

// Drives the sheet for one scene with clicks, keys and window gestures, then checks the list it
// holds against the lists it emits. Each test opens the sheet through the fixture, acts on the row
// widgets and reads a signal spy. Typed text is held back for a while, so tests flush it through
// FieldCommit before expecting its write, while clicks and picker choices are written at once.
// Several tests keep a row or field pointer across a write, which only works because rows outlive
// the changes they cause.
const SceneKey kitchen{u"INT. KITCHEN - DAY"_qs, std::nullopt, 0};
// A second scene the sheet is never opened on; its one shot shows whether a write loses the rest
// of the production.
const SceneKey yard{u"EXT. YARD - DAY"_qs, std::nullopt, 0};

Shot shot(const QString &number)
{
    Shot s;
    s.number = number;
    return s;
}

// Both scenes get an entry even when the kitchen's shots are empty, so a write can be checked for
// what it leaves alone.
ShotList listWith(const QList<Shot> &shots)
{
    ShotList list;
    list.entriesByScene.insert(kitchen, shots);
    list.entriesByScene.insert(yard, {shot(u"9"_qs)});
    return list;
}

// Reads the kitchen's shots in stored order, so a swap shows up as a changed sequence and not just
// as the same set.
QStringList numbers(const ShotList &list)
{
    QStringList result;
    for (const Shot &s : list.shotsForScene(kitchen))
        result << s.number;
    return result;
}

// Holds the sheet and its spy together. The spy is declared last and so destroyed first, while the
// sheet it listens to still exists.
class ShotEditorTest : public ::testing::Test
{
protected:
    // May be called again within a test: it replaces the sheet and then the spy, so the write
    // count starts again from zero.
    void open(const ShotList &list)
    {
        sheet = std::make_unique<ShotEditorSheet>(kitchen, u"INT. KITCHEN - DAY"_qs, list);
        // The spy is attached before the sheet is shown, so a write caused by merely showing it
        // would be counted too.
        writes = std::make_unique<QSignalSpy>(sheet.get(), &ShotEditorSheet::shotListEdited);
        sheet->show();
    }
    // Needs at least one write, since last() on an empty spy is invalid; that is why several tests
    // assert the count first. Argument 0 of the signal is the complete list, not just the changed
    // scene.
    ShotList lastWrite() const { return writes->last().at(0).value<ShotList>(); }
    void clickAdd() { QTest::mouseClick(sheet->findChild<QPushButton *>(u"addShotButton"_qs), Qt::LeftButton); }

    std::unique_ptr<ShotEditorSheet> sheet;
    std::unique_ptr<QSignalSpy> writes;
};

TEST_F(ShotEditorTest, AddShotToAnEmptySceneCreatesShotOne)
{
    open(ShotList::empty());
    EXPECT_TRUE(sheet->showsEmptyState());
    clickAdd();
    // Exactly one write: creating the shot and giving it its number must not arrive as two steps.
    ASSERT_EQ(writes->count(), 1);
    const QList<Shot> shots = sheet->shotList().shotsForScene(kitchen);
    ASSERT_EQ(shots.size(), 1);
    EXPECT_EQ(shots[0].number, u"1"_qs);
    EXPECT_EQ(shots[0].size, ShotSize::wide);
    EXPECT_EQ(shots[0].cameraMove, CameraMove::unspecified);
    EXPECT_TRUE(shots[0].description.isEmpty());
    EXPECT_FALSE(shots[0].isMustHave);
    EXPECT_FALSE(sheet->showsEmptyState());
    ASSERT_EQ(sheet->rows().size(), 1);
    EXPECT_EQ(sheet->rows()[0]->numberField->text(), u"1"_qs);
    EXPECT_EQ(sheet->rows()[0]->sizePicker->currentText(), u"WS"_qs);
    // A move that is unspecified shows as a dash, so the picker is never blank.
    EXPECT_EQ(sheet->rows()[0]->movePicker->currentText(), u"\u2014"_qs);
}

// Focus stayed on Add Shot: the description of the shot just added was a click away, and a
// second Space added another shot.
TEST_F(ShotEditorTest, AddShotPutsTheCaretInTheNewShotsDescription)
{
    open(listWith({shot(u"1"_qs), shot(u"2"_qs)}));
    sheet->activateWindow();
    // A widget has keyboard focus only while its window is active, so without this wait the focus
    // check below could fail for reasons outside the sheet. The 30000 ms is an upper limit, not a
    // fixed delay.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get(), 30000));
    clickAdd();
    ASSERT_EQ(sheet->rows().size(), 3);
    EXPECT_TRUE(sheet->rows()[2]->descriptionField->hasFocus());
    QTest::keyClicks(sheet->rows()[2]->descriptionField, u"Tilt up"_qs);
    // Writes the waiting text now instead of sitting out the typing pause, without naming the
    // field that holds it.
    FieldCommit::flushWithin(sheet.get());
    EXPECT_EQ(sheet->shotList().shotsForScene(kitchen).last().description, u"Tilt up"_qs);
    // Still three rows after the write: storing the description neither adds a row nor drops one.
    EXPECT_EQ(sheet->rows().size(), 3);
}

// The empty state's wrapped explanation used to be given one line's height and cut off.
TEST_F(ShotEditorTest, EmptyStateTextIsShownWhole)
{
    open(ShotList::empty());
    sheet->resize(720, 460);
    // Sizes are only meaningful once the window has been laid out on screen, so the label is
    // measured after exposure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get(), 30000));
    auto *text = sheet->findChild<QLabel *>(u"emptyStateText"_qs);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->isVisible());
    EXPECT_LE(text->width(), 380);
    // heightForWidth gives the height the wrapped text needs at the width it really got, so the
    // check holds whatever font the machine uses.
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
}

// One numbering case: the numbers already in the scene and the one Add Shot should give next. The
// name becomes the test's suffix.
struct NextNumberCase
{
    const char *name;
    QStringList existing;
    QString added;
};

class ShotNumberTest : public ShotEditorTest, public ::testing::WithParamInterface<NextNumberCase>
{
};

// Comparing the whole sequence also proves that the new shot goes last and that existing numbers
// are left as they were.
TEST_P(ShotNumberTest, AddShotTakesTheNextNumber)
{
    QList<Shot> shots;
    for (const QString &number : GetParam().existing)
        shots << shot(number);
    open(listWith(shots));
    clickAdd();
    EXPECT_EQ(numbers(sheet->shotList()), GetParam().existing + QStringList{GetParam().added});
}

// With 10A and 3, the 10 outranks the 3 although it comes first and carries a letter, so the next
// is 11, not 4. A scene holding only "A" has no digits to count from and starts at 1.
INSTANTIATE_TEST_SUITE_P(Cases, ShotNumberTest,
                         ::testing::Values(NextNumberCase{"Sequence", {u"1"_qs, u"2"_qs, u"3"_qs}, u"4"_qs},
                                           NextNumberCase{"LettersAfterDigits", {u"10A"_qs, u"3"_qs}, u"11"_qs},
                                           NextNumberCase{"NoDigits", {u"A"_qs}, u"1"_qs}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ShotEditorTest, ArrowsAreDisabledAtTheEnds)
{
    open(listWith({shot(u"1"_qs)}));
    // A single shot is both first and last, so neither arrow has anywhere to go.
    EXPECT_FALSE(sheet->rows()[0]->upButton->isEnabled());
    EXPECT_FALSE(sheet->rows()[0]->downButton->isEnabled());

    open(listWith({shot(u"1"_qs), shot(u"2"_qs), shot(u"3"_qs)}));
    const auto rows = sheet->rows();
    EXPECT_FALSE(rows[0]->upButton->isEnabled());
    EXPECT_TRUE(rows[0]->downButton->isEnabled());
    EXPECT_TRUE(rows[1]->upButton->isEnabled());
    EXPECT_TRUE(rows[1]->downButton->isEnabled());
    EXPECT_TRUE(rows[2]->upButton->isEnabled());
    EXPECT_FALSE(rows[2]->downButton->isEnabled());
    // The arrows are drawn icons, not triangles from whatever font has them.
    for (const QToolButton *arrow : {rows[1]->upButton, rows[1]->downButton}) {
        EXPECT_TRUE(arrow->text().isEmpty()) << arrow->text().toStdString();
        EXPECT_FALSE(arrow->icon().isNull());
    }
}

TEST_F(ShotEditorTest, MovingDownSwapsWithoutRenumberingAndKeepsTheRow)
{
    open(listWith({shot(u"1"_qs), shot(u"2"_qs), shot(u"3"_qs)}));
    // Taken before the click, so the check below can tell the same widget moved to index 1 from a
    // new one built there.
    ShotRowEditor *first = sheet->rows()[0];
    QTest::mouseClick(first->downButton, Qt::LeftButton);
    // The numbers travel with their shots: 1, 2, 3 becomes 2, 1, 3 and is not renumbered to match
    // the new order.
    EXPECT_EQ(numbers(lastWrite()), (QStringList{u"2"_qs, u"1"_qs, u"3"_qs}));
    EXPECT_EQ(sheet->rows()[1], first);
    EXPECT_TRUE(first->upButton->isEnabled());
    // Other scenes are carried over untouched.
    EXPECT_EQ(lastWrite().shotsForScene(yard).size(), 1);
}

TEST_F(ShotEditorTest, DeletingTheLastShotRemovesTheSceneEntry)
{
    open(listWith({shot(u"1"_qs)}));
    QTest::mouseClick(sheet->rows()[0]->deleteButton, Qt::LeftButton);
    // The key itself must go; an empty list left under it would still count as an entry for the
    // scene.
    EXPECT_FALSE(lastWrite().entriesByScene.contains(kitchen));
    EXPECT_TRUE(sheet->showsEmptyState());
    EXPECT_TRUE(sheet->rows().isEmpty());
}

// Every keystroke in a shot's number or description used to be its own write, so undo took the
// text back one letter at a time.
TEST_F(ShotEditorTest, TypingRunIsOneWrite)
{
    open(listWith({shot(u"1"_qs)}));
    QLineEdit *field = sheet->rows()[0]->numberField;
    QTest::keyClicks(field, u"AB"_qs);
    // Two letters typed and nothing written yet; the run is still waiting for its pause.
    EXPECT_EQ(writes->count(), 0);
    FieldCommit::flush(field);
    ASSERT_EQ(writes->count(), 1);
    EXPECT_EQ(numbers(lastWrite()), QStringList{u"1AB"_qs});
    // The row survives its own write, so the caret stays in the field.
    EXPECT_EQ(sheet->rows()[0]->numberField, field);
    EXPECT_EQ(field->text(), u"1AB"_qs);

    // Clearing the field is a valid edit: the empty number is stored as typed, not refused or
    // replaced by a fresh one.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    FieldCommit::flush(field);
    ASSERT_EQ(writes->count(), 2);
    EXPECT_EQ(numbers(lastWrite()), QStringList{u""_qs});

    // Typing that ends where it began writes nothing.
    QTest::keyClicks(sheet->rows()[0]->descriptionField, u"x"_qs);
    // The text is back to empty, as stored, so the flush finds no difference and the count stays
    // at 2.
    QTest::keyClick(sheet->rows()[0]->descriptionField, Qt::Key_Backspace);
    FieldCommit::flush(sheet->rows()[0]->descriptionField);
    EXPECT_EQ(writes->count(), 2);
}

// One way of moving on from a field with waiting text. The gesture gets the sheet after typing and
// before anything is flushed.
struct MoveOnCase
{
    const char *name;
    std::function<void(ShotEditorSheet &)> gesture;
    // Found by GoogleTest through argument lookup; without it a failing case would be printed as
    // the raw bytes of the struct.
    friend void PrintTo(const MoveOnCase &c, std::ostream *os) { *os << c.name; }
};

class ShotTypingMoveOnTest : public ShotEditorTest, public ::testing::WithParamInterface<MoveOnCase>
{
};

// Typing still waiting for its pause is written before the next gesture of the sheet works on the
// list, and when the sheet closes, whichever way it closes.
TEST_P(ShotTypingMoveOnTest, WaitingTypingIsWrittenWhenTheUserMovesOn)
{
    open(listWith({shot(u"1"_qs), shot(u"2"_qs)}));
    // The shot is remembered by id because gestures change its place: moving or deleting the first
    // shot brings the typed one from index 1 to index 0.
    const QUuid typedId = sheet->rows()[1]->shot().id;
    QTest::keyClicks(sheet->rows()[1]->descriptionField, u"Slow push"_qs);
    ASSERT_EQ(writes->count(), 0);
    GetParam().gesture(*sheet);
    // A lower bound, since a gesture may write its own change after the typing. The text is then
    // looked for in the last write, so the gesture must have worked on a list that already held
    // it.
    ASSERT_GE(writes->count(), 1);
    QString stored;
    for (const Shot &s : lastWrite().shotsForScene(kitchen)) {
        if (s.id == typedId)
            stored = s.description;
    }
    EXPECT_EQ(stored, u"Slow push"_qs);
}

// The typed row is index 1, so the move and the deletion act on its neighbour at index 0, while
// the size is chosen on the typed row itself.
INSTANTIATE_TEST_SUITE_P(
    Gestures, ShotTypingMoveOnTest,
    ::testing::Values(
        MoveOnCase{"LeavingTheField",
                   [](ShotEditorSheet &s) {
                       // Sent straight to the field, so this case does not depend on the window
                       // being active.
                       QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                       QCoreApplication::sendEvent(s.rows()[1]->descriptionField, &out);
                   }},
        MoveOnCase{"AddShot", [](ShotEditorSheet &s) { s.appendNewShot(); }},
        MoveOnCase{"MovingAShot", [](ShotEditorSheet &s) { s.rows()[0]->downButton->click(); }},
        MoveOnCase{"DeletingAnotherShot", [](ShotEditorSheet &s) { s.rows()[0]->deleteButton->click(); }},
        MoveOnCase{"ChoosingASize", [](ShotEditorSheet &s) { s.rows()[1]->sizePicker->setCurrentIndex(2); }},
        MoveOnCase{"Done", [](ShotEditorSheet &s) { s.findChild<QPushButton *>(u"doneButton"_qs)->click(); }},
        MoveOnCase{"Escape", [](ShotEditorSheet &s) { s.reject(); }},
        MoveOnCase{"ClosingTheWindow", [](ShotEditorSheet &s) { s.close(); }}),
    [](const auto &info) { return std::string(info.param.name); });

// A newer list from the document (an undo elsewhere) does not wipe out typing not yet written.
TEST_F(ShotEditorTest, NewerListKeepsTypingThatIsNotWrittenYet)
{
    open(listWith({shot(u"1"_qs)}));
    QLineEdit *field = sheet->rows()[0]->descriptionField;
    QTest::keyClicks(field, u"Crane up"_qs);
    // A copy keeps the shot's id, so the newer list describes the same shot with another size
    // rather than a replacement.
    Shot changed = sheet->shotList().shotsForScene(kitchen)[0];
    changed.size = ShotSize::closeUp;
    ShotList newer = sheet->shotList();
    newer.entriesByScene[kitchen] = {changed};
    sheet->setShotList(newer);
    EXPECT_EQ(field->text(), u"Crane up"_qs);
    EXPECT_EQ(sheet->rows()[0]->sizePicker->currentText(), u"CU"_qs);
    FieldCommit::flush(field);
    // The two changes are merged: the description comes from the field, the size from the newer
    // list. Writing back the older shot would have undone the close-up.
    const Shot written = lastWrite().shotsForScene(kitchen)[0];
    EXPECT_EQ(written.description, u"Crane up"_qs);
    EXPECT_EQ(written.size, ShotSize::closeUp);
}

TEST_F(ShotEditorTest, ChoosingTheCurrentSizeWritesNothing)
{
    open(listWith({shot(u"1"_qs)}));
    ShotRowEditor *row = sheet->rows()[0];
    // Index 0 is what a new shot already has, so nothing changes; index 2 is the close-up, and it
    // alone is written.
    row->sizePicker->setCurrentIndex(0);
    EXPECT_EQ(writes->count(), 0);
    row->sizePicker->setCurrentIndex(2);
    ASSERT_EQ(writes->count(), 1);
    EXPECT_EQ(lastWrite().shotsForScene(kitchen)[0].size, ShotSize::closeUp);
}

TEST_F(ShotEditorTest, MustHaveTurnsTheBorderOrange)
{
    open(listWith({shot(u"1"_qs)}));
    ShotRowEditor *row = sheet->rows()[0];
    const QColor plain = row->borderColor();
    row->mustHaveBox->click();
    EXPECT_TRUE(lastWrite().shotsForScene(kitchen)[0].isMustHave);
    // rgb() leaves alpha out, so only the orange itself is fixed here, while the return to the
    // plain border is compared as a whole colour.
    EXPECT_EQ(row->borderColor().rgb(), QColor(255, 149, 0).rgb());
    row->mustHaveBox->click();
    EXPECT_EQ(row->borderColor(), plain);
}

TEST_F(ShotEditorTest, NewerListFromTheOwnerRefreshesTheRowsSilently)
{
    open(listWith({shot(u"1"_qs)}));
    Shot changed = sheet->shotList().shotsForScene(kitchen)[0];
    changed.description = u"Slow push"_qs;
    ShotList newer = sheet->shotList();
    newer.entriesByScene[kitchen] = {changed};
    sheet->setShotList(newer);
    EXPECT_EQ(sheet->rows()[0]->descriptionField->text(), u"Slow push"_qs);
    // Taking in the owner's list must not emit one, or the refresh would go back to the owner as
    // if the user had edited it.
    EXPECT_EQ(writes->count(), 0);
}

} // namespace
} // namespace tolvex
