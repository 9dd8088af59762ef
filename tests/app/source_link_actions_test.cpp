// A script linked to its Final Draft or Highland source: the update when the window opens, the
// relink from the banner, and the question before the writer's own changes are replaced.
#include "app/window/actions/source_link_actions.h"

#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/window/banner_strips.h"
#include "app/window/document_window.h"
#include "app/window/replace_from_source_strip.h"
#include "app_test_support.h"
#include "held_pool.h"
#include "wait_for.h"
#include "core/highland_exporter.h"
#include "production/scene_key.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <QPushButton>
#include <QTextEdit>
#include <QUndoStack>

namespace tolvex {
namespace {

/// A Final Draft file with one scene per heading, each with one line of action.
QByteArray fdxScript(const QStringList &headings)
{
    // Headings go into the XML as they are, so they must not hold characters that need escaping,
    // such as an ampersand. Each heading is repeated in its action line, so a test that finds a
    // heading missing from the text has shown that both lines are gone.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<FinalDraft DocumentType=\"Script\" Template=\"No\" Version=\"1\"><Content>\n";
    for (const QString &heading : headings) {
        xml += "<Paragraph Type=\"Scene Heading\"><Text>" + heading.toUtf8() + "</Text></Paragraph>\n"
               "<Paragraph Type=\"Action\"><Text>Something happens in " + heading.toUtf8() + ".</Text></Paragraph>\n";
    }
    return xml + "</Content></FinalDraft>\n";
}

// Two calls with the same name compare equal, so a test can write the override it expects with the
// same call that made it.
BreakdownOverrideData castOf(const QString &name)
{
    BreakdownOverrideData data;
    data.cast = QStringList{name};
    return data;
}

// The tests share one pattern: import a file from the scratch folder, which links the document to
// it, change the file or the document, then open a window, since opening is what starts the
// update. What the person would be asked or told in an alert is recorded by the prompts, while the
// strips inside the window are read through the helpers below.
class SourceLinkTest : public testing::AppTest
{
protected:
    void TearDown() override
    {
        // A window that is already gone has left a null pointer here, and deleting null does
        // nothing. The windows are deleted while the controller they were given still exists.
        for (const QPointer<DocumentWindow> &window : windows)
            delete window.data();
    }

    Document *importFile(const QString &name, const QByteArray &contents, ImportFormat format)
    {
        // The link points at the written file, so writing the same name again later is how a test
        // changes the source.
        return controller.importAsNewDocument(writeFile(name, contents), format);
    }

    /// A window on `document`, shown, with its first update from the source done.
    DocumentWindow *openWindow(Document *document)
    {
        DocumentWindow *window = showWindow(document);
        // EXPECT rather than ASSERT, because this function returns a value: a time-out is recorded
        // as a failure and the window is still returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !actionsOf(window)->resyncPending(); }, 60000))
            << "the source was never read";
        return window;
    }

    /// A window on `document`, shown, its update from the source begun.
    DocumentWindow *showWindow(Document *document)
    {
        auto *window = new DocumentWindow(document, &controller);
        // Recorded before it is shown, so TearDown deletes it even when an assertion ends the test
        // early.
        windows << window;
        window->resize(900, 600);
        window->show();
        // Runs the events that showing the window queued. The update may still be pending on
        // return, which the test that holds back the reading relies on; the others go through
        // openWindow and wait.
        QApplication::processEvents();
        return window;
    }

    // Looks through the window's action groups for the one of this type. The callers use the
    // result without a check, so a window that lacks the group would crash the test instead of
    // failing it.
    static SourceLinkActions *actionsOf(DocumentWindow *window)
    {
        for (WindowActionGroup *group : window->actionGroups()) {
            if (auto *actions = qobject_cast<SourceLinkActions *>(group))
                return actions;
        }
        return nullptr;
    }

    // Despite the type's name this strip also reports updates from Final Draft files, which is
    // what most tests here read from it.
    static HighlandResyncNotice *notice(DocumentWindow *window) { return WindowBanners::of(*window)->resyncNotice(); }
    static ReplaceFromSourceStrip *question(DocumentWindow *window)
    {
        return WindowBanners::of(*window)->replaceQuestion();
    }

    DocumentController controller{prompts};
    // Holds every window a test opened, as some tests open two on one document.
    QList<QPointer<DocumentWindow>> windows;
};

TEST_F(SourceLinkTest, AnUnchangedSourceLeavesTheDocumentAlone)
{
    Document *document = importFile(QStringLiteral("Pilot.fdx"), fdxScript({"INT. KITCHEN - DAY"}), ImportFormat::fdx);
    // The import itself sets the link; no test step adds it.
    ASSERT_TRUE(document && document->value().sourceLink);
    DocumentWindow *window = openWindow(document);

    // The source was looked at and found equal. That counts as an attempt, yet it leaves no undo
    // step, no notice and no modified mark.
    EXPECT_TRUE(actionsOf(window)->resyncAttempted());
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(document->undoStack()->count(), 0);
    EXPECT_FALSE(notice(window)->isVisible());
    EXPECT_TRUE(prompts.errors.isEmpty());
    EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(SourceLinkTest, AChangedSourceIsTakenInOneUndoableStepAndReported)
{
    const QString path = writeFile(QStringLiteral("Pilot.fdx"), fdxScript({"INT. KITCHEN - DAY", "EXT. YARD - NIGHT"}));
    Document *document = controller.importAsNewDocument(path, ImportFormat::fdx);
    ASSERT_TRUE(document);
    {
        // One override on a scene that stays, one on a scene the new version drops.
        TolvexDocument value = document->value();
        // The key has no scene number, because the imported headings carry none.
        value.breakdownOverrides[SceneKey{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 0}] = castOf("ANNA");
        value.breakdownOverrides[SceneKey{QStringLiteral("EXT. YARD - NIGHT"), std::nullopt, 0}] = castOf("BEN");
        document->setValue(value);
        // With the stack empty here, the count of 1 checked further down can only be the update.
        document->undoStack()->clear();
    }
    const TolvexDocument before = document->value();
    // The yard dropped, a cellar written above the kitchen. (A scene rewritten in the yard's
    // place, its heading line and all, would be the yard's scene still.)
    (void)writeFile(QStringLiteral("Pilot.fdx"), fdxScript({"INT. CELLAR - NIGHT", "INT. KITCHEN - DAY"}));

    DocumentWindow *window = openWindow(document);

    const TolvexDocument &after = document->value();
    EXPECT_TRUE(after.text.contains(QStringLiteral("INT. CELLAR - NIGHT")));
    EXPECT_FALSE(after.text.contains(QStringLiteral("EXT. YARD - NIGHT")));
    // Both overrides are still there: one on the kitchen scene, one set aside for the yard that
    // went away.
    ASSERT_EQ(after.breakdownOverrides.size(), 2);
    EXPECT_EQ(after.breakdownOverrides.value(SceneKey{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 0}),
              castOf("ANNA"));
    // Searched by heading, because the key of an override that was set aside is marked as
    // belonging to a deleted scene and so is not the plain key it was stored under.
    for (auto it = after.breakdownOverrides.cbegin(); it != after.breakdownOverrides.cend(); ++it) {
        if (it.key().heading == QStringLiteral("EXT. YARD - NIGHT")) {
            EXPECT_TRUE(it.key().isOfDeletedScene()) << "a quarantined override is kept, set aside";
            EXPECT_EQ(it.value(), castOf("BEN"));
        }
    }
    // The link remembers the hash of the text it last brought in. While the script still matches
    // it, the writer has changed nothing and an update may replace the text without asking.
    EXPECT_EQ(after.sourceLink->lastSyncedContentHash, SourceLink::contentHash(after.text));
    // Same file as before, so only the hash moves on and the bookmark stays.
    EXPECT_EQ(after.sourceLink->bookmark, before.sourceLink->bookmark);
    EXPECT_TRUE(prompts.questions.empty()) << "an untouched script is replaced without asking";
    ASSERT_TRUE(notice(window)->isVisible());
    // The kitchen's override is the one reattached, the yard's the one that needs review.
    EXPECT_EQ(notice(window)->text(),
              QStringLiteral("Updated from Final Draft. 1 breakdown override reattached. 1 need review."));
    EXPECT_EQ(window->editor()->toPlainText(), after.text);

    // Text, overrides and link change together in a single step, so one undo must give back the
    // whole earlier value, link hash included.
    ASSERT_EQ(document->undoStack()->count(), 1);
    document->undoStack()->undo();
    EXPECT_EQ(document->value(), before);
    // Regression: the report of the update stayed over the script the undo brought back.
    EXPECT_FALSE(notice(window)->isVisible()) << "the update it told of was undone";

    // Once per window: a later change of the source waits for the next window.
    document->undoStack()->redo();
    (void)writeFile(QStringLiteral("Pilot.fdx"), fdxScript({"INT. ATTIC - DAY"}));
    // This window has made its attempt already, so calling the update directly leaves the attic
    // version unread.
    actionsOf(window)->resyncLinkedSource();
    EXPECT_FALSE(document->value().text.contains(QStringLiteral("ATTIC")));
    // A new window makes its own attempt. The redo brought back the text that matches the synced
    // hash, so the attic version goes in without a question.
    DocumentWindow *second = openWindow(document);
    EXPECT_TRUE(document->value().text.contains(QStringLiteral("ATTIC")));
    EXPECT_TRUE(notice(second)->isVisible());
}

TEST_F(SourceLinkTest, ASourceThatNumbersItsScenesKeepsTheProductionWorkOnThem)
{
    // The same scenes as keys before and after numbering: the heading stays and only the number
    // goes from none to 1 or 2. Work stored under the first pair has to end up under the second.
    const SceneKey kitchen{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 0};
    const SceneKey yard{QStringLiteral("EXT. YARD - NIGHT"), std::nullopt, 0};
    const SceneKey kitchenOne{kitchen.heading, QStringLiteral("1"), 0};
    const SceneKey yardTwo{yard.heading, QStringLiteral("2"), 0};
    // The new version of the source numbers its scenes, and nothing else changes.
    QByteArray numbered = fdxScript({"INT. KITCHEN - DAY", "EXT. YARD - NIGHT"});
    // The pattern reaches into the start of the heading, so it matches the INT. paragraph alone
    // and gives the kitchen number 1. The next line does the same for EXT. and number 2.
    numbered.replace("<Paragraph Type=\"Scene Heading\"><Text>INT.", "<Paragraph Number=\"1\" Type=\"Scene Heading\"><Text>INT.");
    numbered.replace("<Paragraph Type=\"Scene Heading\"><Text>EXT.", "<Paragraph Number=\"2\" Type=\"Scene Heading\"><Text>EXT.");

    // Two ways in, one result: first the update a window makes as it opens, then a relink to
    // another file chosen in the panel.
    for (const bool relink : {false, true}) {
        const QString name = relink ? QStringLiteral("Relinked.fdx") : QStringLiteral("Updated.fdx");
        const QString path = writeFile(name, fdxScript({"INT. KITCHEN - DAY", "EXT. YARD - NIGHT"}));
        Document *document = controller.importAsNewDocument(path, ImportFormat::fdx);
        ASSERT_TRUE(document);
        TolvexDocument value = document->value();
        value.breakdownOverrides[kitchen] = castOf("ANNA");
        value.breakdownOverrides[yard] = castOf("BEN");
        ShootDay day;
        // Yard before kitchen, the reverse of the script's order, so the check below also shows
        // that renewing the keys keeps the order of the day's scenes.
        day.sceneRefs = {yard, kitchen};
        value.schedule.days = {day};
        document->setValue(value);
        document->undoStack()->clear();

        DocumentWindow *window = nullptr;
        if (relink) {
            // The window opens on the unchanged file first, so its own update finds nothing new
            // and the numbers can only arrive through the relink.
            window = openWindow(document);
            const QString moved = writeFile(QStringLiteral("Relinked v2.fdx"), numbered);
            prompts.filesToRead = {moved};
            actionsOf(window)->relinkToSource();
        } else {
            (void)writeFile(name, numbered);
            window = openWindow(document);
        }

        const TolvexDocument &after = document->value();
        // Makes sure the script's scenes really carry the numbers now; without that the two
        // comparisons after it would prove nothing.
        ASSERT_EQ(SceneKey::keysForScenes(window->derived().breakdowns), (QList<SceneKey>{kitchenOne, yardTwo}));
        EXPECT_EQ(after.breakdownOverrides, (BreakdownOverrides{{kitchenOne, castOf("ANNA")}, {yardTwo, castOf("BEN")}}))
            << relink;
        EXPECT_EQ(after.schedule.days[0].sceneRefs, (QList<SceneKey>{yardTwo, kitchenOne})) << relink;
        ASSERT_TRUE(notice(window)->isVisible());
        // Two overrides moved and none was set aside, so there is no part about review. The two
        // scenes of the shoot day are not in the count.
        EXPECT_EQ(notice(window)->text(), QStringLiteral("Updated from Final Draft. 2 breakdown overrides reattached."))
            << relink;
        document->undoStack()->undo();
        // The value was copied before the update, so undo has to bring back the keys without
        // numbers in both the overrides and the schedule.
        EXPECT_EQ(document->value(), value) << relink;
    }
}

TEST_F(SourceLinkTest, EditsSinceTheLastSyncAreReplacedOnlyWhenThePersonAgrees)
{
    // The window finds the newer source by itself as it opens: it asks in a strip that no key
    // answers, and a click decides.
    enum class Answer { keep, replace, replaceAfterRecordsChanged };
    // Each round imports a document of its own. The import writes the DAY version to Edited.fdx
    // again, which the round before had left at NIGHT.
    for (const Answer answer : {Answer::keep, Answer::replace, Answer::replaceAfterRecordsChanged}) {
        SCOPED_TRACE(int(answer));
        Document *document =
            importFile(QStringLiteral("Edited.fdx"), fdxScript({"INT. KITCHEN - DAY"}), ImportFormat::fdx);
        TolvexDocument value = document->value();
        // The added line takes the text away from the hash of the last sync, which is what turns a
        // silent replacement into a question.
        value.text += QStringLiteral("\nA line the writer added here.\n");
        document->setValue(value, QStringLiteral("Typing"));
        const TolvexDocument edited = document->value();
        (void)writeFile(QStringLiteral("Edited.fdx"), fdxScript({"INT. KITCHEN - NIGHT"}));

        DocumentWindow *window = openWindow(document);

        EXPECT_TRUE(prompts.questions.empty()) << "no alert waits for a key";
        ReplaceFromSourceStrip *strip = question(window);
        ASSERT_TRUE(strip->isVisible());
        EXPECT_EQ(strip->text(), QStringLiteral("The script was changed in Tolvex since it was last updated from Final "
                                                "Draft. Replace it with the script from “Edited.fdx”? You can undo the "
                                                "replacement with Edit › Undo."));
        EXPECT_EQ(strip->replaceButton()->text(), QStringLiteral("Replace"));
        EXPECT_EQ(strip->keepButton()->text(), QStringLiteral("Keep My Version"));
        for (QPushButton *button : {strip->replaceButton(), strip->keepButton()}) {
            // A focused button is pressed by Space and a default one by Return. Having neither
            // focus nor default status keeps both keys from deciding for the writer.
            EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
            EXPECT_FALSE(button->isDefault());
        }
        // Keys go where the writer's typing would go, or to the window itself when nothing has the
        // focus.
        QWidget *typedInto = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(typedInto, Qt::Key_Space);
        QTest::keyClick(typedInto, Qt::Key_Return);
        EXPECT_TRUE(strip->isVisible()) << "a key typed before the writer saw it answers nothing";
        EXPECT_EQ(document->value(), edited);

        if (answer == Answer::keep) {
            strip->keepButton()->click();
            EXPECT_FALSE(strip->isVisible());
            EXPECT_EQ(document->value(), edited);
            // Keeping ends the round here: the strip is gone and the script is as the writer left
            // it.
            continue;
        }
        const SceneKey night{QStringLiteral("INT. KITCHEN - NIGHT"), std::nullopt, 0};
        const SceneKey day{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 0};
        if (answer == Answer::replaceAfterRecordsChanged) {
            // Work done in the window while the question waited is merged, not dropped.
            TolvexDocument withCast = document->value();
            // Stored under the DAY heading, because the script in the window still has it while
            // the question waits.
            withCast.breakdownOverrides[day] = castOf("ANNA");
            document->setValue(withCast, QStringLiteral("Cast"));
        }
        // Taken after the cast was added, so the undo at the end must return to this state and not
        // to the earlier one without the cast.
        const TolvexDocument answered = document->value();
        strip->replaceButton()->click();
        // The button only starts the replacement, which may read the source again, so the result
        // is checked once nothing is pending.
        WAIT_FOR_TRUE(!actionsOf(window)->resyncPending(), 60000);
        EXPECT_TRUE(document->value().text.contains(QStringLiteral("KITCHEN - NIGHT")));
        EXPECT_FALSE(strip->isVisible());
        if (answer == Answer::replaceAfterRecordsChanged) {
            // The one scene was rewritten, heading and all: the cast follows it.
            EXPECT_EQ(document->value().breakdownOverrides,
                      (BreakdownOverrides{{night, castOf("ANNA")}}));
        }
        document->undoStack()->undo();
        EXPECT_EQ(document->value(), answered) << "the writer's lines are there again after undo";
    }
}

TEST_F(SourceLinkTest, ReplacingInOneWindowAnswersTheOtherWindowsQuestion)
{
    Document *document =
        importFile(QStringLiteral("Twice.fdx"), fdxScript({"INT. KITCHEN - DAY"}), ImportFormat::fdx);
    TolvexDocument value = document->value();
    value.text += QStringLiteral("\nA line the writer added here.\n");
    document->setValue(value, QStringLiteral("Typing"));
    (void)writeFile(QStringLiteral("Twice.fdx"), fdxScript({"INT. KITCHEN - NIGHT"}));

    // The first window's question is left unanswered, so the script still differs from the source
    // when the second window opens and that one asks too.
    DocumentWindow *first = openWindow(document);
    DocumentWindow *second = openWindow(document);
    ASSERT_TRUE(question(first)->isVisible());
    ASSERT_TRUE(question(second)->isVisible());

    question(first)->replaceButton()->click();
    // Waits for the first window alone: the second has to drop its question because the shared
    // document changed, with no click of its own.
    WAIT_FOR_TRUE(!actionsOf(first)->resyncPending(), 60000);
    EXPECT_FALSE(question(second)->isVisible()) << "the version it offered is in the script already";
    // The stack was not cleared after the typed line, so that step is still below the update.
    EXPECT_EQ(document->undoStack()->count(), 2) << "the writer's line and one update";
}

// Regression: the source saved again while the question waited, Replace took the script as it was
// when the question came up and said the script was updated from the source, which held another.
TEST_F(SourceLinkTest, ReplaceTakesTheSourceAsItIsWhenPressed)
{
    Document *document =
        importFile(QStringLiteral("Again.fdx"), fdxScript({"INT. KITCHEN - DAY"}), ImportFormat::fdx);
    TolvexDocument value = document->value();
    // Without this line the script would match its last sync, and the window would take the new
    // source without asking.
    value.text += QStringLiteral("\nA line the writer added here.\n");
    document->setValue(value, QStringLiteral("Typing"));
    (void)writeFile(QStringLiteral("Again.fdx"), fdxScript({"INT. KITCHEN - NIGHT"}));
    DocumentWindow *window = openWindow(document);
    // The question on show was raised by the NIGHT version; the file changes to LATER only after
    // this.
    ASSERT_TRUE(question(window)->isVisible());

    (void)writeFile(QStringLiteral("Again.fdx"), fdxScript({"INT. KITCHEN - LATER"}));
    question(window)->replaceButton()->click();
    // Pressing Replace starts a new read of the file, which has to finish before the text tells
    // which version went in.
    WAIT_FOR_TRUE(!actionsOf(window)->resyncPending(), 60000);

    EXPECT_TRUE(document->value().text.contains(QStringLiteral("KITCHEN - LATER"))) << document->value().text.toStdString();
    EXPECT_FALSE(document->value().text.contains(QStringLiteral("KITCHEN - NIGHT")));
    EXPECT_FALSE(question(window)->isVisible());
    // One undo takes back the whole replacement, although the source changed twice in the
    // meantime.
    document->undoStack()->undo();
    EXPECT_TRUE(document->value().text.contains(QStringLiteral("A line the writer added here.")));
}

TEST_F(SourceLinkTest, TheSourceIsReadWhileTheWindowTakesKeys)
{
    Document *document =
        importFile(QStringLiteral("Pilot.fdx"), fdxScript({"INT. KITCHEN - DAY"}), ImportFormat::fdx);
    (void)writeFile(QStringLiteral("Pilot.fdx"), fdxScript({"INT. KITCHEN - DAY", "EXT. YARD - NIGHT"}));
    const TolvexDocument before = document->value();
    DocumentWindow *window = nullptr;
    {
        // As long as this object lives the source is not read, so the checks in this block see the
        // window between being shown and being updated. Leaving the block lets the reading go on,
        // which the wait after it depends on.
        testing::HeldPool held;
        // openWindow would not do here: it waits for the update to finish, and that cannot happen
        // while the pool is held.
        window = showWindow(document);
        QApplication::processEvents();
        EXPECT_TRUE(actionsOf(window)->resyncPending());
        EXPECT_EQ(document->value(), before) << "the window was shown before the source was read";
    }
    WAIT_FOR_TRUE(!actionsOf(window)->resyncPending(), 60000);
    EXPECT_TRUE(document->value().text.contains(QStringLiteral("EXT. YARD - NIGHT")));
    // With no breakdown overrides to reattach, the notice only says that the script was refreshed.
    EXPECT_EQ(notice(window)->text(), QStringLiteral("Updated from Final Draft. Script refreshed."));
    EXPECT_EQ(document->undoStack()->count(), 1);
}

TEST_F(SourceLinkTest, AMissingOrBrokenSourceChangesNothingAndSaysWhich)
{
    // Moved to another folder: the link cannot find it.
    const QString moved = writeFile(QStringLiteral("Moved.fdx"), fdxScript({"INT. KITCHEN - DAY"}));
    Document *missing = controller.importAsNewDocument(moved, ImportFormat::fdx);
    QDir(scratch.path()).mkdir(QStringLiteral("elsewhere"));
    // The file keeps its name and changes its folder, so the path the link was made from leads
    // nowhere.
    ASSERT_TRUE(QFile::rename(moved, scratch.filePath(QStringLiteral("elsewhere/Moved.fdx"))));
    const TolvexDocument missingBefore = missing->value();
    DocumentWindow *missingWindow = openWindow(missing);
    // The link stays in place as well, so the document can still be relinked later.
    EXPECT_EQ(missing->value(), missingBefore);
    ASSERT_TRUE(notice(missingWindow)->isVisible());
    EXPECT_TRUE(notice(missingWindow)->text().startsWith(QStringLiteral("Couldn't find the linked Final Draft file")));

    // Still there but no longer Final Draft: the import's own complaint, not "missing".
    const QString broken = writeFile(QStringLiteral("Broken.fdx"), fdxScript({"INT. KITCHEN - DAY"}));
    Document *damaged = controller.importAsNewDocument(broken, ImportFormat::fdx);
    (void)writeFile(QStringLiteral("Broken.fdx"), "<FinalDraft><Content>");
    const TolvexDocument damagedBefore = damaged->value();
    DocumentWindow *damagedWindow = openWindow(damaged);
    EXPECT_EQ(damaged->value(), damagedBefore);
    EXPECT_FALSE(notice(damagedWindow)->isVisible());
    // One error for both documents together: the missing source was reported in its window's strip
    // and raised no alert.
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors.front(), QStringLiteral("Import Error"));
    EXPECT_TRUE(prompts.errorDetails.front().startsWith(QStringLiteral("Couldn't update the script from “Broken.fdx”.")))
        << prompts.errorDetails.front().toStdString();
    EXPECT_EQ(prompts.notices, 1) << "found as the window opens, it takes none of the writer's keys";
}

TEST_F(SourceLinkTest, RelinkingToAMovedSourceTakesItAndClearsTheMissingNotice)
{
    const QString original = writeFile(QStringLiteral("Pilot.fdx"), fdxScript({"INT. KITCHEN - DAY"}));
    Document *document = controller.importAsNewDocument(original, ImportFormat::fdx);
    QDir(scratch.path()).mkdir(QStringLiteral("elsewhere"));
    const QString moved = scratch.filePath(QStringLiteral("elsewhere/Pilot v2.fdx"));
    ASSERT_TRUE(QFile::rename(original, moved));
    // The source was moved before the window opened, so the automatic update fails and leaves the
    // notice that the relink has to replace.
    DocumentWindow *window = openWindow(document);
    ASSERT_TRUE(notice(window)->isVisible());
    // The moved copy was edited there too.
    (void)writeFile(QStringLiteral("elsewhere/Pilot v2.fdx"), fdxScript({"INT. KITCHEN - DAY", "INT. HALL - DAY"}));

    // The scripted answer to the open panel: the path the person would pick.
    prompts.filesToRead = {moved};
    QPushButton *relink = WindowBanners::of(*window)->linkedBanner()->relinkButton();
    ASSERT_TRUE(relink->isVisible());
    relink->click();

    // No wait comes between the click and these checks: a relink the person asks for has finished
    // by the time the click returns.
    ASSERT_EQ(prompts.openPanels.size(), 1u);
    const OpenPanel &panel = prompts.openPanels.front();
    EXPECT_EQ(panel.title, QStringLiteral("Relink to Source"));
    EXPECT_EQ(panel.message, QStringLiteral("Choose the Final Draft file to link this document to."));
    EXPECT_EQ(panel.extensions, QStringList{QStringLiteral("fdx")});
    // The file itself is gone from that folder, but the folder still exists, so the panel can open
    // there.
    EXPECT_EQ(panel.folder, QFileInfo(original).absolutePath()) << "the folder the source was in";
    const TolvexDocument &value = document->value();
    EXPECT_TRUE(value.text.contains(QStringLiteral("INT. HALL - DAY")));
    ASSERT_TRUE(value.sourceLink);
    // Name, location and hash all have to follow the chosen file, or the next window would look
    // for the old one or take the new text for the writer's edit.
    EXPECT_EQ(value.sourceLink->originalFilename, QStringLiteral("Pilot v2.fdx"));
    EXPECT_EQ(value.sourceLink->resolveURL(), QUrl::fromLocalFile(moved));
    EXPECT_EQ(value.sourceLink->lastSyncedContentHash, SourceLink::contentHash(value.text));
    EXPECT_EQ(notice(window)->text(), QStringLiteral("Updated from Final Draft. Script refreshed."));
    // The new link and the new text go in as one step.
    EXPECT_EQ(document->undoStack()->count(), 1);

    // Relinking to the same file again writes even though nothing changed; cancelling does nothing.
    prompts.filesToRead = {moved, QString()};
    // The two calls use up the two scripted answers in order: the same file first, then the empty
    // path that stands for a cancelled panel.
    actionsOf(window)->relinkToSource();
    actionsOf(window)->relinkToSource();
    EXPECT_TRUE(prompts.errors.isEmpty());
}

// The relink panel opens where the source is, or was while that folder exists; else beside the
// document; else in the panel's default folder.
TEST_F(SourceLinkTest, TheRelinkPanelOpensNearTheSource)
{
    QDir scratchDir(scratch.path());
    scratchDir.mkpath(QStringLiteral("drafts/old"));
    scratchDir.mkpath(QStringLiteral("projects"));
    const QString source = writeFile(QStringLiteral("drafts/old/Pilot.fdx"), fdxScript({"INT. KITCHEN - DAY"}));
    // A path only: nothing is written there, and what matters to the test is that its folder
    // exists.
    const QString package = scratch.filePath(QStringLiteral("projects/Pilot.qndl"));
    Document *document = controller.importAsNewDocument(source, ImportFormat::fdx);
    ASSERT_TRUE(document && document->value().sourceLink);
    const QString sourceFolder = QFileInfo(source).absolutePath();
    const QString projectFolder = QFileInfo(package).absolutePath();

    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        QString expected;
    };
    // The cases build on one another and must run in this order. The source is renamed, then its
    // folder is removed, and the last case needs that folder still gone so that the document's own
    // folder is chosen. The third expects an empty string, which leaves the choice to the panel,
    // because the document has no file path yet.
    const std::vector<Case> cases = {
        {"the source is in place", [] {}, sourceFolder},
        {"the source was renamed", [&] { QFile::rename(source, scratch.filePath(QStringLiteral("drafts/old/Pilot 2.fdx"))); },
         sourceFolder},
        {"the source's folder is gone, the document is untitled",
         [&] { QDir(sourceFolder).removeRecursively(); }, QString()},
        {"the source's folder is gone, the document is saved", [&] { document->setFilePath(package); },
         projectFolder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Needs the document alone, so no window is opened in this test.
        EXPECT_EQ(SourceLinkActions::relinkFolder(*document), c.expected);
    }
}

TEST_F(SourceLinkTest, RelinkingToAFileThatIsNotTheSourceKindChangesNothing)
{
    // A real archive made by the exporter, so the first import succeeds and gives the document a
    // Highland link.
    const std::optional<QByteArray> highland =
        HighlandExporter::exportText("INT. KITCHEN - DAY\n\nSomething happens.\n", QStringLiteral("Pilot"));
    ASSERT_TRUE(highland);
    Document *document = importFile(QStringLiteral("Pilot.highland"), *highland, ImportFormat::highland);
    ASSERT_TRUE(document && document->value().sourceLink);
    DocumentWindow *window = openWindow(document);
    // Taken after the window's own update, so any difference later comes from the relink.
    const TolvexDocument before = document->value();

    // The name has the right extension, so the file is refused only when its contents are read.
    prompts.filesToRead = {writeFile(QStringLiteral("Notes.highland"), "not a zip archive")};
    actionsOf(window)->relinkToSource();

    EXPECT_EQ(prompts.openPanels.front().extensions, QStringList{QStringLiteral("highland")});
    // The comparison covers the link too: a failed relink leaves the document tied to its old
    // source.
    EXPECT_EQ(document->value(), before);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors.front(), QStringLiteral("Import Error"));
    EXPECT_EQ(prompts.errorDetails.front(),
              QStringLiteral("Couldn't read that file as a Highland document. Choose the original .highland file."));
    // The window keeps the same message that the alert showed.
    EXPECT_EQ(window->importError(), prompts.errorDetails.front());
}

TEST_F(SourceLinkTest, ADocumentWithoutALinkIsRelinkedByTheKindOfItsImportedSource)
{
    Document *document = importFile(QStringLiteral("Pilot.fdx"), fdxScript({"INT. KITCHEN - DAY"}), ImportFormat::fdx);
    TolvexDocument value = document->value();
    // Only the link is removed. The document still knows what kind of file it was imported from,
    // and that is what limits the panel to fdx files below.
    value.sourceLink.reset();
    document->setValue(value);
    document->undoStack()->clear();
    DocumentWindow *window = openWindow(document);
    EXPECT_FALSE(actionsOf(window)->resyncAttempted()) << "nothing to re-sync without a link";
    // The banner offers the relink even though there is no link to repair.
    ASSERT_TRUE(WindowBanners::of(*window)->linkedBanner()->relinkButton()->isVisible());

    // The chosen file's script differs and nothing says which is newer: the person decides.
    prompts.filesToRead = {writeFile(QStringLiteral("Other.fdx"), fdxScript({"EXT. ROOF - DAY"}))};
    // Agrees to the one question the relink will ask. It comes as a prompt and not in the strip,
    // since here the person started the action.
    prompts.answers = {true};
    actionsOf(window)->relinkToSource();

    EXPECT_EQ(prompts.openPanels.front().extensions, QStringList{QStringLiteral("fdx")});
    EXPECT_EQ(prompts.questions.size(), 1u);
    // The relink makes a new link from the chosen file, with its format filled in.
    ASSERT_TRUE(document->value().sourceLink);
    EXPECT_EQ(document->value().sourceLink->format, QStringLiteral("fdx"));
    EXPECT_TRUE(document->value().text.contains(QStringLiteral("EXT. ROOF - DAY")));
    // The flag was false after opening; taking a source through the relink sets it.
    EXPECT_TRUE(actionsOf(window)->resyncAttempted());
}

} // namespace
} // namespace tolvex
