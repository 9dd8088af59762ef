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

QList<SceneKey> keysOf(const QString &text)
{
    return SceneKey::keysForScenes(BreakdownEngine::build(FountainParser::parseBody(text)));
}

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
        return {bar->status()->fullText(), bar->replaceNote()->fullText()};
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->editor()->setFocus();
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document->value(), before);
    document->undoStack()->redo();
    EXPECT_EQ(document->value().castProfiles.value(QStringLiteral("ROBERT")).performer, QStringLiteral("Tom Jones"));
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

} // namespace
} // namespace tolvex
