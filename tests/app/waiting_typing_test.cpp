// Typing in a form is written after a short pause; a save or a menu command that comes within
// that pause must still see it.
#include "app/cast/cast_tab.h"
#include "app/cast/cast_view.h"
#include "app/comments/comment_row.h"
#include "app/comments/comments_panel.h"
#include "app/kit/menu_commands.h"
#include "app/menus/action_registry.h"

#include "export_test_support.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <functional>

namespace tolvex {
namespace {

using WaitingTypingTest = testing::SampleWindowTest;

// Searches the window's action groups by type, since the tab has no direct accessor used here.
// Null means no group is a CastTab, and the performer case then hands on a null field.
CastTab *castTabOf(DocumentWindow *window)
{
    for (WindowActionGroup *group : window->actionGroups()) {
        if (auto *tab = qobject_cast<CastTab *>(group))
            return tab;
    }
    return nullptr;
}

// Adds a note the way a user does, through the panel's add button, and returns row 0. The cases
// read `comments.items.value(0)` to match, so both rest on the new note being first. Null when the
// side panel is not a CommentsPanel.
CommentRow *newNote(DocumentWindow *window)
{
    window->setShowComments(true);
    auto *panel = qobject_cast<CommentsPanel *>(window->sidePanel(SidePanel::comments));
    if (!panel)
        return nullptr;
    QTest::mouseClick(panel->addButton(), Qt::LeftButton);
    return panel->row(0);
}

TEST_F(WaitingTypingTest, ASaveOrACommandWithinTheTypingPauseKeepsWhatWasTyped)
{
    struct Case
    {
        const char *what;
        std::function<QWidget *()> field;   ///< made ready for typing
        // Reads the document afresh at each call, so it shows what has been written, not what the
        // field displays.
        std::function<QString()> stored;
        const char *command;
    };
    const QString typed = QStringLiteral("Rita Moss");
    const std::vector<Case> cases = {
        {"a note's text, then Save",
         [this] { CommentRow *row = newNote(window); return row ? row->bodyField() : nullptr; },
         [this] { return document->value().comments.items.value(0).body; }, StandardCommands::save},
        {"a note's reviewer, then an export",
         [this] { CommentRow *row = newNote(window); return row ? row->reviewerField() : nullptr; },
         [this] { return document->value().comments.items.value(0).reviewer; }, Commands::exportFountain},
        {"a cast profile's performer, then Save",
         [this]() -> QWidget * {
             window->setActiveTab(AppTab::cast);
             CastTab *tab = castTabOf(window);
             return tab ? tab->view()->form()->performerField : nullptr;
         },
         [this] {
             const CastTab *tab = castTabOf(window);
             // Looked up by the name the form is showing, so the case needs no fixed character.
             return document->value().castProfiles.value(tab->view()->form()->name()).performer;
         },
         StandardCommands::save},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        document->setFilePath(path(QStringLiteral("Sample.qndl")));
        prompts.exportLocations.push_back(path(QStringLiteral("Sample.fountain")));
        const int start = document->undoStack()->count();
        QWidget *field = c.field();
        // A null field ends the whole test here, before anything is typed into it.
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);   // typed over what the field held
        QTest::keyClicks(field, typed);
        // Guards the test's premise: had the pause already run out, the later checks would pass
        // without the command writing anything.
        ASSERT_NE(c.stored(), typed) << "still waiting for the pause";

        ASSERT_TRUE(window->handleCommand(QString::fromLatin1(c.command)));
        EXPECT_EQ(c.stored(), typed);
        // Only Save is held to this: a write landing after it would push an undo step past the
        // clean state and leave the document modified.
        if (QString::fromLatin1(c.command) == QLatin1String(StandardCommands::save)) {
            EXPECT_FALSE(document->isModified()) << "the typing was written before the save, not after it";
        }
        // Waits 800 ms with the event loop running, so a timer still pending can fire and show
        // itself.
        QTest::qWait(2 * 400);   // the pause runs out: nothing more is written
        EXPECT_EQ(c.stored(), typed);
        while (document->undoStack()->count() > start && document->undoStack()->canUndo())
            document->undoStack()->undo();   // the next case starts where this one did
        QApplication::processEvents();
    }
    // Checked once, for the errors gathered over all the cases.
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    // Undoing past a save moves the stack off its clean index, so the present state is marked
    // clean before the test ends.
    document->undoStack()->setClean();
}

} // namespace
} // namespace tolvex
