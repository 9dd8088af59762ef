// A menu or a drop-down of scenes the writer has open while the window makes its lists again a
// moment after the keys: what they see in it stays put under the pointer, a pick made in it names
// the scene they saw, and the list follows the script once it closes.
#include "app/comments/comment_row.h"
#include "app/comments/comments_panel.h"
#include "app/document/document.h"
#include "app/production/breakdown_view.h"
#include "app/production/kept_records_sheet.h"
#include "app/production/schedule_view.h"
#include "app/window/document_window.h"

#include "export_test_support.h"
#include "four_kitchens.h"
#include "scene_records.h"
#include "wait_for.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace tolvex {
namespace {

namespace kitchens = testing::kitchens;

const QString kitchenHeading = QStringLiteral("INT. KITCHEN - DAY");
const SceneKey cutHall{QStringLiteral("INT. HALL - NIGHT"), std::nullopt, -1};

class OpenScenePicker : public testing::SampleWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        startFromFourKitchens();
    }

    /// The window on the Write tab, no panel or sheet open, over the document below.
    void startFromFourKitchens()
    {
        if (BreakdownView *view = window->findChild<BreakdownView *>(QStringLiteral("breakdownView")))
            if (KeptRecordsSheet *sheet = view->keptRecordsSheet())
                sheet->close();
        window->setShowComments(false);
        window->setActiveTab(AppTab::write);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The four kitchens; the first three shot on one day, the last on the next; what was
        // kept of a hall cut from the script.
        TolvexDocument value = TolvexDocument::fromText(QString());
        value.text = kitchens::all;
        value.schedule.days = kitchens::shotOnTwoDays();
        BreakdownOverrideData dog;
        dog.cast = QStringList{QStringLiteral("DOG")};
        value.breakdownOverrides.insert(cutHall, dog);
        document->setValue(value);
        window->ensureDerivedCurrent();
    }

public:
    /// A kitchen written in above BOB's as the editor writes a keystroke; the lists are made
    /// again after the pause that follows.
    void writeKitchenAboveBobs()
    {
        QString text = document->value().text;
        document->setTyping(text.insert(text.indexOf(kitchens::third), kitchenHeading + QStringLiteral("\n\nDOG\nWoof.\n\n")));
        ASSERT_TRUE(window->hasPendingRebuild());
    }

    /// The key BOB's kitchen has in the script as it stands.
    [[nodiscard]] SceneKey bobsKitchen() const
    {
        return kitchens::keyOfSceneWith(document->value().text, QStringLiteral("BOB")).value_or(SceneKey{});
    }

    /// The Notes panel shown, with a note of its own written and its fields open.
    CommentRow *newNote()
    {
        window->setShowComments(true);
        auto *panel = qobject_cast<CommentsPanel *>(window->sidePanel(SidePanel::comments));
        EXPECT_NE(panel, nullptr);
        if (!panel)
            return nullptr;
        QApplication::processEvents();
        QTest::mouseClick(panel->addButton(), Qt::LeftButton);
        return panel->row(0);
    }

    BreakdownView *breakdown()
    {
        window->setActiveTab(AppTab::breakdown);
        QApplication::processEvents();
        return window->findChild<BreakdownView *>(QStringLiteral("breakdownView"));
    }

    /// Breakdown > Review… of what is kept from the cut hall: its one card.
    std::optional<KeptRecordsSheet::Card> keptCard()
    {
        BreakdownView *view = breakdown();
        EXPECT_TRUE(view && view->reviewKeptButton()->isVisible());
        if (!view)
            return std::nullopt;
        QTest::mouseClick(view->reviewKeptButton(), Qt::LeftButton);
        QApplication::processEvents();
        KeptRecordsSheet *sheet = view->keptRecordsSheet();
        EXPECT_TRUE(sheet && sheet->cards().size() == 1);
        if (!sheet || sheet->cards().size() != 1)
            return std::nullopt;
        return sheet->cards().first();
    }

    ScheduleView *schedule()
    {
        window->setActiveTab(AppTab::schedule);
        QApplication::processEvents();
        return window->findChild<ScheduleView *>(QStringLiteral("scheduleView"));
    }
};

QStringList textsOf(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

QStringList textsOf(const QComboBox *picker)
{
    QStringList texts;
    for (int index = 0; index < picker->count(); ++index)
        texts << picker->itemText(index);
    return texts;
}

/// Opens `menu` under `button` as a click on it does, without waiting for it to close.
void openUnder(QMenu *menu, const QWidget *button)
{
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

/// Clicks the entry `text` of the open `menu`, as the writer picks it.
void clickEntry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    ADD_FAILURE() << "no entry " << text.toStdString() << " in " << textsOf(menu).join(u" | ").toStdString();
}

/// One list of scenes the writer can have open.
struct Picker
{
    const char *name;
    /// Opens the list over the window and returns the popup up; `seen` is made to read what the
    /// writer sees of the list.
    std::function<QWidget *(OpenScenePicker &, std::function<QStringList()> &seen)> open;
};

TEST_F(OpenScenePicker, AnOpenListKeepsItsEntriesWhileTheKeysMakeItAgainAndFollowsOnceClosed)
{
    // Each list, as the writer sees it, before and after a kitchen is written above BOB's.
    const std::vector<Picker> pickers = {
        {"the scene menu of a note",
         [](OpenScenePicker &test, std::function<QStringList()> &seen) -> QWidget * {
             CommentRow *row = test.newNote();
             if (!row)
                 return nullptr;
             QPointer<QMenu> menu = row->sceneButton()->menu();
             seen = [menu] { return menu ? textsOf(menu) : QStringList(); };
             openUnder(menu, row->sceneButton());
             return menu;
         }},
        {"the scene picker of what is kept from a cut scene",
         [](OpenScenePicker &test, std::function<QStringList()> &seen) -> QWidget * {
             const std::optional<KeptRecordsSheet::Card> card = test.keptCard();
             if (!card)
                 return nullptr;
             QPointer<QComboBox> picker = card->scenePicker;
             seen = [picker] { return picker ? textsOf(picker) : QStringList(); };
             picker->showPopup();
             return picker->view()->window();
         }},
        {"the menu of a scene's slot on a shooting day",
         [](OpenScenePicker &test, std::function<QStringList()> &seen) -> QWidget * {
             ScheduleView *view = test.schedule();
             if (!view)
                 return nullptr;
             // BOB's slot, the third of the first day: its menu and the day's scenes behind it.
             QPointer<QMenu> menu = view->sceneMenu(0, 2);
             QPointer<ScheduleView> shown = view;
             seen = [menu, shown] {
                 return !menu || !shown ? QStringList() : textsOf(menu) + shown->sceneHeadingTexts(0);
             };
             openUnder(menu, view);
             return menu;
         }},
    };
    for (const Picker &picker : pickers) {
        SCOPED_TRACE(picker.name);
        std::function<QStringList()> seen;
        QPointer<QWidget> popup = picker.open(*this, seen);
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(QApplication::activePopupWidget(), popup.data());
        const QString before = seen().join(u" | ");
        ASSERT_FALSE(before.isEmpty());

        writeKitchenAboveBobs();
        ASSERT_FALSE(HasFatalFailure());
        WAIT_FOR_TRUE(!window->hasPendingRebuild(), 20000);
        QApplication::processEvents();
        EXPECT_TRUE(popup && QApplication::activePopupWidget() == popup) << "the list closed under the writer";
        EXPECT_EQ(seen().join(u" | ").toStdString(), before.toStdString()) << "the entries moved under the pointer";

        if (popup) {
            popup->hide();
            WAIT_FOR_TRUE(seen().join(u" | ") != before, 10000);
        }
        startFromFourKitchens();
    }
}

TEST_F(OpenScenePicker, ASceneMenuOpenWhileTheKeysMakeTheListAgainGivesTheNoteTheSceneTheWriterClicked)
{
    CommentRow *row = newNote();
    ASSERT_NE(row, nullptr);
    QMenu *menu = row->sceneButton()->menu();
    openUnder(menu, row->sceneButton());
    ASSERT_EQ(QApplication::activePopupWidget(), menu);

    writeKitchenAboveBobs();
    ASSERT_FALSE(HasFatalFailure());
    WAIT_FOR_TRUE(!window->hasPendingRebuild(), 20000);
    QApplication::processEvents();
    // The third kitchen as the menu shows it: BOB's, now the fourth in the script.
    const QStringList entries = textsOf(menu);
    ASSERT_EQ(entries.size(), 6) << entries.join(u" | ").toStdString();
    clickEntry(menu, entries[4]);

    ASSERT_EQ(document->value().comments.items.size(), 1);
    EXPECT_EQ(document->value().comments.items[0].sceneKey, bobsKitchen());
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u" | ").toStdString();
    auto *panel = qobject_cast<CommentsPanel *>(window->sidePanel(SidePanel::comments));
    ASSERT_NE(panel, nullptr);
    WAIT_FOR_EQ(panel->scenes().size(), 5, 10000);
}

TEST_F(OpenScenePicker, ASubmenuClosedOverItsMenuLeavesTheMenuAsItWasUntilItClosesToo)
{
    ScheduleView *view = schedule();
    ASSERT_NE(view, nullptr);
    QPointer<QMenu> menu = view->sceneMenu(0, 2);
    ASSERT_NE(menu, nullptr);
    openUnder(menu, view);
    QAction *moveTo = nullptr;
    for (QAction *action : menu->actions())
        moveTo = action->text() == QStringLiteral("Move to") ? action : moveTo;
    ASSERT_TRUE(moveTo && moveTo->menu());
    QPointer<QMenu> days = moveTo->menu();
    days->popup(menu->mapToGlobal(menu->actionGeometry(moveTo).topRight()));
    ASSERT_EQ(QApplication::activePopupWidget(), days.data());
    const QStringList entries = textsOf(menu);
    const QStringList headings = view->sceneHeadingTexts(0);

    writeKitchenAboveBobs();
    ASSERT_FALSE(HasFatalFailure());
    WAIT_FOR_TRUE(!window->hasPendingRebuild(), 20000);
    days->hide();
    // The writer is back in the slot's menu, which still offers what it did.
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_NE(menu, nullptr) << "the slot's menu went with the day it was on";
    EXPECT_EQ(QApplication::activePopupWidget(), menu.data());
    EXPECT_EQ(textsOf(menu), entries);
    EXPECT_EQ(view->sceneHeadingTexts(0), headings);

    menu->hide();
    WAIT_FOR_TRUE(view->sceneHeadingTexts(0) != headings, 10000);
}

/// What changed a note while the writer had its scene menu open.
struct NoteChange
{
    const char *name;
    std::function<void(Document &)> change;
    /// The note's text once changed; none when the change took the note out.
    std::optional<QString> body;
};

TEST_F(OpenScenePicker, ASceneMenuStaysOpenOverItsNoteChangedAndThePickTakesTheNoteAsItNowStands)
{
    const auto edited = [](Document &document, const std::function<void(ReviewComments &)> &edit) {
        TolvexDocument value = document.value();
        edit(value.comments);
        document.setValue(value, QStringLiteral("Edit Note"));
    };
    const std::vector<NoteChange> changes = {
        {"Undo takes back its text", [](Document &document) { document.undoStack()->undo(); }, QString()},
        {"its text edited in another window",
         [&](Document &document) {
             edited(document, [](ReviewComments &notes) { notes.items[0].body = QStringLiteral("Milk"); });
         },
         QStringLiteral("Milk")},
        {"a note added above it",
         [&](Document &document) {
             edited(document, [](ReviewComments &notes) {
                 ReviewComment other;
                 other.id = QUuid::createUuid();
                 other.source = ReviewComment::Source::manual;
                 notes.items.prepend(other);
             });
         },
         QStringLiteral("Tea")},
        {"Undo takes it out and Redo puts it back",
         [](Document &document) {
             document.undoStack()->undo();
             document.undoStack()->undo();
             document.undoStack()->redo();
         },
         QString()},
        {"Undo takes it out",
         [](Document &document) {
             document.undoStack()->undo();
             document.undoStack()->undo();
         },
         std::nullopt},
    };
    for (const NoteChange &change : changes) {
        SCOPED_TRACE(change.name);
        startFromFourKitchens();
        document->undoStack()->clear();
        prompts.errors.clear();
        prompts.errorDetails.clear();
        QPointer<CommentRow> row = newNote();
        ASSERT_NE(row, nullptr);
        QTest::keyClicks(row->bodyField(), QStringLiteral("Tea"));
        row->flushEdits();
        ASSERT_EQ(document->undoStack()->undoText(), QStringLiteral("Edit Note"));
        const QUuid id = document->value().comments.items.value(0).id;
        QPointer<QMenu> menu = row->sceneButton()->menu();
        openUnder(menu, row->sceneButton());
        ASSERT_EQ(QApplication::activePopupWidget(), menu.data());

        change.change(*document);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(menu && QApplication::activePopupWidget() == menu) << "the menu went with the note's row";
        const TolvexDocument before = document->value();
        // BOB's kitchen, the third, after General and the divider.
        clickEntry(menu, textsOf(menu).value(4));

        const QList<ReviewComment> &notes = document->value().comments.items;
        const auto note = std::find_if(notes.cbegin(), notes.cend(), [&](const ReviewComment &n) { return n.id == id; });
        if (!change.body) {
            EXPECT_EQ(note, notes.cend());
            EXPECT_EQ(document->value(), before);
            EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("The note\u2019s scene wasn\u2019t changed")});
            EXPECT_EQ(prompts.errorDetails, QStringList{QStringLiteral("That note is no longer in the comments.")});
            // The menu closed with the pick: the fields of the note taken out go with it.
            WAIT_FOR_TRUE(!row, 10000);
            continue;
        }
        ASSERT_NE(note, notes.cend());
        EXPECT_EQ(note->sceneKey, bobsKitchen());
        EXPECT_EQ(note->body, *change.body);
        EXPECT_EQ(notes.size(), before.comments.items.size());
        EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u" | ").toStdString();
    }
}

} // namespace
} // namespace tolvex
