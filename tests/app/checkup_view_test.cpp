// The checkup tab: per-scene prose for the model, the consistency checkup shown as findings that
// lead somewhere, the craft pass with its cancel, and the structure X-ray.
#include "app/cast/cast_tab.h"
#include "app/cast/cast_view_model.h"
#include "app/checkup/checkup_actions.h"
#include "app/checkup/checkup_view.h"
#include "app/checkup/scene_texts.h"
#include "app/checkup/structure_xray_view.h"
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/window/document_window.h"
#include "app/window/sheet_presenter.h"
#include "app_test_support.h"
#include "core/fountain_parser.h"
#include "wait_for.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QUndoStack>

#include <atomic>

namespace tolvex {
namespace {

// ---- scenes for the model ------------------------------------------------------------------

TEST(SceneTexts, CutsScenesAndSkipsWhatTheModelNeedNotRead)
{
    // Five cases in one script: text before a heading, a heading with no body, a dialogue scene, a
    // scene holding just a transition, and a plain scene. Two of them leave something for a model
    // to read.
    const QString script = QStringLiteral(
        "A cold open before any heading.\n\n"
        "INT. HALL - DAY\n\n"
        "INT. KITCHEN - DAY\n\nAnna cooks.\n\nANNA\n(quietly)\nSalt.\n\n"
        "EXT. ROOF - NIGHT\n\nCUT TO:\n\n"
        "INT. CAR - NIGHT\n\nBen drives.\n");
    const ParsedFountain parsed = FountainParser::parse(script);
    const auto scenes = sceneTexts(parsed);
    ASSERT_EQ(scenes.size(), 2u) << "the cold open, the empty hall and the roof with only a transition are left out";
    // The id is the place in the returned list, not in the script: the kitchen is the second
    // heading but gets 0, and the car, the fourth, gets 1.
    EXPECT_EQ(scenes[0].prose.id, 0);
    EXPECT_EQ(scenes[0].prose.heading, "INT. KITCHEN - DAY");
    // The body leaves out the heading and the blank lines but keeps the cue, the parenthetical and
    // the speech, one element to a line.
    EXPECT_EQ(scenes[0].prose.body, "Anna cooks.\nANNA\n(quietly)\nSalt.");
    EXPECT_EQ(scenes[1].prose.id, 1) << "ids stay consecutive over the scenes returned";
    ASSERT_TRUE(scenes[1].headingRange.has_value());
    // The range must index into the whole script, not into the scene, since it is used to select
    // text in the editor. Trimming lets it take in the line break.
    EXPECT_EQ(script.mid(scenes[1].headingRange->start, scenes[1].headingRange->length()).trimmed(), "INT. CAR - NIGHT");
}

// ---- the view ------------------------------------------------------------------------------

/// Answers one note per scene, fails on scenes whose heading contains "FAIL".
class ProofreadingModel final : public LLMBackend
{
public:
    // Shared, because the view owns the model it is given while the test still needs the count.
    // Atomic, so that the test can read it even if the pass runs on another thread.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    QString label() const override { return "test"; }
    Coverage coverage(const GroundingPack &) const override { return {}; }
    PremiseDraft premise(const GroundingPack &) const override { return {}; }
    QString describeCharacter(const CharacterBrief &) const override { return {}; }
    bool supportsCraftChecks() const override { return true; }
    std::vector<CraftNote> proofread(const SceneProse &scene) const override
    {
        // Counted before the failure below, so a scene that fails still counts as read. Const
        // applies to the pointer here, not to the number it points to, which is why a const method
        // can raise it.
        ++*calls;
        if (scene.heading.contains("FAIL"))
            throw std::runtime_error("model failed");
        // The heading goes into the title, so that a test can tell which scene a finding came
        // from.
        return {CraftNote{CraftNote::Kind::proofreading, "typo in " + scene.heading, "Check the spelling."}};
    }
};

// The scene that fails stands in the middle, which shows that the pass goes on after a failure:
// three calls, two findings.
const QString threeScenes = QStringLiteral("INT. ONE - DAY\n\nA.\n\nINT. FAIL - DAY\n\nB.\n\nINT. THREE - DAY\n\nC.\n");

// Follows one craft pass from the button to its finish, then a second checkup, then a pass that is
// cancelled. The order matters: the craft button exists only after a checkup, and the last part
// counts on findings left by the first pass.
TEST(CheckupViewAlone, CraftPassPublishesAtTheEndAndSkipsFailedScenes)
{
    auto calls = std::make_shared<std::atomic<int>>(0);
    // The view takes a factory, not a model. Whatever it builds gets the test's own counter in
    // place of the one the model made for itself, so calls add up even if the factory runs more
    // than once.
    CheckupView view([calls] {
        auto model = std::make_unique<ProofreadingModel>();
        model->calls = calls;
        return std::unique_ptr<LLMBackend>(std::move(model));
    });
    view.show();
    view.setInputs(FountainParser::parse(threeScenes), {}, {}, nullptr);
    EXPECT_EQ(view.craftButton(), nullptr) << "offered once a report exists";
    view.runCheckup();
    ASSERT_NE(view.craftButton(), nullptr);
    EXPECT_TRUE(view.footnote()->text().contains("on-device"));

    // The spy has to be listening before the click, or a finish could go by unseen.
    QSignalSpy finished(&view, &CheckupView::craftPassFinished);
    view.craftButton()->click();
    // From here to the wait nothing returns to the event loop, so the view is seen as the click
    // left it: running, 0 of 3 scenes done, no findings yet.
    EXPECT_TRUE(view.craftRunning());
    EXPECT_FALSE(view.runButton()->isEnabled());
    ASSERT_TRUE(view.craftProgress().has_value());
    EXPECT_EQ(view.craftProgress()->done, 0);
    EXPECT_EQ(view.craftProgress()->total, 3);
    EXPECT_TRUE(view.shownText().contains("Checking scene 0 of 3"));
    EXPECT_TRUE(view.shownText().contains("Reading scenes on-device"));
    EXPECT_TRUE(view.craftFindings().empty());
    ASSERT_TRUE(finished.wait(5000));
    // All three scenes were read, the failing one included, though it leaves no finding behind.
    EXPECT_EQ(*calls, 3);
    ASSERT_EQ(view.craftFindings().size(), 2u) << "the failed scene adds nothing";
    // The order of the script is kept: INT. ONE comes first, and INT. THREE takes the second place
    // because INT. FAIL gave nothing.
    EXPECT_EQ(view.craftFindings()[0].title, "typo in INT. ONE - DAY");
    EXPECT_TRUE(view.craftFindings()[0].sourceRange.has_value()) << "leads to the scene heading";
    EXPECT_FALSE(view.craftProgress().has_value());

    // Re-running the checkup keeps the craft findings.
    view.runCheckup();
    EXPECT_EQ(view.craftFindings().size(), 2u);
    EXPECT_TRUE(view.shownText().contains("Craft checks (2)"));

    // Cancel during the first scene: the pass reads no further scene.
    *calls = 0;
    view.craftButton()->click();
    // Called straight after the click, without waiting for a scene to end. The wait below counts
    // only a finish that arrives while it waits, so the one from the first pass cannot satisfy it.
    view.cancelCraftPass();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(*calls, 1);
    // The scene already under way is finished and its note published. That one finding replaces
    // the two of the earlier pass and is not added to them.
    EXPECT_EQ(view.craftFindings().size(), 1u);
}

// Findings kept the ranges of the script they were made on: after an edit above a scene they
// selected the wrong text. They now follow the script the window hands in.
TEST(CheckupViewAlone, FindingsFollowTheEditsOrStopLeadingIntoMovedText)
{
    CheckupView view([] { return std::unique_ptr<LLMBackend>(std::make_unique<ProofreadingModel>()); });
    view.show();
    // Two scenes share the heading INT. ONE - DAY, so heading text alone cannot tell them apart.
    // The misspelt NIGTH between them gives the checkup something of its own to report.
    const QString script = QStringLiteral("INT. ONE - DAY\n\nA.\n\nINT. ROOM - NIGTH\n\nB.\n\nINT. ONE - DAY\n\nC.\n");
    view.setInputs(FountainParser::parse(script), {}, {}, [](const ConsistencyFinding &) {});
    view.runCheckup();
    QSignalSpy finished(&view, &CheckupView::craftPassFinished);
    view.craftButton()->click();
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_EQ(view.craftFindings().size(), 3u);

    const auto textAt = [](const QString &text, const std::optional<SourceRange> &range) {
        // A missing range reads as "(none)", which equals no heading, so a lost range shows up
        // plainly in the failure message.
        return range ? text.mid(range->start, range->length()).trimmed() : QStringLiteral("(none)");
    };
    // Looks the finding up in the current report at each call and keeps no copy, because handing
    // in a new script replaces the report.
    const auto typoRange = [&view]() -> std::optional<SourceRange> {
        for (const ConsistencyFinding &finding : view.report()->findings)
            if (finding.title.contains("NIGTH"))
                return finding.sourceRange;
        return std::nullopt;
    };

    // Lines added above every scene: the checkup runs again and the craft findings move along,
    // the second "INT. ONE - DAY" staying the second.
    const QString longer = QStringLiteral("FADE IN:\n\nA new opening line.\n\n") + script;
    // The added opening is 31 characters long, so the first heading moves from 0 to 31 and the
    // second INT. ONE - DAY from 43 to 74. Ranges left as they were would now point into other
    // text.
    view.setInputs(FountainParser::parse(longer), {}, {}, [](const ConsistencyFinding &) {});
    EXPECT_EQ(textAt(longer, typoRange()), "INT. ROOM - NIGTH");
    EXPECT_EQ(textAt(longer, view.craftFindings()[0].sourceRange), "INT. ONE - DAY");
    // Comparing text would pass for either INT. ONE - DAY, so the start itself is checked: it must
    // be the last occurrence, not the first.
    EXPECT_EQ(view.craftFindings()[2].sourceRange->start, longer.lastIndexOf("INT. ONE - DAY"));
    EXPECT_EQ(textAt(longer, view.craftFindings()[1].sourceRange), "INT. ROOM - NIGTH");

    // A heading renamed away: its craft finding no longer leads anywhere.
    QString renamed = longer;
    // The correction keeps the length of the script, so the old range would still fit exactly.
    // Only a comparison of the heading's text can show that the scene the note was made on is gone
    // by that name.
    renamed.replace("INT. ROOM - NIGTH", "INT. ROOM - NIGHT");
    view.setInputs(FountainParser::parse(renamed), {}, {}, [](const ConsistencyFinding &) {});
    EXPECT_FALSE(view.craftFindings()[1].sourceRange.has_value());
    // The finding stays in the list with its range cleared, and without a range it has nowhere to
    // lead, even with a handler present.
    EXPECT_FALSE(CheckupView::navigates(view.craftFindings()[1], false, true));
    EXPECT_FALSE(typoRange().has_value()) << "the fixed typo is no longer reported";
}

// The empty state's hint wraps onto two lines; a label laid out at its one-line height cut
// both lines in half.
TEST(CheckupViewAlone, EmptyStateHintIsTallEnoughForItsWrappedLines)
{
    CheckupView view([] { return std::unique_ptr<LLMBackend>(); });
    view.resize(900, 600);
    view.show();
    view.setInputs(FountainParser::parse(threeScenes), {}, {}, nullptr);
    // Lets the pending layout run, since the label's height means nothing before it.
    QCoreApplication::processEvents();
    QLabel *hint = nullptr;
    for (QLabel *label : view.findChildren<QLabel *>()) {
        if (label->isVisible() && label->text().startsWith(QStringLiteral("Run a checkup")))
            hint = label;
    }
    ASSERT_NE(hint, nullptr);
    // heightForWidth gives the height the wrapped text needs at the width the label really got.
    // The layout may give more, but not less.
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
}

TEST(CheckupViewAlone, WithoutAModelTheCheckupStillWorks)
{
    // The factory returns null, which stands for a machine without a model: the checkup has to
    // run, with no craft button and no promise about a model in the footnote.
    CheckupView view([] { return std::unique_ptr<LLMBackend>(); });
    view.show();
    view.setInputs(FountainParser::parse(threeScenes), {}, {}, nullptr);
    EXPECT_TRUE(view.shownText().contains("Run a checkup"));
    EXPECT_EQ(view.runButton()->text(), QString::fromUtf8("Run Checkup"));
    EXPECT_FALSE(view.runButton()->icon().isNull()) << "the play mark is an icon, not a character";
    view.runCheckup();
    EXPECT_EQ(view.runButton()->text(), QString::fromUtf8("Re-run"));
    EXPECT_EQ(view.craftButton(), nullptr);
    EXPECT_FALSE(view.footnote()->text().contains("private"));
    EXPECT_TRUE(view.shownText().contains("No consistency issues found."));
    EXPECT_TRUE(view.shownText().contains("characters")) << "0 speaking characters";
}

TEST(CheckupViewAlone, ACharacterNoFontDrawsIsNamedInTheCheckup)
{
    CheckupView view([] { return std::unique_ptr<LLMBackend>(); });
    view.show();
    // U+50000 lies in a plane where Unicode assigns no characters. It is also beyond 16 bits, so
    // QString holds it as the pair D900 DC00, and the checkup has to join the two to name one
    // character.
    view.setInputs(FountainParser::parse(QStringLiteral("INT. VAULT - NIGHT\n\nThe sign reads ")
                                         + QString::fromUcs4(U"\U00050000") + QStringLiteral(".\n")),
                   {}, {}, nullptr);
    view.runCheckup();
    EXPECT_TRUE(view.shownText().contains(QStringLiteral("U+50000 UNASSIGNED CHARACTER")))
        << view.shownText().toStdString();
    EXPECT_FALSE(view.shownText().contains(QStringLiteral("No consistency issues found.")));
}

// A table of what makes a row clickable. The second argument of navigates says whether the row is
// a child, the third whether there is a handler. A range leads on at both levels, a cast name only
// from a child row, and a tab name only from a top-level row.
TEST(CheckupNavigation, WhichRowsLeadSomewhere)
{
    ConsistencyFinding range{ConsistencyFinding::Check::timeOfDayTypo, ConsistencyFinding::Severity::warning, "t", "d"};
    range.sourceRange = SourceRange{0, 4};
    ConsistencyFinding cast{ConsistencyFinding::Check::orphanCastProfile, ConsistencyFinding::Severity::warning, "t", "d"};
    cast.castCharacter = "ANNA";
    ConsistencyFinding tab{ConsistencyFinding::Check::scheduleOrphanScene, ConsistencyFinding::Severity::warning, "t", "d"};
    tab.navTab = "schedule";
    const ConsistencyFinding none{ConsistencyFinding::Check::sluglineVariant, ConsistencyFinding::Severity::info, "t", "d"};
    const struct
    {
        // A reference, so the findings declared above must outlive the table, as they do here.
        const ConsistencyFinding &finding;
        bool topLevel;
        bool child;
    } cases[] = {{range, true, true}, {cast, false, true}, {tab, true, false}, {none, false, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(CheckupView::navigates(c.finding, false, true), c.topLevel) << c.finding.id().toStdString();
        EXPECT_EQ(CheckupView::navigates(c.finding, true, true), c.child) << c.finding.id().toStdString();
        EXPECT_FALSE(CheckupView::navigates(c.finding, false, false)) << "no handler, nothing navigates";
    }
}

// ---- in the window ------------------------------------------------------------------------

class CheckupWindowTest : public testing::AppTest
{
protected:
    DocumentWindow *openWindow(const TolvexDocument &value)
    {
        QSettings().setValue("hasSeenQuickstart", true);
        Document *document = controller.newDocument();
        document->setValue(value);
        // Clears whatever setting the value put on the undo stack, so a test starts with the
        // document as given and no step to undo.
        document->undoStack()->clear();
        window = new DocumentWindow(document, &controller);
        window->resize(1200, 800);
        window->show();
        window->ensureDerivedCurrent();
        // The actions are found inside the window and go when it goes. A test that opens a second
        // window gets a fresh pointer here and must not use the old one or its rows.
        actions = window->findChild<CheckupActions *>("checkupActions");
        EXPECT_NE(actions, nullptr);
        return window;
    }
    // The window goes before the controller it was built with, which is a member of the fixture
    // and is destroyed later. If a test has already deleted the window, the QPointer is null and
    // deleting it does nothing.
    void TearDown() override { delete window.data(); }
    // Returns the first row whose title contains the text, or null. Rows can be replaced when the
    // list changes, so ask again after a click or an edit and do not hold on to the result.
    QWidget *row(const QString &title)
    {
        for (QWidget *r : actions->view()->findingRows())
            if (r->property("findingTitle").toString().contains(title))
                return r;
        return nullptr;
    }

    DocumentController controller{prompts};
    QPointer<DocumentWindow> window;
    CheckupActions *actions = nullptr;
};

TEST_F(CheckupWindowTest, FindingsLeadToTheSceneTheCastAndTheirChildren)
{
    TolvexDocument value;
    // ANNA and BEN both speak, but the profiles below go to ANNA and to GHOST, who never speaks.
    // That leaves BEN as the one speaker without a profile, and so the first child row further
    // down.
    value.text = QStringLiteral("INT. ROOM - NIGTH\n\nAnna waits.\n\nANNA\nHello.\n\nBEN\nHi.\n\n"
                                "EXT. PARK - DAY\n\nRain.\n\nINT. ROOM - NIGTH\n\nAgain.\n");
    CastProfile ghost;
    ghost.physical = QStringLiteral("tall");
    value.castProfiles.insert(QStringLiteral("GHOST"), ghost);
    value.castProfiles.insert(QStringLiteral("ANNA"), ghost);
    openWindow(value);
    window->setActiveTab(AppTab::checkup);
    actions->view()->runCheckup();

    // The misspelt time of day appears twice with the same identity: each is its own row.
    int typos = 0;
    for (QWidget *r : actions->view()->findingRows())
        typos += r->property("findingTitle").toString().contains("NIGTH") ? 1 : 0;
    EXPECT_EQ(typos, 2);

    QWidget *typo = row("NIGTH");
    ASSERT_NE(typo, nullptr);
    EXPECT_EQ(typo->toolTip(), "Go to scene");
    QTest::mouseClick(typo, Qt::LeftButton);
    EXPECT_EQ(window->activeTab(), AppTab::write);
    // Two headings read the same, so this shows that a whole heading was selected, not which of
    // the two.
    const QTextCursor cursor = window->editor()->textCursor();
    EXPECT_EQ(cursor.selectedText(), "INT. ROOM - NIGTH") << "the heading is selected";

    // The parent of the unprofiled speakers opens; its child opens the cast tab on the character.
    window->setActiveTab(AppTab::checkup);
    QWidget *parent = row("without a cast profile");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->toolTip(), "Show list");
    QTest::mouseClick(parent, Qt::LeftButton);
    // The row is looked up afresh at each try, because opening the list may replace it; a pointer
    // taken before the click could be stale.
    WAIT_FOR_TRUE(row("without a cast profile") && !actions->view()->childRows(row("without a cast profile")).isEmpty(), 5000);
    parent = row("without a cast profile");
    EXPECT_EQ(parent->toolTip(), "Hide list");
    QWidget *ben = actions->view()->childRows(parent).value(0);
    ASSERT_NE(ben, nullptr);
    EXPECT_EQ(ben->toolTip(), "Open in Cast");
    auto *cast = window->findChild<CastTab *>();
    ASSERT_NE(cast, nullptr);
    // This filter matches neither speaker. Unless the click clears it, BEN would be selected but
    // hidden from the cast list.
    cast->viewModel()->setFilter("zzz");
    QTest::mouseClick(ben, Qt::LeftButton);
    EXPECT_EQ(window->activeTab(), AppTab::cast);
    EXPECT_TRUE(cast->viewModel()->filter().isEmpty());
    EXPECT_EQ(cast->viewModel()->selectedCharacter(), std::optional<QString>("BEN"));

    // A tab name leads to that tab; an unknown one does nothing.
    ConsistencyFinding toSchedule{ConsistencyFinding::Check::scheduleOrphanScene, ConsistencyFinding::Severity::warning, "t", "d"};
    toSchedule.navTab = "schedule";
    actions->navigateToFinding(toSchedule);
    EXPECT_EQ(window->activeTab(), AppTab::schedule);
    // Starting from the schedule tab shows that an unknown name leaves the tab as it was and does
    // not fall back to some default.
    toSchedule.navTab = "nowhere";
    actions->navigateToFinding(toSchedule);
    EXPECT_EQ(window->activeTab(), AppTab::schedule);
}

// A click on a finding between an edit and the rebuild that follows it selected whatever text
// had moved into the finding's old place.
TEST_F(CheckupWindowTest, AFindingClickedBeforeTheRebuildSelectsNoMovedText)
{
    TolvexDocument value;
    value.text = QStringLiteral("INT. ROOM - NIGTH\n\nAnna waits.\n");
    openWindow(value);
    window->setActiveTab(AppTab::checkup);
    actions->view()->runCheckup();
    ASSERT_NE(row("NIGTH"), nullptr);

    // Typing above the scene; the rebuild waits for the pause.
    window->document()->setTyping(QStringLiteral("EXT. YARD - DAY\n\nRain.\n\n") + window->document()->value().text);
    // The test means something only while the rebuild is still waiting. The heading has moved from
    // 0 to 24, and the finding's old place now holds EXT. YARD - DAY.
    ASSERT_TRUE(window->hasPendingRebuild());
    QTest::mouseClick(row("NIGTH"), Qt::LeftButton);
    EXPECT_FALSE(window->editor()->textCursor().hasSelection()) << "nothing selected in moved text";
    // The click brings the findings up to date and does not follow the old range, so no rebuild is
    // left waiting afterwards.
    EXPECT_FALSE(window->hasPendingRebuild());

    // The list now holds the findings of the edited script; the same row leads to the heading.
    WAIT_FOR_TRUE(row("NIGTH") != nullptr, 5000);
    QTest::mouseClick(row("NIGTH"), Qt::LeftButton);
    EXPECT_EQ(window->activeTab(), AppTab::write);
    EXPECT_EQ(window->editor()->textCursor().selectedText(), "INT. ROOM - NIGTH");
}

TEST_F(CheckupWindowTest, StructureXrayOpensFromTheReportsMenu)
{
    QString script;
    // Both places in the heading take the same number, as in INT. ROOM 7 - DAY #7#, where the part
    // between the # marks is Fountain's scene number. Sixty scenes give the map several pages to
    // divide.
    for (int i = 1; i <= 60; ++i)
        script += QStringLiteral("INT. ROOM %1 - DAY #%1#\n\nA long line of action that fills some of the page.\n\n"
                                 "More action to take up room on the page.\n\n").arg(i);
    TolvexDocument value;
    value.text = script;
    value.suggestedSaveName = QStringLiteral("Rooms");
    openWindow(value);
    ASSERT_TRUE(window->carriesOut("tolvex.openStructureXray"));
    ASSERT_TRUE(window->handleCommand("tolvex.openStructureXray"));
    auto *xray = qobject_cast<StructureXrayView *>(window->sheets()->current());
    ASSERT_NE(xray, nullptr);
    EXPECT_FALSE(xray->showsEmptyState());
    EXPECT_EQ(xray->findChild<QLabel *>("xrayTitle")->text(), QString::fromUtf8("Structure X-ray \u2014 Rooms"));
    EXPECT_EQ(xray->findChildren<QLabel *>("beatCaption").size(), 5);
    xray->doneButton()->click();
    // The sheet may take a moment to close, so the test waits until none is current before it
    // deletes the window.
    WAIT_FOR_TRUE(!window->sheets()->current(), 5000);

    // An empty script has nothing to map.
    TolvexDocument empty;
    empty.text = QStringLiteral("Just a line.\n");
    // Deleting the window first clears the QPointer and takes the first X-ray view along; both
    // pointers are set again below.
    delete window.data();
    openWindow(empty);
    window->handleCommand("tolvex.openStructureXray");
    xray = qobject_cast<StructureXrayView *>(window->sheets()->current());
    ASSERT_NE(xray, nullptr);
    EXPECT_TRUE(xray->showsEmptyState());
}

TEST(XrayText, TilesLabelsAndCaptions)
{
    StructureMap::Act oneInHundred{"Act II", 50, 50, 1, 0.01};
    // The act covers 1 page of 100, and 500 x 1/100 less 2 is 3, too narrow for a tile, so the
    // minimum of 28 applies.
    EXPECT_DOUBLE_EQ(Xray::actWidth(oneInHundred, 100, 500), 28.0) << "3 points raised to 28";
    StructureMap::Act half{"Act I", 1, 50, 10, 0.5};
    // Pages 1 to 50 are half of 100, and 500 x 50/100 less 2 gives 248, well above the minimum.
    EXPECT_DOUBLE_EQ(Xray::actWidth(half, 100, 500), 248.0);
    // With a total of 0 pages there is no share to work out, so the minimum is expected even
    // though the act itself says 0.5.
    EXPECT_DOUBLE_EQ(Xray::actWidth(half, 0, 500), 28.0);
    EXPECT_EQ(Xray::actLabel("Act III"), "III");
    EXPECT_EQ(Xray::beatPercent(0.12), "12%");
    EXPECT_EQ(Xray::beatPercent(0.88), "88%");
    StructureMap::Beat beat{"Midpoint", 0.5, 27, "14", "INT. KITCHEN - NIGHT", 26};
    EXPECT_EQ(Xray::beatCaption(beat), QString::fromUtf8("p27 \u00B7 sc. 14 \u2014 INT. KITCHEN - NIGHT"));
    // Without a scene number the "sc." part goes together with its dot, leaving no empty place
    // between page and heading.
    beat.sceneNumber.clear();
    EXPECT_EQ(Xray::beatCaption(beat), QString::fromUtf8("p27 \u2014 INT. KITCHEN - NIGHT"));
    const QList<QColor> colors{Qt::red, Qt::green, Qt::blue};
    // Index 3 is past the end of three colours. It stays at the last one, blue; starting over
    // would give red, the colour of the first act.
    EXPECT_EQ(Xray::actColor(colors, 3), QColor(Qt::blue)) << "the fourth act takes the last colour";
}

} // namespace
} // namespace tolvex
