// Whole-text changes that renumber scenes (Tools › Scene Numbers, restoring a draft) keep every
// production record on the scene it was made for, in the same undo step.
#include "app/document/document.h"
#include "app/drafts/draft_actions.h"
#include "app/kit/menu_commands.h"
#include "app/window/document_window.h"
#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/scene_key.h"

#include "export_test_support.h"
#include "scene_records.h"

#include <QUndoStack>

namespace tolvex {
namespace {

using RenumberTest = testing::SampleWindowTest;

// Scene 10 is numbered; the kitchen repeats, so only the occurrence tells two scenes apart.
const QString script = QStringLiteral("INT. KITCHEN - DAY #10#\n\nANNA\nFirst.\n\n"
                                      "INT. KITCHEN - DAY\n\nBEN\nSecond.\n\n"
                                      "EXT. YARD - NIGHT\n\nANNA\nThird.\n\n"
                                      "INT. KITCHEN - DAY\n\nBEN\nFourth.\n");

using testing::keysOf;
using testing::recordsOfScenes;
using testing::RegisterLinks;
using testing::SceneRecords;

// Builds a document around the text and hangs records on its scenes by position in the key list,
// so the text needs at least four scenes: keys[3] is read unchecked. Scene keys are computed from
// the text, but the cue and flag links are fixed strings that suit the constant above.
TolvexDocument withProductionWork(const QString &text)
{
    TolvexDocument value = TolvexDocument::fromText(QString());
    value.text = text;
    const QList<SceneKey> keys = keysOf(text);
    // Ben speaks in the second kitchen and Cat does not, so a derived cast of both can only come
    // from this correction.
    BreakdownOverrideData castFix;
    castFix.cast = QStringList{QStringLiteral("BEN"), QStringLiteral("CAT")};
    value.breakdownOverrides.insert(keys[1], castFix);
    BreakdownOverrideData props;
    props.elements = BreakdownElements{{QStringLiteral("props"), {QStringLiteral("rake")}}};
    value.breakdownOverrides.insert(keys[2], props);
    Shot wide;
    wide.number = QStringLiteral("1");
    wide.description = QStringLiteral("Ben at the stove");
    // The updated list is the return value of setShots, so it has to be assigned back.
    value.shotList = value.shotList.setShots(keys[3], {wide});
    ShootDay one;
    one.label = QStringLiteral("Day 1");
    // The slots run against script order, and the lookup by scene notes only the day's index. The
    // order within a day is therefore checked only where whole documents are compared after Undo.
    one.sceneRefs = {keys[2], keys[1]};
    ShootDay two;
    two.label = QStringLiteral("Day 2");
    two.sceneRefs = {keys[3], keys[0]};
    value.schedule.days = {one, two};
    ReviewComment note;
    note.sceneKey = keys[1];
    note.body = QStringLiteral("Tighten.");
    value.comments.items = {note};
    value.departmentNotes.insert(QStringLiteral("props"), QStringLiteral("Rake from the shed."));
    MusicCue cue;
    cue.title = QStringLiteral("Night song");
    cue.sceneRefs = {QStringLiteral("3")};   // the yard, third scene, unnumbered
    value.musicCues.cues = {cue};
    ProductionFlag flag;
    flag.summary = QStringLiteral("Knife");
    // The first scene is linked by its printed number, 10, and the last by its position, 4,
    // because it has no number.
    flag.sceneRefs = {QStringLiteral("10"), QStringLiteral("4")};
    value.productionFlags.flags = {flag};
    return value;
}

// Runs both commands in turn on one document, the second on the first one's result, and compares
// the records scene by scene after each.
TEST_F(RenumberTest, SceneNumbersKeepProductionWorkOnItsScenes)
{
    const TolvexDocument before = withProductionWork(script);
    document->setValue(before);
    window->ensureDerivedCurrent();
    // Register links are left out because their strings must change with the numbering; cueRefs
    // and flagRefs below check them instead.
    const std::vector<SceneRecords> expected = recordsOfScenes(before, RegisterLinks::leftOut);
    // Without these records in place, the comparisons below could pass by matching empty against
    // empty.
    ASSERT_TRUE(expected[1].correction && expected[3].shots.size() == 1 && expected[1].notes.size() == 1);

    // Adding goes on from the existing 10, so the yard's link 3 becomes 12 and the flag's 4
    // becomes 13. Removing strips the 10 as well, so the links turn into positions: 12 to 3, and
    // 10 and 13 to 1 and 4.
    const struct
    {
        const char *command;
        QString text;
        QStringList cueRefs;
        QStringList flagRefs;
    } steps[] = {
        {Commands::addSceneNumbers,
         QStringLiteral("INT. KITCHEN - DAY #10#\n\nANNA\nFirst.\n\nINT. KITCHEN - DAY #11#\n\nBEN\nSecond.\n\n"
                        "EXT. YARD - NIGHT #12#\n\nANNA\nThird.\n\nINT. KITCHEN - DAY #13#\n\nBEN\nFourth.\n"),
         {"12"}, {"10", "13"}},
        {Commands::removeSceneNumbers,
         QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nFirst.\n\nINT. KITCHEN - DAY\n\nBEN\nSecond.\n\n"
                        "EXT. YARD - NIGHT\n\nANNA\nThird.\n\nINT. KITCHEN - DAY\n\nBEN\nFourth.\n"),
         {"3"}, {"1", "4"}},
    };
    // Counted after setValue, so that a step made by the setup is not taken for a command's.
    const int undoSteps = document->undoStack()->count();
    for (const auto &step : steps) {
        window->handleCommand(QString::fromLatin1(step.command));
        window->ensureDerivedCurrent();
        const TolvexDocument &now = document->value();
        ASSERT_EQ(now.text, step.text) << step.command;
        EXPECT_EQ(recordsOfScenes(now, RegisterLinks::leftOut), expected)
            << step.command << ": every record still on its scene";
        // The lookup by scene sees only records under a key the script has; the size also shows
        // one left behind under an old key.
        EXPECT_EQ(now.breakdownOverrides.size(), before.breakdownOverrides.size()) << step.command;
        EXPECT_EQ(now.departmentNotes, before.departmentNotes) << step.command;
        EXPECT_EQ(now.musicCues.cues[0].sceneRefs, step.cueRefs) << step.command;
        EXPECT_EQ(now.productionFlags.flags[0].sceneRefs, step.flagRefs) << step.command;
        // The window applies the corrections by the new keys: Ben and Cat in the second scene.
        EXPECT_EQ(window->derived().breakdownsWithOverrides[1].cast, (QStringList{"BEN", "CAT"})) << step.command;
    }
    EXPECT_EQ(document->undoStack()->count(), undoSteps + 2) << "one undo step each";

    // One Undo for each command, the removal first. The result is compared with the whole starting
    // document, register links included.
    document->undoStack()->undo();
    document->undoStack()->undo();
    EXPECT_EQ(document->value(), before) << "Undo brings back the text and the records as they were";
}

TEST_F(RenumberTest, RestoringADraftKeepsProductionWorkOnItsScenes)
{
    // The draft is the script before it was numbered; the production work was done since.
    const QString numbered =
        QStringLiteral("INT. KITCHEN - DAY #10#\n\nANNA\nFirst.\n\nINT. KITCHEN - DAY #11#\n\nBEN\nSecond.\n\n"
                       "EXT. YARD - NIGHT #12#\n\nANNA\nThird.\n\nINT. KITCHEN - DAY #13#\n\nBEN\nFourth.\n");
    TolvexDocument before = withProductionWork(numbered);
    // The helper's link 3 means the yard only while the yard has no number; here its heading
    // carries 12. The restored draft drops that number, so the link is expected to return to 3.
    before.musicCues.cues[0].sceneRefs = {QStringLiteral("12")};   // the yard, numbered
    document->setValue(before);
    window->ensureDerivedCurrent();
    auto *drafts = window->findChild<DraftActions *>(QStringLiteral("draftActions"));
    ASSERT_NE(drafts, nullptr);
    drafts->restoreText(script);
    EXPECT_EQ(document->value().text, script);
    // Each side is looked up with the keys of its own text, so equality means the scene at each
    // position kept its records although its key changed.
    EXPECT_EQ(recordsOfScenes(document->value(), RegisterLinks::leftOut),
              recordsOfScenes(before, RegisterLinks::leftOut));
    EXPECT_EQ(document->value().musicCues.cues[0].sceneRefs, QStringList{"3"});
    document->undoStack()->undo();
    EXPECT_EQ(document->value(), before);
}

} // namespace
} // namespace tolvex
