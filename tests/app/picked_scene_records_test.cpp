// A scene picked from a list the window made before the last change of the script (the lists are
// made again a moment after the keys): the record written names the scene the writer saw and
// picked, its heading and its place, not the one that has its old key in the script as it stands.
#include "app/comments/comment_row.h"
#include "app/comments/comments_panel.h"
#include "app/document/document.h"
#include "app/production/breakdown_row_view.h"
#include "app/production/breakdown_view.h"
#include "app/production/chip_group_view.h"
#include "app/production/kept_records_sheet.h"
#include "app/production/schedule_view.h"
#include "app/window/document_window.h"
#include "app/workspace/editor_view_model.h"
#include "app/document/text_edits.h"
#include "app/document/typing_preparation.h"

#include "export_test_support.h"
#include "four_kitchens.h"
#include "scene_records.h"
#include "wait_for.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <functional>

namespace tolvex {
namespace {

namespace kitchens = testing::kitchens;

/// What the writer did to the script just before picking the third kitchen, BOB's.
struct ScriptEdit
{
    const char *name;
    std::function<QString(QString)> edit;
};

const QString kitchenHeading = QStringLiteral("INT. KITCHEN - DAY");

const std::vector<ScriptEdit> scriptEdits = {
    {"a kitchen written in above it",
     [](QString text) {
         return text.insert(text.indexOf(kitchens::third), kitchenHeading + QStringLiteral("\n\nDOG\nWoof.\n\n"));
     }},
    {"the heading above it taken out",
     [](QString text) { return text.remove(text.indexOf(kitchens::second), kitchenHeading.size() + 2); }},
    {"its own heading renamed",
     [](QString text) {
         const qsizetype heading = text.indexOf(kitchens::third);
         return text.replace(heading, kitchenHeading.size(), QStringLiteral("INT. KITCHEN - NIGHT"));
     }},
    {"a line of another scene changed",
     [](QString text) { return text.replace(QStringLiteral("Kettle on."), QStringLiteral("Kettle on, love.")); }},
};

class PickedSceneRecords : public testing::SampleWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        TolvexDocument value = TolvexDocument::fromText(QString());
        value.text = kitchens::all;
        document->setValue(value);
        window->ensureDerivedCurrent();
    }

    /// Makes `edit` of the script as the editor writes a keystroke, leaving the window's lists
    /// as they were until the pause after it.
    void changeScript(const ScriptEdit &edit)
    {
        document->setTyping(edit.edit(document->value().text));
        ASSERT_TRUE(window->hasPendingRebuild()) << "the lists were made again before the pick";
    }

    /// The script set to `text` with one imported note on BOB's kitchen, the window on its first
    /// scene and the Notes panel shown, no notice said yet: the panel, or null.
    CommentsPanel *showANoteOnBobsKitchen(const QString &text)
    {
        TolvexDocument value = document->value();
        value.text = text;
        ReviewComment note;
        note.id = QUuid::createUuid();
        note.source = ReviewComment::Source::imported;
        note.body = QStringLiteral("Louder.");
        note.sceneKey = kitchens::keyOfSceneWith(text, QStringLiteral("BOB"));
        value.comments.items = {note};
        document->setValue(value);
        window->setActiveTab(AppTab::write);
        window->ensureDerivedCurrent();
        window->editorViewModel()->setActiveSceneIndex(0);
        window->setShowComments(true);
        auto *panel = qobject_cast<CommentsPanel *>(window->sidePanel(SidePanel::comments));
        QApplication::processEvents();
        prompts.errors.clear();
        prompts.errorDetails.clear();
        return panel;
    }

    /// The key BOB's kitchen has in the script as it stands.
    [[nodiscard]] SceneKey bobsKitchen() const
    {
        const std::optional<SceneKey> key = kitchens::keyOfSceneWith(document->value().text, QStringLiteral("BOB"));
        EXPECT_TRUE(key);
        return key.value_or(SceneKey{});
    }
};

TEST_F(PickedSceneRecords, ANoteGoesToTheScenePickedFromTheNotesPanel)
{
    for (const ScriptEdit &edit : scriptEdits) {
        SCOPED_TRACE(edit.name);
        document->setValue([this] {
            TolvexDocument value = document->value();
            value.text = kitchens::all;
            value.comments = {};
            return value;
        }());
        window->ensureDerivedCurrent();
        window->setShowComments(true);
        auto *panel = qobject_cast<CommentsPanel *>(window->sidePanel(SidePanel::comments));
        ASSERT_NE(panel, nullptr);
        QApplication::processEvents();
        ASSERT_EQ(panel->scenes().size(), 4);

        changeScript(edit);
        ASSERT_FALSE(HasFatalFailure());
        QTest::mouseClick(panel->addButton(), Qt::LeftButton);
        CommentRow *row = panel->row(0);
        ASSERT_NE(row, nullptr);
        // General, a divider, then the four kitchens as the panel shows them.
        const QList<QAction *> items = row->sceneButton()->menu()->actions();
        ASSERT_EQ(items.size(), 6);
        items[4]->trigger();

        ASSERT_EQ(document->value().comments.items.size(), 1);
        EXPECT_EQ(document->value().comments.items[0].sceneKey, bobsKitchen());
    }
}

TEST_F(PickedSceneRecords, ABreakdownCorrectionGoesToTheSceneWhoseRowWasEdited)
{
    for (const ScriptEdit &edit : scriptEdits) {
        SCOPED_TRACE(edit.name);
        document->setValue([this] {
            TolvexDocument value = document->value();
            value.text = kitchens::all;
            value.breakdownOverrides = {};
            return value;
        }());
        window->setActiveTab(AppTab::breakdown);
        window->ensureDerivedCurrent();
        QApplication::processEvents();
        auto *view = window->findChild<BreakdownView *>(QStringLiteral("breakdownView"));
        ASSERT_NE(view, nullptr);
        BreakdownRowView *row = view->rows().value(2);
        ASSERT_NE(row, nullptr);
        if (!row->isExpanded())
            QTest::mouseClick(row->header(), Qt::LeftButton);
        QApplication::processEvents();
        row = view->rows().value(2);
        ASSERT_TRUE(row && !row->chipGroups().isEmpty());
        ChipGroupView *cast = row->chipGroups().first();

        changeScript(edit);
        ASSERT_FALSE(HasFatalFailure());
        cast->startAdding();
        cast->addField()->setText(QStringLiteral("NURSE"));
        cast->commitDraft();

        EXPECT_EQ(document->value().breakdownOverrides.keys(), QList<SceneKey>{bobsKitchen()});
        QStringList castWithNurse;
        for (const SceneBreakdown &scene : window->derived().breakdownsWithOverrides) {
            if (scene.cast.contains(QStringLiteral("NURSE")))
                castWithNurse << scene.cast;
        }
        EXPECT_EQ(castWithNurse, (QStringList{QStringLiteral("BOB"), QStringLiteral("NURSE")}));
    }
}

/// The entry `text` of `menu`, the menu filled as on opening it.
QAction *entry(QMenu *menu, const QString &text)
{
    if (!menu)
        return nullptr;
    emit menu->aboutToShow();
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

TEST_F(PickedSceneRecords, AShootingDayPickMovesTheSceneWhoseSlotWasPicked)
{
    for (const ScriptEdit &edit : scriptEdits) {
        SCOPED_TRACE(edit.name);
        // The first three kitchens on the first day, the last one on the second.
        document->setValue([this] {
            TolvexDocument value = document->value();
            value.text = kitchens::all;
            value.schedule.days = kitchens::shotOnTwoDays();
            return value;
        }());
        window->setActiveTab(AppTab::schedule);
        window->ensureDerivedCurrent();
        QApplication::processEvents();
        auto *view = window->findChild<ScheduleView *>(QStringLiteral("scheduleView"));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->days().size(), 2);

        changeScript(edit);
        ASSERT_FALSE(HasFatalFailure());
        // Where the slots went with their scenes: the pick moves BOB's and leaves the rest there.
        QList<ShootDay> expected = document->value().schedule.days;
        ASSERT_EQ(expected.size(), 2);
        ASSERT_TRUE(expected[0].sceneRefs.removeOne(bobsKitchen()));
        expected[1].sceneRefs << bobsKitchen();
        QAction *moveTo = entry(view->sceneMenu(0, 2), QStringLiteral("Move to"));
        ASSERT_NE(moveTo, nullptr);
        QAction *move = entry(moveTo->menu(), QStringLiteral("Day 2"));
        ASSERT_NE(move, nullptr);
        move->trigger();

        const QList<ShootDay> &days = document->value().schedule.days;
        ASSERT_EQ(days.size(), 2);
        EXPECT_EQ(days[0].sceneRefs, expected[0].sceneRefs);
        EXPECT_EQ(days[1].sceneRefs, expected[1].sceneRefs);
    }
}

/// A pick of BOB's kitchen from a list shown before the writer deleted it.
struct GonePick
{
    const char *name;
    /// Shows the list with the scene in it.
    std::function<void(DocumentWindow &)> show;
    /// Picks the scene from it, as the writer does; false when the list does not offer it.
    std::function<bool(DocumentWindow &)> pick;
    /// What the notice says was not done.
    QString refused;
};

TEST_F(PickedSceneRecords, APickOfASceneDeletedSinceTheListWasShownChangesNothingAndSaysWhy)
{
    const SceneKey cutHall{QStringLiteral("INT. HALL - NIGHT"), std::nullopt, -1};
    const std::vector<GonePick> picks = {
        {"a note's scene",
         [](DocumentWindow &window) {
             window.setShowComments(true);
             QApplication::processEvents();
             if (auto *panel = qobject_cast<CommentsPanel *>(window.sidePanel(SidePanel::comments)))
                 QTest::mouseClick(panel->addButton(), Qt::LeftButton);
         },
         [](DocumentWindow &window) {
             auto *panel = qobject_cast<CommentsPanel *>(window.sidePanel(SidePanel::comments));
             CommentRow *row = panel ? panel->row(0) : nullptr;
             // General, a divider, then the four kitchens as the panel shows them.
             const QList<QAction *> items = row ? row->sceneButton()->menu()->actions() : QList<QAction *>();
             if (items.size() != 6)
                 return false;
             items[4]->trigger();
             return true;
         },
         QStringLiteral("The note\u2019s scene wasn\u2019t changed")},
        {"a list of a Breakdown row",
         [](DocumentWindow &window) {
             window.setActiveTab(AppTab::breakdown);
             QApplication::processEvents();
             auto *view = window.findChild<BreakdownView *>(QStringLiteral("breakdownView"));
             if (BreakdownRowView *row = view ? view->rows().value(2) : nullptr; row && !row->isExpanded())
                 QTest::mouseClick(row->header(), Qt::LeftButton);
             QApplication::processEvents();
         },
         [](DocumentWindow &window) {
             auto *view = window.findChild<BreakdownView *>(QStringLiteral("breakdownView"));
             BreakdownRowView *row = view ? view->rows().value(2) : nullptr;
             if (!row || row->chipGroups().isEmpty())
                 return false;
             ChipGroupView *cast = row->chipGroups().first();
             cast->startAdding();
             cast->addField()->setText(QStringLiteral("NURSE"));
             cast->commitDraft();
             return true;
         },
         QStringLiteral("The breakdown wasn\u2019t changed")},
        {"the scene kept records go to",
         [](DocumentWindow &window) {
             window.setActiveTab(AppTab::breakdown);
             QApplication::processEvents();
             if (auto *view = window.findChild<BreakdownView *>(QStringLiteral("breakdownView")))
                 QTest::mouseClick(view->reviewKeptButton(), Qt::LeftButton);
             QApplication::processEvents();
         },
         [](DocumentWindow &window) {
             auto *view = window.findChild<BreakdownView *>(QStringLiteral("breakdownView"));
             KeptRecordsSheet *sheet = view ? view->keptRecordsSheet() : nullptr;
             if (!sheet || sheet->cards().size() != 1 || sheet->cards().first().scenePicker->count() != 5)
                 return false;
             // The prompt, then the four kitchens.
             sheet->cards().first().scenePicker->setCurrentIndex(3);
             QTest::mouseClick(sheet->cards().first().reattachButton, Qt::LeftButton);
             return true;
         },
         QStringLiteral("The kept records weren\u2019t reattached")},
    };
    const ScriptEdit bobsKitchenDeleted{
        "BOB's kitchen deleted", [](QString text) { return text.remove(text.indexOf(kitchens::third), kitchens::third.size()); }};
    for (const GonePick &gone : picks) {
        SCOPED_TRACE(gone.name);
        document->setValue([&] {
            TolvexDocument value = document->value();
            value.text = kitchens::all;
            value.comments = {};
            value.breakdownOverrides = {};
            BreakdownOverrideData dog;
            dog.cast = QStringList{QStringLiteral("DOG")};
            value.breakdownOverrides.insert(cutHall, dog);
            return value;
        }());
        window->ensureDerivedCurrent();
        prompts.errors.clear();
        prompts.errorDetails.clear();
        gone.show(*window);

        changeScript(bobsKitchenDeleted);
        ASSERT_FALSE(HasFatalFailure());
        const TolvexDocument before = document->value();
        ASSERT_TRUE(gone.pick(*window));

        EXPECT_EQ(document->value(), before);
        EXPECT_EQ(prompts.errors, QStringList{gone.refused});
        EXPECT_EQ(prompts.errorDetails, QStringList{QStringLiteral("That scene is no longer in the script.")});

        if (auto *view = window->findChild<BreakdownView *>(QStringLiteral("breakdownView")))
            if (KeptRecordsSheet *sheet = view->keptRecordsSheet())
                sheet->close();
        window->setShowComments(false);
        window->setActiveTab(AppTab::write);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A click on a note goes to its scene wherever the keys typed just before took it. Keys that
// delete the scene move the note under "Other (scene not found)" at once: a click there says
// nothing more and moves nothing.
TEST_F(PickedSceneRecords, AJumpToANotesSceneGoesToTheSceneTheWriterSawOrStaysQuietWhenItIsGone)
{
    const ScriptEdit bobsKitchenDeleted{
        "BOB's kitchen deleted", [](QString text) { return text.remove(text.indexOf(kitchens::third), kitchens::third.size()); }};
    std::vector<ScriptEdit> edits = scriptEdits;
    edits.push_back(bobsKitchenDeleted);
    for (const ScriptEdit &edit : edits) {
        SCOPED_TRACE(edit.name);
        CommentsPanel *panel = showANoteOnBobsKitchen(kitchens::all);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->scenes().size(), 4);

        // The keystroke the editor writes: the panel's lists are made again in the pause after it.
        const QString before = document->value().text;
        const QString after = edit.edit(before);
        const std::vector<TextEdit> made = TextEdits::between(before, after);
        ASSERT_EQ(made.size(), 1u);
        document->setTyping(after, made.front());
        ASSERT_EQ(document->value().text, after);
        ASSERT_TRUE(window->hasPendingRebuild()) << "the lists were made again before the click";
        const QModelIndex row = panel->noteIndex(0);
        ASSERT_TRUE(row.isValid());
        const bool listedAsGone = panel->groups().constFirst().id == QStringLiteral("orphans");
        const QRect rect = panel->list()->visualRect(row);
        QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, QPoint(rect.center().x(), rect.center().y()));
        WAIT_FOR_TRUE(!window->hasPendingRebuild() && !window->hasCommandsAwaitingCaches(), 20000);
        QApplication::processEvents();

        const std::optional<SceneKey> bobs = kitchens::keyOfSceneWith(document->value().text, QStringLiteral("BOB"));
        const QList<SceneKey> keys = SceneKey::keysForScenes(window->derived().breakdownsWithOverrides);
        if (bobs) {
            EXPECT_EQ(window->editorViewModel()->activeSceneIndex(), keys.indexOf(*bobs));
            EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u" | ").toStdString();
        } else {
            EXPECT_EQ(window->editorViewModel()->activeSceneIndex(), 0) << "the jump went to another scene";
            EXPECT_TRUE(listedAsGone) << "the keys' deletion left the note under its scene";
            EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u" | ").toStdString();
        }
        window->setShowComments(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A boneyard's mark typed before BOB's kitchen in a long script hides it, but the note stays
// listed under the kitchen until the pause reads the scenes: the writer saw it there, and a
// click on it says the scene is gone rather than doing nothing.
TEST_F(PickedSceneRecords, ANoteSeenUnderItsSceneSaysTheSceneIsGoneWhenAMarkHidIt)
{
    QString filler;
    const QString paragraph = QStringLiteral("The rain goes on and on against the window.\n\n");
    while (filler.size() < TypingPreparation::longScriptChars)
        filler += paragraph;
    const QString text = kitchens::first + kitchens::second + kitchens::third + QStringLiteral("*/\n\n")
                         + kitchens::fourth + u'\n' + filler;
    CommentsPanel *panel = showANoteOnBobsKitchen(text);
    ASSERT_NE(panel, nullptr);

    const TextEdit opening{text.indexOf(kitchens::third), 0, QStringLiteral("/*")};
    document->setTyping(QString(text).insert(opening.from, opening.inserted), opening);
    ASSERT_EQ(testing::keysOf(document->value().text).size(), 3) << "the mark hid BOB's kitchen";
    ASSERT_TRUE(window->hasPendingRebuild()) << "the lists were made again before the click";
    ASSERT_EQ(panel->groups().size(), 1);
    ASSERT_TRUE(panel->groups()[0].key) << "the note is listed under its scene";
    const QRect rect = panel->list()->visualRect(panel->noteIndex(0));
    QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, rect.center());
    WAIT_FOR_TRUE(!window->hasPendingRebuild() && !window->hasCommandsAwaitingCaches(), 60000);
    QApplication::processEvents();

    EXPECT_EQ(window->editorViewModel()->activeSceneIndex(), 0) << "the jump went to another scene";
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("The note\u2019s scene wasn\u2019t shown")});
    EXPECT_EQ(prompts.errorDetails, QStringList{QStringLiteral("That scene is no longer in the script.")});
    window->setShowComments(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    document->undoStack()->setClean();
}

} // namespace
} // namespace tolvex
