// The Notes tab: what an edit sends up, when a department shows its dot, and that switching
// departments never writes.
#include "app/production/department_notes_view.h"

#include "app/kit/field_commit.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Types into a shown notes view and reads the complete map that each notesEdited signal carries.
// Typing first waits in the editor: the dot follows it at once, while the write comes when
// FieldCommit::flush is called, another department is picked or the view is hidden. Tests that
// look at a write therefore cause one of these first. Notes also travel the other way through
// setNotes, which must neither write nor disturb what the user is typing.
class DepartmentNotesTest : public ::testing::Test
{
protected:
    // The spy is attached before the view is shown, so a write caused by showing it would be
    // counted as well.
    void open(const DepartmentNotes &notes)
    {
        view = std::make_unique<DepartmentNotesView>(notes);
        writes = std::make_unique<QSignalSpy>(view.get(), &DepartmentNotesView::notesEdited);
        view->resize(800, 500);
        view->show();
    }
    // Needs at least one recorded write, since last() on an empty spy is invalid; tests assert the
    // count first or have just flushed an edit.
    DepartmentNotes lastWrite() const { return writes->last().at(0).value<DepartmentNotes>(); }

    // The view stands before its spy so that the spy is destroyed first.
    std::unique_ptr<DepartmentNotesView> view;
    std::unique_ptr<QSignalSpy> writes;
};

TEST_F(DepartmentNotesTest, NewDocumentStartsOnCastingWithoutDotsOrWrites)
{
    open({});
    EXPECT_EQ(view->sidebar()->count(), 13);
    EXPECT_EQ(view->activeDepartment(), Department::casting);
    EXPECT_EQ(view->headerText(), u"Casting Director"_qs);
    EXPECT_TRUE(view->editor()->toPlainText().isEmpty());
    for (Department department : allDepartments())
        EXPECT_FALSE(view->showsDot(department));
    EXPECT_EQ(writes->count(), 0);
}

TEST_F(DepartmentNotesTest, TypingWritesTheWholeMapKeepingOtherEntries)
{
    // Neither entry belongs to the department being edited, and one key is not a department shown
    // here. Both must come back, because the receiver gets a full map and an entry left out would
    // be lost.
    open({{u"director"_qs, u"Wide lenses"_qs}, {u"legacyKey"_qs, u"kept"_qs}});
    QTest::keyClicks(view->editor(), u"Hi"_qs);
    FieldCommit::flush(view->editor());
    ASSERT_EQ(writes->count(), 1);
    const DepartmentNotes written = lastWrite();
    EXPECT_EQ(written.value(u"casting"_qs), u"Hi"_qs);
    EXPECT_EQ(written.value(u"director"_qs), u"Wide lenses"_qs);
    EXPECT_EQ(written.value(u"legacyKey"_qs), u"kept"_qs);
    EXPECT_TRUE(view->showsDot(Department::casting));
}

TEST_F(DepartmentNotesTest, ClearingANoteKeepsAnEmptyEntryAndDropsTheDot)
{
    open({});
    QTest::keyClicks(view->editor(), u"x"_qs);
    QTest::keyClick(view->editor(), Qt::Key_Backspace);
    FieldCommit::flush(view->editor());
    const DepartmentNotes written = lastWrite();
    // value() gives an empty string for a missing key too, so only contains() proves that the
    // entry was kept.
    ASSERT_TRUE(written.contains(u"casting"_qs));
    EXPECT_TRUE(written.value(u"casting"_qs).isEmpty());
    EXPECT_FALSE(view->showsDot(Department::casting));
}

struct DotCase
{
    const char *name;
    QString note;
    bool dot;
};

class DepartmentDotTest : public ::testing::TestWithParam<DotCase>
{
};

// Checks the static rule and a freshly built view against the same note. The view is never shown,
// so its dot has to be right from construction.
TEST_P(DepartmentDotTest, DotNeedsMoreThanWhiteSpace)
{
    const DepartmentNotes notes{{u"sound"_qs, GetParam().note}};
    EXPECT_EQ(DepartmentNotesView::hasNote(notes, Department::sound), GetParam().dot);
    DepartmentNotesView view(notes);
    EXPECT_EQ(view.showsDot(Department::sound), GetParam().dot);
}

// The last case has a single full stop between line breaks, the least that still counts as a note.
INSTANTIATE_TEST_SUITE_P(Cases, DepartmentDotTest,
                         ::testing::Values(DotCase{"Empty", u""_qs, false}, DotCase{"BlanksAndBreaks", u" \n\t\n "_qs, false},
                                           DotCase{"OneCharacter", u"\n.\n"_qs, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DepartmentNotesTest, SwitchingDepartmentsShowsTheirNoteWithoutWriting)
{
    open({{u"casting"_qs, u"Open call Friday"_qs}});
    EXPECT_EQ(view->editor()->toPlainText(), u"Open call Friday"_qs);
    // Row 3 is the DP, who has no entry, so the editor must empty itself rather than keep the
    // casting note.
    view->sidebar()->setCurrentRow(3);
    EXPECT_EQ(view->activeDepartment(), Department::dp);
    EXPECT_EQ(view->headerText(), u"DP / Cinematography"_qs);
    EXPECT_TRUE(view->editor()->toPlainText().isEmpty());
    view->sidebar()->setCurrentRow(0);
    EXPECT_EQ(view->editor()->toPlainText(), u"Open call Friday"_qs);
    EXPECT_EQ(view->editor()->textCursor().position(), 0);
    // Loading a note changes the editor's text just as typing does; this count shows that the view
    // tells the two apart.
    EXPECT_EQ(writes->count(), 0);
}

TEST_F(DepartmentNotesTest, OwnWriteComingBackLeavesTheCaretAlone)
{
    open({});
    QTest::keyClicks(view->editor(), u"abc"_qs);
    FieldCommit::flush(view->editor());
    // The caret stands at 3 after "abc". Setting the same text again would send it back to 0, in
    // the middle of the user's typing.
    const int caret = view->editor()->textCursor().position();
    view->setNotes(lastWrite());
    EXPECT_EQ(view->editor()->textCursor().position(), caret);
    EXPECT_EQ(writes->count(), 1);
}

// Every keystroke used to be its own write, so undo took a note back one letter at a time.
TEST_F(DepartmentNotesTest, TypingRunIsOneWrite)
{
    open({});
    QTest::keyClicks(view->editor(), u"Rain towers on day 3"_qs);
    // Twenty keys have been pressed by now; a write for each would make this 20.
    EXPECT_EQ(writes->count(), 0);
    EXPECT_TRUE(view->showsDot(Department::casting));   // the dot does not wait for the write
    FieldCommit::flush(view->editor());
    ASSERT_EQ(writes->count(), 1);
    EXPECT_EQ(lastWrite().value(u"casting"_qs), u"Rain towers on day 3"_qs);
}

// A run still waiting is written when the user leaves it: under the department it was typed
// in, before another department's note is shown, and when the tab goes away.
TEST_F(DepartmentNotesTest, WaitingTypingIsWrittenWhenTheUserMovesOn)
{
    open({{u"dp"_qs, u"Wide lenses"_qs}});
    QTest::keyClicks(view->editor(), u"Open call"_qs);
    view->sidebar()->setCurrentRow(3);
    ASSERT_EQ(writes->count(), 1);
    EXPECT_EQ(lastWrite().value(u"casting"_qs), u"Open call"_qs);
    EXPECT_EQ(lastWrite().value(u"dp"_qs), u"Wide lenses"_qs);
    EXPECT_EQ(view->editor()->toPlainText(), u"Wide lenses"_qs);

    // A change from the document side while typing waits does not overwrite the typing.
    view->editor()->moveCursor(QTextCursor::End);
    // The caret was moved to the end first because showing a note leaves it at 0, where this would
    // give " onlyWide lenses".
    QTest::keyClicks(view->editor(), u" only"_qs);
    view->setNotes({{u"dp"_qs, u"Wide lenses"_qs}, {u"casting"_qs, u"Open call"_qs}});
    EXPECT_EQ(view->editor()->toPlainText(), u"Wide lenses only"_qs);

    view->hide();
    // One write from changing departments and one from hiding; setNotes in between added none.
    ASSERT_EQ(writes->count(), 2);
    EXPECT_EQ(lastWrite().value(u"dp"_qs), u"Wide lenses only"_qs);
}

} // namespace
} // namespace tolvex
