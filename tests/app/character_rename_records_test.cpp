// A character renamed with Replace All takes along the records kept under its old name (cast
// profile, pinned casts), in the same undo step and in the saved package, so that the Cast tab,
// the call sheets and the day out of days call the character by the name the script now gives.
#include "app/cast/cast_tab.h"
#include "app/cast/cast_view.h"
#include "app/cast/cast_view_model.h"
#include "app/document/document.h"
#include "app/kit/elided_label.h"
#include "app/window/actions/schedule_paperwork.h"
#include "app/window/document_window.h"
#include "app/write/find_bar.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/call_sheet_exporter.h"
#include "production/scene_key.h"

#include "export_test_support.h"
#include "scene_records.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

namespace tolvex {
namespace {

// BOB speaks twice in the kitchen and is named once in its action; a voice-over of his closes
// the yard.
const QString script = QStringLiteral("INT. KITCHEN - DAY\n\nBob sets the table.\n\nBOB\nMorning.\n\nANNA\nTea?\n\n"
                                      "BOB\nPlease.\n\nEXT. YARD - DAY\n\nANNA\nBye.\n\nBOB (V.O.)\nBye now.\n");

using testing::keysOf;

class CharacterRenameRecords : public testing::SampleWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        before = TolvexDocument::fromText(QString());
        before.text = script;
        const QList<SceneKey> keys = keysOf(script);
        ASSERT_EQ(keys.size(), 2);
        BreakdownOverrideData kitchen;
        kitchen.cast = QStringList{QStringLiteral("BOB"), QStringLiteral("DOG")};
        before.breakdownOverrides.insert(keys[0], kitchen);
        CastProfile bob;
        bob.performer = QStringLiteral("Tom Jones");
        bob.tier = CastingTier::lead;
        before.castProfiles.insert(QStringLiteral("BOB"), bob);
        ShootDay one;
        one.label = QStringLiteral("Kitchen");
        one.sceneRefs = {keys[0]};
        ShootDay two;
        two.label = QStringLiteral("Yard");
        two.sceneRefs = {keys[1]};
        before.schedule.days = {one, two};
        document->setValue(before);
        document->undoStack()->clear();
        window->ensureDerivedCurrent();
    }

    void replaceAll(const QString &query, const QString &replacement)
    {
        FountainTextEditor *editor = window->writeView()->editor();
        editor->openReplaceBar();
        editor->findBar()->field()->setText(query);
        editor->findBar()->replaceField()->setText(replacement);
        QTest::mouseClick(editor->findBar()->replaceAllButton(), Qt::LeftButton);
        window->ensureDerivedCurrent();
    }

    /// The count, then what else the Replace All changed.
    [[nodiscard]] QStringList barText() const
    {
        const FindBar *bar = window->writeView()->editor()->findBar();
        return {bar->status()->fullText(), bar->replaceNote()->text()};
    }

    [[nodiscard]] QStringList kitchenCast(const TolvexDocument &value) const
    {
        return value.breakdownOverrides.value(keysOf(value.text).value(0)).cast.value_or(QStringList());
    }

    /// The cast the first day's call sheet calls, by tier, and the day out of days' rows.
    [[nodiscard]] QStringList paperwork() const
    {
        QStringList called;
        const CallSheet sheet = SchedulePaperwork::callSheets(window->derived(), document->value());
        for (const CallSheetCastGroup &group : sheet.days.at(0).castByTier)
            called << CallSheetExporter::tierLabel(group.tier) + u':' + group.names.join(u',');
        for (const DODRow &row : SchedulePaperwork::dayOutOfDays(window->derived(), document->value()).rows)
            called << row.performerName + u'/' + row.actorName;
        return called;
    }

    [[nodiscard]] CastTab *castTab() const
    {
        for (WindowActionGroup *group : window->actionGroups()) {
            if (auto *cast = qobject_cast<CastTab *>(group))
                return cast;
        }
        return nullptr;
    }

    [[nodiscard]] QStringList castTabRows() const
    {
        CastTab *tab = castTab();
        window->setActiveTab(AppTab::cast);
        QStringList rows;
        for (int i = 0; tab && i < tab->view()->list()->count(); ++i) {
            QWidget *row = tab->view()->list()->itemWidget(tab->view()->list()->item(i));
            if (!row)
                continue;
            rows << row->findChild<ElidedLabel *>(QStringLiteral("castRowName"))->fullText() + u' '
                        + row->findChild<ElidedLabel *>(QStringLiteral("castRowDetail"))->fullText();
        }
        window->setActiveTab(AppTab::write);
        return rows;
    }

    /// Replace pressed match by match, as a writer checking each one does, until nothing of
    /// `query` is left; the find bar's note after each press.
    QStringList replaceStepByStep(const QString &query, const QString &replacement)
    {
        FountainTextEditor *editor = window->writeView()->editor();
        editor->openReplaceBar();
        editor->findBar()->field()->setText(query);
        editor->findBar()->replaceField()->setText(replacement);
        QStringList notes;
        for (int press = 0; press < 20 && editor->findBar()->status()->fullText() != QStringLiteral("Not found"); ++press) {
            QTest::mouseClick(editor->findBar()->replaceButton(), Qt::LeftButton);
            notes << editor->findBar()->replaceNote()->text();
        }
        window->ensureDerivedCurrent();
        return notes;
    }

    TolvexDocument before;
};

// The script read ROBERT while the correction still said BOB, DOG, the Cast tab listed ROBERT
// without his performer beside an orphan BOB, and the paperwork called BOB for ROBERT's scene.
TEST_F(CharacterRenameRecords, RenamedInEveryCueTheRecordsTakeTheNewNameInOneUndoStep)
{
    ASSERT_NE(castTab(), nullptr);
    castTab()->viewModel()->setSelectedCharacter(QStringLiteral("BOB"));
    replaceAll(QStringLiteral("Bob"), QStringLiteral("Robert"));
    EXPECT_EQ(castTab()->viewModel()->selectedCharacter(), QStringLiteral("ROBERT")) << "the Cast tab stays on him";
    ASSERT_EQ(document->value().text, QString(script).replace(QStringLiteral("BOB"), QStringLiteral("ROBERT"))
                                          .replace(QStringLiteral("Bob"), QStringLiteral("Robert")));
    EXPECT_EQ(barText(), (QStringList{"Replaced 4: 3 cues, 1 in action",
                                      "BOB's cast profile and 1 breakdown correction moved to ROBERT"}));

    const QString file = path(QStringLiteral("renamed.qndl"));
    document->saveTo(file);
    const TolvexDocument saved = TolvexDocument::open(file);
    for (const TolvexDocument &value : {document->value(), saved}) {
        EXPECT_EQ(kitchenCast(value), (QStringList{"ROBERT", "DOG"}));
        EXPECT_FALSE(value.castProfiles.contains(QStringLiteral("BOB")));
        EXPECT_EQ(value.castProfiles.value(QStringLiteral("ROBERT")).performer, QStringLiteral("Tom Jones"));
    }
    EXPECT_EQ(castTabRows(), (QStringList{"ROBERT Lead", "ANNA Unassigned", "DOG Unassigned \u00B7 no lines"}));
    EXPECT_EQ(paperwork(), (QStringList{"Lead:ROBERT", "Unassigned:DOG", "ROBERT/Tom Jones", "ANNA/", "DOG/"}))
        << "the call sheet and the day out of days call ROBERT, played by Tom Jones";

    // One Ctrl+Z takes back the words and every record renamed with them.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    window->editor()->setFocus();
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document->value(), before);
    document->undoStack()->redo();
    EXPECT_EQ(document->value().castProfiles.value(QStringLiteral("ROBERT")).performer, QStringLiteral("Tom Jones"));
}

// The script, the view, the cast and the scene list after a Replace All, its Undo and its Redo:
// each the script of that step exactly, read as the script reads, and the saved file with them.
TEST_F(CharacterRenameRecords, ReplaceAllUndoneAndRedoneLeavesEveryViewOnTheScriptOfThatStep)
{
    const QString renamed = QString(script).replace(QStringLiteral("BOB"), QStringLiteral("ROBERT"))
                                .replace(QStringLiteral("Bob"), QStringLiteral("Robert"));
    const auto expectStep = [&](const char *step, const QString &text, const QString &profile) {
        window->ensureDerivedCurrent();
        EXPECT_EQ(document->value().text, text) << step;
        EXPECT_EQ(window->writeView()->editor()->text(), text) << step;
        const ParsedFountain read = FountainParser::parseBody(text);
        EXPECT_EQ(window->derived().characters, DerivedData::buildCharacterList(read)) << step;
        EXPECT_TRUE(window->derived().scenes == DerivedData::buildSceneList(read)) << step;
        EXPECT_EQ(document->value().castProfiles.keys(), QStringList{profile}) << step;
        const QString file = path(QStringLiteral("step.qndl"));
        document->saveTo(file);
        EXPECT_EQ(TolvexDocument::open(file).text, text) << step;
    };
    replaceAll(QStringLiteral("Bob"), QStringLiteral("Robert"));
    expectStep("replaced", renamed, QStringLiteral("ROBERT"));
    document->undoStack()->undo();
    expectStep("undone", script, QStringLiteral("BOB"));
    document->undoStack()->redo();
    expectStep("redone", renamed, QStringLiteral("ROBERT"));
}

// With no record keeping a name, the script is not read for renames: the Cast tab showing the
// character still follows it to the new name, and one Undo takes the words back.
TEST_F(CharacterRenameRecords, WithNoRecordsTheCastTabStillFollowsTheRenamedCharacter)
{
    TolvexDocument bare = document->value();
    bare.castProfiles.clear();
    bare.breakdownOverrides.clear();
    document->setValue(bare);
    document->undoStack()->clear();
    ASSERT_NE(castTab(), nullptr);
    castTab()->viewModel()->setSelectedCharacter(QStringLiteral("BOB"));
    replaceAll(QStringLiteral("Bob"), QStringLiteral("Robert"));
    EXPECT_EQ(castTab()->viewModel()->selectedCharacter(), QStringLiteral("ROBERT"));
    EXPECT_EQ(barText(), (QStringList{"Replaced 4: 3 cues, 1 in action", QString()}));
    EXPECT_TRUE(document->value().castProfiles.isEmpty());
    EXPECT_EQ(window->writeView()->editor()->text(), document->value().text);
    document->undoStack()->undo();
    EXPECT_EQ(document->value(), bare);
    EXPECT_EQ(window->writeView()->editor()->text(), script);
}

// Only the voice-over renamed: BOB still speaks in the kitchen, so his records stay his and the
// bar says what still uses the name.
TEST_F(CharacterRenameRecords, WhileTheOldNameStillSpeaksItsRecordsStayAndTheBarSaysSo)
{
    replaceAll(QStringLiteral("BOB (V.O.)"), QStringLiteral("ROBERT (V.O.)"));
    ASSERT_TRUE(document->value().text.endsWith(QStringLiteral("ROBERT (V.O.)\nBye now.\n")));
    EXPECT_EQ(barText(), (QStringList{"Replaced 1: 1 cue",
                                      "BOB still has cues: its cast profile and 1 breakdown correction stay with BOB"}));
    EXPECT_EQ(document->value().castProfiles, before.castProfiles);
    EXPECT_EQ(kitchenCast(document->value()), (QStringList{"BOB", "DOG"}));
    document->undoStack()->undo();
    EXPECT_EQ(document->value(), before);
}

// Replace pressed cue by cue left the profile, the performer and the pinned cast on BOB without a
// word, and the paperwork called BOB for the scenes ROBERT speaks. The press that leaves no cue
// of BOB does what Replace All does, in one undo step, and the bar says so.
TEST_F(CharacterRenameRecords, RenamedStepByStepTheLastCueTakesTheRecordsAlongInOneUndoStep)
{
    const QStringList notes = replaceStepByStep(QStringLiteral("Bob"), QStringLiteral("Robert"));
    ASSERT_EQ(document->value().text, QString(script).replace(QStringLiteral("BOB"), QStringLiteral("ROBERT"))
                                          .replace(QStringLiteral("Bob"), QStringLiteral("Robert")));
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.last(), QStringLiteral("BOB's cast profile and 1 breakdown correction moved to ROBERT"))
        << "the press that took the last cue says what moved";
    EXPECT_TRUE(window->writeView()->editor()->findBar()->replaceNote()->isVisible());
    EXPECT_EQ(notes.first(), QString()) << "Bob in action is no cue: nothing to say";

    const QString file = path(QStringLiteral("renamed-by-steps.qndl"));
    document->saveTo(file);
    for (const TolvexDocument &value : {document->value(), TolvexDocument::open(file)}) {
        EXPECT_EQ(kitchenCast(value), (QStringList{"ROBERT", "DOG"}));
        EXPECT_FALSE(value.castProfiles.contains(QStringLiteral("BOB")));
        EXPECT_EQ(value.castProfiles.value(QStringLiteral("ROBERT")).performer, QStringLiteral("Tom Jones"));
    }
    EXPECT_EQ(paperwork(), (QStringList{"Lead:ROBERT", "Unassigned:DOG", "ROBERT/Tom Jones", "ANNA/", "DOG/"}));

    // One Undo takes back the last cue and the records with it: BOB speaks there again.
    document->undoStack()->undo();
    EXPECT_TRUE(document->value().text.endsWith(QStringLiteral("BOB (V.O.)\nBye now.\n")));
    EXPECT_EQ(document->value().castProfiles, before.castProfiles);
    EXPECT_EQ(kitchenCast(document->value()), (QStringList{"BOB", "DOG"}));
}

// Bob renamed Anna, who has a profile of her own: BOB's alias BOBBY went to ANNA while BOB's
// profile stayed, so BOBBY was played by Anna's performer. The names linked to a profile that
// stays, stay with it; the note saying so is read whole, in a window of a laptop's width.
TEST_F(CharacterRenameRecords, MergedIntoANameWithAProfileTheAliasesStayWithTheProfileThatStays)
{
    TolvexDocument value = document->value();
    CastProfile anna;
    anna.performer = QStringLiteral("Ann Lee");
    value.castProfiles.insert(QStringLiteral("ANNA"), anna);
    CastProfile bobby;
    bobby.aliasOf = QStringLiteral("BOB");
    value.castProfiles.insert(QStringLiteral("BOBBY"), bobby);
    document->setValue(value);
    window->resize(1366, 768);
    QApplication::processEvents();

    replaceAll(QStringLiteral("Bob"), QStringLiteral("Anna"));
    const QString note = QStringLiteral("BOB's 1 breakdown correction moved to ANNA; its cast profile and 1 alias link "
                                        "stay, as ANNA has a cast profile of its own");
    EXPECT_EQ(barText(), (QStringList{"Replaced 4: 3 cues, 1 in action", note}));
    const QString file = path(QStringLiteral("merged.qndl"));
    document->saveTo(file);
    for (const TolvexDocument &saved : {document->value(), TolvexDocument::open(file)}) {
        EXPECT_EQ(saved.castProfiles.value(QStringLiteral("BOBBY")).aliasOf, QStringLiteral("BOB"))
            << "BOBBY stays Tom Jones's, never Ann Lee's";
        EXPECT_EQ(saved.castProfiles.value(QStringLiteral("BOB")).performer, QStringLiteral("Tom Jones"));
        EXPECT_EQ(saved.castProfiles.value(QStringLiteral("ANNA")).performer, QStringLiteral("Ann Lee"));
        EXPECT_EQ(kitchenCast(saved), (QStringList{"ANNA", "DOG"}));
    }

    // The note is all there to read: within the window, on as many lines as it needs.
    QApplication::processEvents();
    QLabel *shown = window->writeView()->editor()->findBar()->replaceNote();
    ASSERT_TRUE(shown->isVisible());
    for (const int width : {1366, 700}) {
        window->resize(width, 768);
        QApplication::processEvents();
        EXPECT_EQ(shown->text(), note) << "at " << width << " px: shown whole, not shortened";
        const QRect room = shown->contentsRect();
        const QRect needed = shown->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, note);
        EXPECT_LE(needed.height(), room.height()) << "at " << width << " px: no line of it cut off";
        EXPECT_LE(shown->mapTo(window, QPoint(shown->width(), 0)).x(), window->width()) << "at " << width << " px";
    }
}

} // namespace
} // namespace tolvex
