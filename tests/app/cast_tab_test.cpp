#include "app/cast/cast_tab.h"

#include "app/cast/cast_mark.h"
#include "app/kit/app_theme.h"
#include "app/kit/elided_label.h"
#include "app/menus/action_registry.h"

#include "app/cast/cast_view.h"
#include "app/cast/cast_view_model.h"
#include "app/cast/cast_profile_form.h"
#include "app/cast/voice_row.h"
#include "app/voices/voice_picker.h"
#include "app/cast/character_reads.h"
#include "app/cast/gender_suggestions.h"
#include "speech/system_speech_synthesizer.h"
#include "speech/tts_voice_router.h"
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/window/document_window.h"
#include "app/window/tab_host.h"
#include "app/workspace/report_cast_rows.h"
#include "casting/cast_exporter.h"

#include "app_test_support.h"
#include "held_pool.h"
#include "open_document_windows.h"
#include "settled_window.h"
#include "wait_for.h"

#include <QApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace tolvex {
namespace {

using testing::AppTest;


QStringList rowNames(const std::vector<NameCount> &rows)
{
    QStringList result;
    for (const NameCount &row : rows)
        result << row.first;
    return result;
}

std::vector<CharacterSceneRef> scenes(int count)
{
    std::vector<CharacterSceneRef> result;
    for (int i = 0; i < count; ++i)
        result.push_back({i, std::nullopt, QStringLiteral("INT. ROOM %1 - DAY").arg(i)});
    return result;
}

CastProfile withTier(CastingTier tier)
{
    CastProfile profile;
    profile.tier = tier;
    return profile;
}

TEST(CastViewModelTest, OrdersByTierThenScenesThenWindowOrderAndFiltersByTextAndTier)
{
    // The window's order: most cues first.
    const std::vector<NameCount> characters{{QStringLiteral("BOB"), 9},      {QStringLiteral("JOAN"), 7},
                                            {QStringLiteral("DANIEL"), 5},   {QStringLiteral("ANNA"), 4},
                                            {QStringLiteral("ZED"), 3},      {QStringLiteral("YVES"), 2}};
    const CastProfiles profiles{{QStringLiteral("JOAN"), withTier(CastingTier::lead)},
                                {QStringLiteral("DANIEL"), withTier(CastingTier::lead)},
                                {QStringLiteral("ANNA"), withTier(CastingTier::supporting)},
                                {QStringLiteral("ZED"), withTier(CastingTier::supporting)},
                                {QStringLiteral("YVES"), withTier(CastingTier::supporting)}};
    const QMap<QString, std::vector<CharacterSceneRef>> index{{QStringLiteral("JOAN"), scenes(3)},
                                                              {QStringLiteral("DANIEL"), scenes(7)},
                                                              {QStringLiteral("ZED"), scenes(2)},
                                                              {QStringLiteral("YVES"), scenes(2)}};
    struct Case
    {
        const char *what;
        QString filter;
        std::optional<CastingTier> tier;
        QStringList expected;
    };
    const Case cases[] = {
        {"no filter: tiers in order, more scenes first, ties keep the window order, no profile last",
         QString(), std::nullopt,
         {"DANIEL", "JOAN", "ZED", "YVES", "ANNA", "BOB"}},
        {"lower-case text", QStringLiteral("an"), std::nullopt, {"DANIEL", "JOAN", "ANNA"}},
        {"upper-case text", QStringLiteral("AN"), std::nullopt, {"DANIEL", "JOAN", "ANNA"}},
        {"a blank is not trimmed", QStringLiteral(" "), std::nullopt, {}},
        {"tier filter drops a matching name of another tier", QStringLiteral("an"), CastingTier::supporting, {"ANNA"}},
        {"a name without a profile is unassigned", QString(), CastingTier::unassigned, {"BOB"}},
    };
    for (const Case &c : cases) {
        CastViewModel model;
        model.setFilter(c.filter);
        model.setTierFilter(c.tier);
        EXPECT_EQ(rowNames(model.filteredRows(characters, profiles, index)), c.expected) << c.what;
    }
    CastViewModel empty;
    EXPECT_TRUE(empty.filteredRows({}, profiles, index).empty());
}

TEST(CastViewModelTest, NotifiesOnlyOnRealChanges)
{
    CastViewModel model;
    QSignalSpy filter(&model, &CastViewModel::filterChanged);
    QSignalSpy tier(&model, &CastViewModel::tierFilterChanged);
    QSignalSpy selection(&model, &CastViewModel::selectedCharacterChanged);
    model.setFilter(QString());
    model.setTierFilter(std::nullopt);
    model.setSelectedCharacter(QStringLiteral("ANNA"));
    model.setSelectedCharacter(QStringLiteral("ANNA"));
    EXPECT_EQ(filter.count(), 0);
    EXPECT_EQ(tier.count(), 0);
    EXPECT_EQ(selection.count(), 1);
}

const QString script = QStringLiteral(
    "INT. KITCHEN - DAY\n\nANNA\nMorning.\n\nBOB\nHi.\n\nEXT. PARK - NIGHT\n\nANNA\nEvening.\n\nANNA\nStill here.\n");

class CastTabTest : public AppTest
{
protected:
    DocumentWindow *openWindow(const QString &text, const CastProfiles &profiles = {})
    {
        Document *document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = text;
        value.castProfiles = profiles;
        document->setValue(value);
        document->undoStack()->clear();
        auto *window = new DocumentWindow(document, &controller);
        window->resize(1000, 700);
        window->show();
        EXPECT_TRUE(testing::waitUntilSettled(window));
        window->setActiveTab(AppTab::cast);
        return window;
    }

    static CastTab *castTab(DocumentWindow *window)
    {
        for (WindowActionGroup *group : window->actionGroups()) {
            if (auto *tab = qobject_cast<CastTab *>(group))
                return tab;
        }
        return nullptr;
    }

    static QStringList listed(CastView *view)
    {
        QStringList rows;
        for (int i = 0; i < view->list()->count(); ++i) {
            QListWidgetItem *item = view->list()->item(i);
            rows << (item->data(CastView::nameRole).isValid() ? item->data(CastView::nameRole).toString() : item->text());
        }
        return rows;
    }

    void TearDown() override { testing::deleteOpenDocumentWindows(); }

    DocumentController controller{prompts};
};

/// A voice platform whose engine could not be loaded.
class MissingVoices : public SystemVoicePlatform
{
public:
    std::vector<SystemVoice> installedVoices() const override { return {}; }
    QString currentLanguageCode() const override { return QStringLiteral("en-US"); }
    std::optional<SystemVoice> voiceForLanguage(const QString &) const override { return std::nullopt; }
    std::optional<QString> unavailableReason() const override { return EspeakSpeechSynthesizer::unavailableMessage(); }
};

// The tab keeps its platform's voice list for the session; the reason the engine is missing must
// still reach the voice row, or the row offers nothing and says nothing.
TEST_F(CastTabTest, TheVoiceRowNamesTheMissingSpeechEngine)
{
    DocumentWindow *window = openWindow(script);
    auto *tab = new CastTab(window, std::make_unique<MissingVoices>(), nullptr, std::make_unique<CharacterReads>());
    window->addActionGroup(tab);   // its view takes the tab's place
    window->setActiveTab(AppTab::write);
    window->setActiveTab(AppTab::cast);
    ASSERT_EQ(window->tabHost()->currentWidget(), tab->view());
    QLabel *message = tab->view()->form()->voiceRow->auditionMessage();
    WAIT_FOR_TRUE(!message->isHidden(), 30000);
    EXPECT_EQ(message->text(), EspeakSpeechSynthesizer::unavailableMessage());
}

/// Voices whose listing waits at a gate until the test opens it, as a slow engine keeps it
/// waiting; the gate stays open once opened.
class GatedVoices : public SystemVoicePlatform
{
public:
    explicit GatedVoices(std::shared_ptr<QSemaphore> gate) : m_gate(std::move(gate)) {}
    std::vector<SystemVoice> installedVoices() const override
    {
        // Let go after a while whatever the test does: a listing left waiting would hold its
        // pool, and with it the test's end.
        static_cast<void>(m_gate->tryAcquire(1, 60000));
        m_gate->release();
        return {{QStringLiteral("gmw/en-US"), QStringLiteral("English (America)"), QStringLiteral("en-US"), 1,
                 SystemVoice::male},
                {QStringLiteral("gmw/en-GB"), QStringLiteral("English (Great Britain)"), QStringLiteral("en-GB"), 1,
                 SystemVoice::male}};
    }
    QString currentLanguageCode() const override { return QStringLiteral("en-US"); }
    std::optional<SystemVoice> voiceForLanguage(const QString &) const override { return std::nullopt; }

private:
    std::shared_ptr<QSemaphore> m_gate;
};

// Listing the system voices held the window at the first visit. They are listed off its thread:
// until they arrive the row says so and offers nothing the writer could choose, and the voice
// a character already has stays stored through edits made meanwhile; the row then fills in
// with that voice chosen.
TEST_F(CastTabTest, TheVoiceRowFillsInWhenTheSystemVoicesArriveKeepingTheStoredVoice)
{
    CastProfile anna;
    anna.preferredVoice = Voice{QString::fromUtf16(TTSVoiceRouter::systemProvider), QStringLiteral("gmw/en-GB")};
    DocumentWindow *window = openWindow(script, {{QStringLiteral("ANNA"), anna}});
    const auto gate = std::make_shared<QSemaphore>();
    const auto letGo = qScopeGuard([gate] { gate->release(); });
    auto *tab = new CastTab(window, std::make_unique<GatedVoices>(gate), nullptr, std::make_unique<CharacterReads>());
    window->addActionGroup(tab);   // its view takes the tab's place
    window->setActiveTab(AppTab::write);
    window->setActiveTab(AppTab::cast);
    ASSERT_EQ(window->tabHost()->currentWidget(), tab->view());
    ASSERT_EQ(tab->view()->form()->name(), QStringLiteral("ANNA"));
    VoiceRow *row = tab->view()->form()->voiceRow;
    EXPECT_FALSE(row->picker()->isEnabled());
    EXPECT_EQ(row->picker()->count(), 1);
    EXPECT_EQ(row->picker()->currentText(), VoiceRow::listingText());
    EXPECT_FALSE(row->playButton()->isEnabled());

    tab->view()->form()->tierPicker->activated(3);   // Guest Star
    const auto stored = [window] { return window->document()->value().castProfiles.value(QStringLiteral("ANNA")); };
    EXPECT_EQ(stored().tier, CastingTier::guest);
    EXPECT_EQ(stored().preferredVoice, anna.preferredVoice);

    gate->release();
    WAIT_FOR_TRUE(row->picker()->isEnabled(), 60000);
    EXPECT_EQ(row->picker()->currentData().toString(), KokoroVoiceCatalog::voiceKey(*anna.preferredVoice));
    EXPECT_TRUE(row->playButton()->isEnabled());
    EXPECT_EQ(tab->view()->form()->tierPicker->currentIndex(), 3) << "the form is left as it was";
    EXPECT_EQ(stored().preferredVoice, anna.preferredVoice);
    EXPECT_EQ(stored().tier, CastingTier::guest) << "the form kept the edit made while the voices were listed";
    EXPECT_EQ(window->document()->undoStack()->count(), 1) << "filling in the row stores nothing";
}

// What a writer does while the voices are still listed: picks another character, takes an edit
// back, leaves the tab and types in the script. When they arrive the row shows the character
// then chosen with the voice it has, and a window closed meanwhile is not reached at all.
TEST_F(CastTabTest, WhatIsDoneWhileTheVoicesAreListedIsShownWhenTheyArrive)
{
    CastProfile bob;
    bob.preferredVoice = Voice{QString::fromUtf16(TTSVoiceRouter::systemProvider), QStringLiteral("gmw/en-GB")};
    DocumentWindow *window = openWindow(script, {{QStringLiteral("BOB"), bob}});
    const auto gate = std::make_shared<QSemaphore>();
    const auto letGo = qScopeGuard([gate] { gate->release(); });
    auto *tab = new CastTab(window, std::make_unique<GatedVoices>(gate), nullptr, std::make_unique<CharacterReads>());
    window->addActionGroup(tab);
    window->setActiveTab(AppTab::write);
    window->setActiveTab(AppTab::cast);
    ASSERT_EQ(tab->view()->form()->name(), QStringLiteral("ANNA"));
    tab->view()->form()->tierPicker->activated(3);
    tab->viewModel()->setSelectedCharacter(QStringLiteral("BOB"));
    QApplication::processEvents();
    ASSERT_EQ(tab->view()->form()->name(), QStringLiteral("BOB"));
    window->document()->undoStack()->undo();
    window->setActiveTab(AppTab::write);
    TolvexDocument value = window->document()->value();
    value.text += QStringLiteral("\nBOB\nLater.\n");
    window->document()->setValue(value, QStringLiteral("Typing"));

    // A second window, closed while its voices are listed.
    DocumentWindow *closed = openWindow(script);
    auto *closedTab = new CastTab(closed, std::make_unique<GatedVoices>(gate), nullptr, std::make_unique<CharacterReads>());
    closed->addActionGroup(closedTab);
    closed->setActiveTab(AppTab::write);
    closed->setActiveTab(AppTab::cast);
    closed->close();
    delete closed;

    gate->release();
    window->setActiveTab(AppTab::cast);
    VoiceRow *row = tab->view()->form()->voiceRow;
    WAIT_FOR_TRUE(row->picker()->isEnabled(), 60000);
    EXPECT_EQ(tab->view()->form()->name(), QStringLiteral("BOB"));
    EXPECT_EQ(row->picker()->currentData().toString(), KokoroVoiceCatalog::voiceKey(*bob.preferredVoice));
    EXPECT_EQ(window->document()->value().castProfiles.value(QStringLiteral("ANNA")).tier, CastingTier::unassigned);
    EXPECT_EQ(window->document()->value().castProfiles.value(QStringLiteral("BOB")).preferredVoice, bob.preferredVoice);
}

TEST_F(CastTabTest, HostedAsTheCastTabListingTheScriptsCharactersWithTheFirstShown)
{
    DocumentWindow *window = openWindow(script);
    CastTab *tab = castTab(window);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(window->tabHost()->currentWidget(), tab->view());
    EXPECT_EQ(listed(tab->view()), (QStringList{"ANNA", "BOB"}));
    EXPECT_EQ(tab->view()->headerName()->text(), QStringLiteral("ANNA"));
    EXPECT_EQ(tab->view()->headerScenes()->text(), QStringLiteral("2 scenes"));
    EXPECT_EQ(tab->view()->form()->name(), QStringLiteral("ANNA"));
    // The character shown is the row marked in the list, before anyone has chosen one.
    ASSERT_NE(tab->view()->list()->currentItem(), nullptr);
    EXPECT_EQ(tab->view()->list()->currentItem()->data(CastView::nameRole).toString(), QStringLiteral("ANNA"));
    EXPECT_TRUE(tab->view()->list()->currentItem()->isSelected());
    EXPECT_FALSE(tab->viewModel()->selectedCharacter().has_value()) << "showing the first is no choice of it";

    tab->view()->list()->setCurrentRow(1);
    EXPECT_EQ(tab->viewModel()->selectedCharacter(), QStringLiteral("BOB"));
    EXPECT_EQ(tab->view()->headerScenes()->text(), QStringLiteral("1 scene"));
}

// A dog added to a scene's cast in the Breakdown is called on the call sheets: the Cast tab lists
// it, so that a performer and a tier can be set for it like for any speaking part.
TEST_F(CastTabTest, APartAddedOnlyInTheBreakdownIsListedAndTakesAProfile)
{
    Document *document = controller.newDocument();
    TolvexDocument value = document->value();
    value.text = script;
    BreakdownOverrideData dog;
    dog.cast = QStringList{QStringLiteral("ANNA"), QStringLiteral("DOG")};
    value.breakdownOverrides.insert(SceneKey{QStringLiteral("EXT. PARK - NIGHT"), std::nullopt, 0}, dog);
    document->setValue(value);
    document->undoStack()->clear();
    auto *window = new DocumentWindow(document, &controller);
    window->resize(1000, 700);
    window->show();
    ASSERT_TRUE(testing::waitUntilSettled(window));
    window->setActiveTab(AppTab::cast);
    CastView *view = castTab(window)->view();
    ASSERT_EQ(listed(view), (QStringList{"ANNA", "BOB", "DOG"}));

    view->list()->setCurrentRow(2);
    EXPECT_EQ(view->headerName()->text(), QStringLiteral("DOG"));
    EXPECT_EQ(view->headerScenes()->text(), QStringLiteral("1 scene"));
    // Its row counted its cues: a "0" beside a header saying it is in a scene.
    QWidget *row = view->list()->itemWidget(view->list()->item(2));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("castRowCount")), nullptr);
    EXPECT_EQ(row->findChild<ElidedLabel *>(QStringLiteral("castRowDetail"))->fullText(),
              QStringLiteral("Unassigned \u00b7 no lines"));
    EXPECT_EQ(view->list()->itemWidget(view->list()->item(0))->findChild<QLabel *>(QStringLiteral("castRowCount"))->text(),
              QStringLiteral("3"))
        << "a speaking part still shows its cues";
    view->form()->tierPicker->activated(3);   // Guest Star
    EXPECT_EQ(document->value().castProfiles.value(QStringLiteral("DOG")).tier, CastingTier::guest);
    EXPECT_EQ(listed(view), (QStringList{"DOG", "ANNA", "BOB"})) << "listed by its tier, not as an orphan profile";
}

// BOB taken out of the kitchen, his only scene, read "BOB 1" on the Cast tab, and "0 scenes" in
// its header and "Scenes: 0" on the casting report. A speaker on no paper shows no count beside
// its name and says why; one still on its papers keeps its cue count.
TEST_F(CastTabTest, ASpeakerTakenOutOfEveryScenesCastShowsOneCount)
{
    struct Case
    {
        const char *name;
        QString count;   ///< beside the name; empty: none shown
        QString detail;
        QString scenes;
    };
    const Case cases[] = {
        {"BOB", QString(), QStringLiteral("Unassigned \u00b7 taken out of every scene"), QStringLiteral("0 scenes")},
        {"ANNA", QStringLiteral("3"), QStringLiteral("Unassigned"), QStringLiteral("2 scenes")},
    };
    DocumentWindow *window = openWindow(script);
    TolvexDocument value = window->document()->value();
    BreakdownOverrideData noBob;
    noBob.removedCast = QStringList{QStringLiteral("BOB")};
    value.breakdownOverrides.insert(SceneKey{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 0}, noBob);
    window->document()->setValue(value);
    ASSERT_TRUE(testing::waitUntilSettled(window));
    window->setActiveTab(AppTab::cast);
    CastView *view = castTab(window)->view();
    const QStringList names = listed(view);
    for (const Case &c : cases) {
        const int at = int(names.indexOf(QString::fromUtf8(c.name)));
        ASSERT_GE(at, 0) << c.name;
        view->list()->setCurrentRow(at);
        QWidget *row = view->list()->itemWidget(view->list()->item(at));
        ASSERT_NE(row, nullptr) << c.name;
        const auto *count = row->findChild<QLabel *>(QStringLiteral("castRowCount"));
        EXPECT_EQ(count ? count->text() : QString(), c.count) << c.name;
        EXPECT_EQ(row->findChild<ElidedLabel *>(QStringLiteral("castRowDetail"))->fullText(), c.detail) << c.name;
        EXPECT_EQ(view->headerScenes()->text(), c.scenes) << c.name;
    }
    QString report;
    for (const QString &line : CastExporter::markdown(reportCastRows(window->derived(), window->document()->value()),
                                                      TitlePageInfo{}, CastingBreakdownVariant::production)
                                   .split(u'\n')) {
        if (line.contains(u"Scenes"))
            report += line + u';';
    }
    EXPECT_TRUE(report.contains(QStringLiteral("Scenes**: 0"))) << report.toStdString();
}

// In a script whose speakers stand in no scene (a play without scene headings, a voice over
// above the first heading) every such speaker read "taken out of every scene", which nothing and
// no one had done.
TEST_F(CastTabTest, ASpeakerInNoSceneIsNotSaidToBeTakenOut)
{
    struct Case
    {
        const char *name;
        QString count;   ///< beside the name; empty: none shown
        QString detail;
    };
    const Case cases[] = {
        {"NARRATOR", QString(), QStringLiteral("Unassigned \u00b7 in no scene")},
        {"ANNA", QStringLiteral("1"), QStringLiteral("Unassigned")},
    };
    DocumentWindow *window = openWindow(
        QStringLiteral("NARRATOR (V.O.)\nLong ago.\n\nNARRATOR\nFar away.\n\nINT. HALL - DAY\n\nANNA\nHello.\n"));
    CastView *view = castTab(window)->view();
    const QStringList names = listed(view);
    for (const Case &c : cases) {
        const int at = int(names.indexOf(QString::fromUtf8(c.name)));
        ASSERT_GE(at, 0) << c.name << " in " << names.join(u',').toStdString();
        view->list()->setCurrentRow(at);
        WAIT_FOR_TRUE(view->list()->itemWidget(view->list()->item(at)) != nullptr, 10000);
        QWidget *row = view->list()->itemWidget(view->list()->item(at));
        const auto *count = row->findChild<QLabel *>(QStringLiteral("castRowCount"));
        EXPECT_EQ(count ? count->text() : QString(), c.count) << c.name;
        EXPECT_EQ(row->findChild<ElidedLabel *>(QStringLiteral("castRowDetail"))->fullText(), c.detail) << c.name;
    }
}

TEST_F(CastTabTest, EmptyDocumentShowsNoSelectionAndThePlaceholder)
{
    DocumentWindow *window = openWindow(QString());
    CastView *view = castTab(window)->view();
    EXPECT_EQ(view->list()->count(), 0);
    EXPECT_EQ(view->headerName()->text(), QStringLiteral("No character selected"));
    EXPECT_TRUE(view->placeholder()->isVisible());
}

TEST_F(CastTabTest, TypingInAFieldStoresAWholeProfileAsOneUndoableChange)
{
    DocumentWindow *window = openWindow(script);
    CastView *view = castTab(window)->view();
    Document *document = window->document();
    QLineEdit *performer = view->form()->performerField;
    performer->setFocus();
    QTest::keyClicks(performer, QStringLiteral("Rita Moss"));
    QTest::keyClick(performer, Qt::Key_Return);

    ASSERT_TRUE(document->value().castProfiles.contains(QStringLiteral("ANNA")));
    EXPECT_EQ(document->value().castProfiles.value(QStringLiteral("ANNA")).performer, QStringLiteral("Rita Moss"));
    EXPECT_EQ(document->undoStack()->count(), 1) << "the whole burst of typing is one step";

    view->form()->tierPicker->activated(0);   // Lead
    EXPECT_EQ(document->value().castProfiles.value(QStringLiteral("ANNA")).tier, CastingTier::lead);

    document->undoStack()->undo();
    EXPECT_EQ(document->value().castProfiles.value(QStringLiteral("ANNA")).tier, CastingTier::unassigned);
    EXPECT_EQ(view->form()->tierPicker->currentText(), QStringLiteral("Unassigned"));
    document->undoStack()->undo();
    EXPECT_FALSE(document->value().castProfiles.contains(QStringLiteral("ANNA")));
    EXPECT_TRUE(performer->text().isEmpty()) << "the form follows the undo";
}

// On a long script the suggestion is worked out away from the window. It fills in the form of the
// character it was read for once it lands, and only that one's: the writer may have moved on.
TEST_F(CastTabTest, AGenderSuggestionWorkedOutElsewhereFillsOnlyItsCharactersForm)
{
    const QString titled = QStringLiteral("INT. HALL - DAY\n\nMrs. Anna waits. Mr. Bob waves.\n\nANNA\nHello.\n\nBOB\nHi.\n");
    DocumentWindow *window = openWindow(titled);
    CastView *view = castTab(window)->view();
    CastProfileForm *form = view->form();
    QSignalSpy landed(view->genderSuggestions(), &GenderSuggestions::landed);
    const auto annas = QStringLiteral("Suggested: Female \u2014 \u201cMrs. Anna\u201d in the script");
    const auto bobs = QStringLiteral("Suggested: Male \u2014 \u201cMr. Bob\u201d in the script");
    EXPECT_EQ(form->genderSuggestionLabel->text(), annas);
    const auto rewrite = [&](const QString &text) {
        const auto before = view->inputs().parse;
        TolvexDocument value = window->document()->value();
        value.text = text;
        window->document()->setValue(value);
        WAIT_FOR_TRUE(view->inputs().parse != before, 10000);
    };
    view->genderSuggestions()->setPoolScriptChars(0);
    rewrite(titled + QStringLiteral("\nANNA\nAgain.\n"));
    // The character shown has hers read again from the script as it is now, and only hers.
    WAIT_FOR_EQ(landed.count(), 1, 10000);
    EXPECT_EQ(landed.at(0).at(0).toString(), QStringLiteral("ANNA"));
    EXPECT_EQ(form->genderSuggestionLabel->text(), annas);

    {
        testing::HeldPool held;
        view->list()->setCurrentRow(1);
        ASSERT_EQ(form->name(), QStringLiteral("BOB"));
        EXPECT_TRUE(form->genderSuggestionRow->isHidden());
        // Back to Anna before Bob's lands: hers is read at once.
        view->genderSuggestions()->setPoolScriptChars(GenderSuggestions::defaultPoolScriptChars);
        view->list()->setCurrentRow(0);
        ASSERT_EQ(form->name(), QStringLiteral("ANNA"));
        EXPECT_EQ(form->genderSuggestionLabel->text(), annas);
    }
    WAIT_FOR_EQ(landed.count(), 2, 10000);
    EXPECT_EQ(form->genderSuggestionLabel->text(), annas) << "Bob's suggestion filled Anna's form";
    view->list()->setCurrentRow(1);
    EXPECT_FALSE(form->genderSuggestionRow->isHidden()) << "what landed is kept for Bob";
    EXPECT_EQ(form->genderSuggestionLabel->text(), bobs);

    // Waited for on the character shown, it fills in when it lands.
    view->genderSuggestions()->setPoolScriptChars(0);
    rewrite(titled);
    WAIT_FOR_EQ(landed.count(), 3, 10000);   // Bob's, read again for the form showing him
    view->list()->setCurrentRow(0);
    WAIT_FOR_TRUE(!form->genderSuggestionRow->isHidden(), 10000);
    EXPECT_EQ(form->genderSuggestionLabel->text(), annas);
    WAIT_FOR_EQ(landed.count(), 4, 10000);
}

// Anna's form went on suggesting "Female — “Mrs. Anna” in the script" after the script was
// changed to say "Mr. Anna", and a character whose every line was cut kept the suggestion read
// from them: Apply set a gender the script no longer gives.
TEST_F(CastTabTest, AScriptReadAgainGivesTheCharacterShownTheSuggestionItNowHolds)
{
    const auto scene = [](const QString &action) {
        return QStringLiteral("INT. HALL - DAY\n\n") + action + QStringLiteral("\n\nANNA\nHello.\n\nBOB\nHi.\n");
    };
    DocumentWindow *window = openWindow(scene(QStringLiteral("Mrs. Anna waits.")));
    CastView *view = castTab(window)->view();
    CastProfileForm *form = view->form();
    ASSERT_EQ(form->name(), QStringLiteral("ANNA"));
    const auto suggested = [](const char *gender, const char *quoted) {
        return QStringLiteral("Suggested: %1 \u2014 \u201c%2\u201d in the script").arg(QLatin1String(gender), QLatin1String(quoted));
    };
    ASSERT_EQ(form->genderSuggestionLabel->text(), suggested("Female", "Mrs. Anna"));
    const auto rewrite = [&](const QString &text) {
        const auto before = view->inputs().parse;
        TolvexDocument value = window->document()->value();
        value.text = text;
        window->document()->setValue(value);
        WAIT_FOR_TRUE(view->inputs().parse != before, 10000);
    };

    struct Step
    {
        const char *what;
        qsizetype poolScriptChars;   ///< 0 takes a long script's way, on the pool
        QString action;
        QString shown;               ///< empty: no suggestion shows
    };
    const Step steps[] = {
        {"a short script, read at once", GenderSuggestions::defaultPoolScriptChars, QStringLiteral("Mr. Anna waits."),
         suggested("Male", "Mr. Anna")},
        {"a long script, read on the pool", 0, QStringLiteral("Mrs. Anna waits."), suggested("Female", "Mrs. Anna")},
        {"nothing in the script tells any more", GenderSuggestions::defaultPoolScriptChars,
         QStringLiteral("Someone waits."), QString()},
    };
    for (const Step &step : steps) {
        view->genderSuggestions()->setPoolScriptChars(step.poolScriptChars);
        rewrite(scene(step.action));
        if (step.shown.isEmpty()) {
            WAIT_FOR_TRUE(form->genderSuggestionRow->isHidden(), 10000);
        } else {
            WAIT_FOR_TRUE(!form->genderSuggestionRow->isHidden()
                              && form->genderSuggestionLabel->text() == step.shown, 10000);
        }
        EXPECT_EQ(form->name(), QStringLiteral("ANNA")) << step.what;
    }
}

TEST_F(CastTabTest, OrphanProfilesAreListedSortedAndRemovable)
{
    CastProfile described;
    described.characterDescription = QStringLiteral("Gone now");
    CastProfile lead = withTier(CastingTier::lead);
    const CastProfiles stored{{QStringLiteral("zoe"), described},
                              {QStringLiteral("MARK"), lead},
                              {QStringLiteral("EMPTY"), CastProfile{}},
                              // A case-only difference is another name.
                              {QStringLiteral("Anna"), described}};
    DocumentWindow *window = openWindow(script, stored);
    CastTab *tab = castTab(window);
    EXPECT_EQ(listed(tab->view()),
              (QStringList{"ANNA", "BOB", "No longer in script (3)", "Anna", "MARK", "zoe"}));

    tab->viewModel()->setSelectedCharacter(QStringLiteral("MARK"));
    EXPECT_EQ(tab->view()->headerName()->text(), QStringLiteral("MARK"));
    emit tab->view()->profileRemoved(QStringLiteral("MARK"));
    EXPECT_FALSE(window->document()->value().castProfiles.contains(QStringLiteral("MARK")));
    EXPECT_EQ(tab->viewModel()->selectedCharacter(), std::nullopt);
    EXPECT_EQ(tab->view()->headerName()->text(), QStringLiteral("ANNA"));
}

TEST_F(CastTabTest, ExportMenuOffersOnlyWhatTheWindowCarriesOut)
{
    DocumentWindow *window = openWindow(script);
    CastView *view = castTab(window)->view();
    QMenu *menu = view->exportButton()->menu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    for (QAction *action : menu->actions())
        EXPECT_EQ(action->isEnabled(), window->carriesOut(action->data().toString())) << action->text().toStdString();
}


// One long name used to widen every row of the list, pushing the cue counts out of sight behind
// a scroll bar.
TEST_F(CastTabTest, LongNameEndsInAnEllipsisAndEveryCountStaysInView)
{
    const QString longName = QStringLiteral("DR. MAXIMILIAN ALEXANDER VON HOHENSTEIN-SIGMARINGEN THE THIRD");
    DocumentWindow *window = openWindow(script + QStringLiteral("\n") + longName + QStringLiteral("\nGood evening.\n"));
    CastView *view = castTab(window)->view();
    QListWidget *list = view->list();
    QApplication::processEvents();
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    int counts = 0;
    for (int i = 0; i < list->count(); ++i) {
        QWidget *row = list->itemWidget(list->item(i));
        ASSERT_NE(row, nullptr);
        auto *count = row->findChild<QLabel *>(QStringLiteral("castRowCount"));
        ASSERT_NE(count, nullptr);
        ++counts;
        const QRect shown(count->mapTo(list->viewport(), QPoint()), count->size());
        EXPECT_TRUE(list->viewport()->rect().contains(shown)) << count->text().toStdString();
        auto *name = row->findChild<ElidedLabel *>(QStringLiteral("castRowName"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->toolTip(), name->fullText());
        if (name->fullText() == longName) {
            EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
        }
    }
    EXPECT_EQ(counts, 3);
}

// The alias mark was the emoji U+1F517, drawn as a missing-glyph box where the font lacks it,
// and the orphan mark a text sign in the text colour; both are icons in the theme's colours.
TEST_F(CastTabTest, AliasAndOrphanMarksAreIconsInTheThemesColours)
{
    CastProfile alias;
    alias.aliasOf = QStringLiteral("ANNA");
    DocumentWindow *window =
        openWindow(script, {{QStringLiteral("BOB"), alias}, {QStringLiteral("ZOE"), withTier(CastingTier::lead)}});
    CastView *view = castTab(window)->view();
    for (QLabel *label : view->list()->findChildren<QLabel *>()) {
        EXPECT_FALSE(label->text().contains(QString::fromUcs4(U"\U0001F517")));
        EXPECT_FALSE(label->text().contains(QChar(0x26A0)));
    }
    const QList<CastMark *> marks = view->list()->findChildren<CastMark *>();
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[0]->kind(), CastMarkKind::alias);
    EXPECT_EQ(marks[1]->kind(), CastMarkKind::orphan);

    for (const QColor &dimmed : {QColor(0x8a, 0x84, 0x7a), QColor(0xb8, 0xb0, 0xa4)}) {
        QPalette palette = view->list()->palette();
        palette.setColor(QPalette::PlaceholderText, dimmed);
        view->list()->setPalette(palette);
        EXPECT_EQ(marks[0]->colour(), dimmed);
        for (CastMark *mark : marks) {
            QImage drawn(mark->size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            mark->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
            drawn = drawn.convertToFormat(QImage::Format_ARGB32);
            const QColor expected = mark->colour();
            int inked = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const QColor pixel = drawn.pixelColor(x, y);
                    if (pixel.alpha() < 128)
                        continue;   // the faint edges of the strokes
                    ++inked;
                    EXPECT_LE(std::abs(pixel.red() - expected.red()) + std::abs(pixel.green() - expected.green())
                                  + std::abs(pixel.blue() - expected.blue()),
                              6);
                }
            }
            EXPECT_GT(inked, 3) << "mark " << int(mark->kind());
        }
    }
}

// On a selected row the alias mark and the "alias of" line kept their quiet grey, faint against
// the highlight; they take the highlighted-text colour while the row is selected.
TEST_F(CastTabTest, ASelectedRowDrawsItsMarkAndDetailInTheHighlightedTextColour)
{
    CastProfile alias;
    alias.aliasOf = QStringLiteral("ANNA");
    DocumentWindow *window = openWindow(script, {{QStringLiteral("BOB"), alias}});
    CastView *view = castTab(window)->view();
    QListWidget *list = view->list();
    const auto rowOf = [list](const QString &name) -> QWidget * {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(CastView::nameRole).toString() == name)
                return list->itemWidget(list->item(i));
        }
        return nullptr;
    };
    const auto roleOf = [](QWidget *row, const char *name) {
        return row->findChild<QLabel *>(QString::fromLatin1(name))->foregroundRole();
    };
    for (const QString &picked : {QStringLiteral("BOB"), QStringLiteral("ANNA")}) {
        SCOPED_TRACE(picked.toStdString());
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(CastView::nameRole).toString() == picked)
                list->setCurrentItem(list->item(i));
        }
        QApplication::processEvents();
        QWidget *bob = rowOf(QStringLiteral("BOB"));
        QWidget *anna = rowOf(QStringLiteral("ANNA"));
        ASSERT_TRUE(bob && anna);
        QWidget *selected = picked == QStringLiteral("BOB") ? bob : anna;
        QWidget *resting = selected == bob ? anna : bob;
        EXPECT_EQ(roleOf(selected, "castRowDetail"), QPalette::HighlightedText);
        EXPECT_EQ(roleOf(selected, "castRowName"), QPalette::HighlightedText);
        EXPECT_EQ(roleOf(resting, "castRowDetail"), QPalette::PlaceholderText);
        EXPECT_EQ(roleOf(resting, "castRowCount"), QPalette::PlaceholderText);
        auto *mark = bob->findChild<CastMark *>();
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->colour(), list->palette().color(selected == bob ? QPalette::HighlightedText
                                                                        : QPalette::PlaceholderText));
    }
}

/// What a row of the cast list shows, read from the list as drawn.
struct ShownRow
{
    QString name;   ///< the section's title for the header of profiles no longer in the script
    QString count;
    QString detail;
    std::optional<CastMarkKind> mark;
    bool orphan = false;
    bool current = false;
    friend bool operator==(const ShownRow &, const ShownRow &) = default;
    friend std::ostream &operator<<(std::ostream &out, const ShownRow &row)
    {
        return out << row.name.toStdString() << " [" << row.count.toStdString() << "] " << row.detail.toStdString()
                   << (row.mark ? (*row.mark == CastMarkKind::alias ? " alias" : " orphan") : "")
                   << (row.current ? " current" : "");
    }
};

std::vector<ShownRow> shownRows(const QListWidget *list)
{
    std::vector<ShownRow> rows;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        ShownRow row;
        row.current = item == list->currentItem() && item->isSelected();
        QWidget *widget = list->itemWidget(item);
        if (!item->data(CastView::nameRole).isValid()) {
            row.name = item->text();
        } else if (!widget) {
            row.name = QStringLiteral("(not drawn) ") + item->data(CastView::nameRole).toString();
        } else {
            row.name = widget->findChild<ElidedLabel *>(QStringLiteral("castRowName"))->fullText();
            if (const auto *count = widget->findChild<QLabel *>(QStringLiteral("castRowCount")))
                row.count = count->text();
            row.detail = widget->findChild<ElidedLabel *>(QStringLiteral("castRowDetail"))->fullText();
            if (const auto *mark = widget->findChild<CastMark *>())
                row.mark = mark->kind();
            row.orphan = item->data(CastView::orphanRole).toBool();
            EXPECT_EQ(item->data(CastView::nameRole).toString(), row.name);
        }
        rows.push_back(row);
    }
    return rows;
}

/// Each listed name's row widget, to tell a kept row from one built again.
QHash<QString, QPointer<QWidget>> rowWidgets(const QListWidget *list)
{
    QHash<QString, QPointer<QWidget>> widgets;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (item->data(CastView::nameRole).isValid())
            widgets.insert(item->data(CastView::nameRole).toString(), list->itemWidget(item));
    }
    return widgets;
}

/// The rows a view shows when it is given `inputs` and the choices of `model` from nothing.
std::vector<ShownRow> rowsBuiltAfresh(const CastViewInputs &inputs, const CastViewModel &model)
{
    CastViewModel same;
    same.setFilter(model.filter());
    same.setTierFilter(model.tierFilter());
    same.setSelectedCharacter(model.selectedCharacter());
    CastView fresh(&same, nullptr, nullptr, {}, {});
    fresh.setInputs(inputs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fresh.rowsPending(); }, 10000));
    return shownRows(fresh.list());
}

/// A cast described in short: each speaker with its cues and the number of scenes it is in.
struct Speaker
{
    QString name;
    int cues = 1;
    int scenes = 1;
};

CastViewInputs castInputs(const std::vector<Speaker> &speakers, const CastProfiles &profiles = {})
{
    CastViewInputs inputs;
    for (const Speaker &speaker : speakers) {
        inputs.characters.emplace_back(speaker.name, speaker.cues);
        if (speaker.scenes > 0)
            inputs.characterSceneIndex.insert(speaker.name, scenes(speaker.scenes));
    }
    inputs.storedProfiles = profiles;
    return inputs;
}

// A refresh built every row of the list again, even when nothing in it had changed: a visit to
// the tab on a long script held the window for the whole list. A row is built again only when
// what it shows changes, and the list reads the same as one built from nothing after each step.
TEST_F(CastTabTest, ARefreshRebuildsOnlyTheRowsThatChangeAndListsWhatAFreshListWould)
{
    CastProfile aliasOfAnna;
    aliasOfAnna.aliasOf = QStringLiteral("ANNA");
    struct Step
    {
        const char *what;
        std::vector<Speaker> speakers;
        CastProfiles profiles;
        QString filter;
        std::optional<CastingTier> tier;
        std::optional<QString> selected;
        QStringList changed;   ///< every other row keeps its widget
    };
    const std::vector<Speaker> start{{"ANNA", 9, 5}, {"BOB", 4, 3}, {"CARL", 3, 2}, {"EVE", 2, 2}, {"FRED", 1, 1}};
    const std::vector<Step> steps{
        {"nothing changes", start, {}, {}, {}, {}, {}},
        {"a row chosen", start, {}, {}, {}, QStringLiteral("CARL"), {}},
        {"a speaker renamed", {{"ANNA", 9, 5}, {"ROBERT", 4, 3}, {"CARL", 3, 2}, {"EVE", 2, 2}, {"FRED", 1, 1}},
         {}, {}, {}, QStringLiteral("CARL"), {"ROBERT"}},
        {"two speakers merged into one", {{"ANNA", 12, 6}, {"ROBERT", 4, 3}, {"EVE", 2, 2}, {"FRED", 1, 1}},
         {}, {}, {}, QStringLiteral("CARL"), {"ANNA"}},
        {"a new speaker", {{"ANNA", 12, 6}, {"ROBERT", 4, 3}, {"DORA", 3, 3}, {"EVE", 2, 2}, {"FRED", 1, 1}},
         {}, {}, {}, QStringLiteral("FRED"), {"DORA"}},
        {"a tier moves a row to the top",
         {{"ANNA", 12, 6}, {"ROBERT", 4, 3}, {"DORA", 3, 3}, {"EVE", 2, 2}, {"FRED", 1, 1}},
         {{QStringLiteral("EVE"), withTier(CastingTier::lead)}}, {}, {}, QStringLiteral("FRED"), {"EVE"}},
        {"an alias", {{"ANNA", 12, 6}, {"ROBERT", 4, 3}, {"DORA", 3, 3}, {"EVE", 2, 2}, {"FRED", 1, 1}},
         {{QStringLiteral("EVE"), withTier(CastingTier::lead)}, {QStringLiteral("ROBERT"), aliasOfAnna}}, {}, {},
         QStringLiteral("FRED"), {"ROBERT"}},
        {"a speaker leaves its profile behind", {{"ANNA", 12, 6}, {"ROBERT", 4, 3}, {"DORA", 3, 3}, {"FRED", 1, 1}},
         {{QStringLiteral("EVE"), withTier(CastingTier::lead)}, {QStringLiteral("ROBERT"), aliasOfAnna}}, {}, {},
         QStringLiteral("EVE"), {"EVE"}},
        {"the filter", {{"ANNA", 12, 6}, {"ROBERT", 4, 3}, {"DORA", 3, 3}, {"FRED", 1, 1}},
         {{QStringLiteral("EVE"), withTier(CastingTier::lead)}, {QStringLiteral("ROBERT"), aliasOfAnna}},
         QStringLiteral("r"), {}, QStringLiteral("EVE"), {}},
        {"the filter cleared", {{"ANNA", 12, 6}, {"ROBERT", 4, 3}, {"DORA", 3, 3}, {"FRED", 1, 1}},
         {{QStringLiteral("EVE"), withTier(CastingTier::lead)}, {QStringLiteral("ROBERT"), aliasOfAnna}}, {}, {},
         QStringLiteral("EVE"), {"ANNA"}},
        {"the tier filter", {{"ANNA", 12, 6}, {"ROBERT", 4, 3}, {"DORA", 3, 3}, {"FRED", 1, 1}},
         {{QStringLiteral("EVE"), withTier(CastingTier::lead)}, {QStringLiteral("ROBERT"), aliasOfAnna}}, {},
         CastingTier::unassigned, QStringLiteral("DORA"), {}},
        {"the speaker back in the script", {{"ANNA", 12, 6}, {"ROBERT", 4, 3}, {"DORA", 3, 3}, {"EVE", 2, 2}, {"FRED", 1, 1}},
         {{QStringLiteral("EVE"), withTier(CastingTier::lead)}, {QStringLiteral("ROBERT"), aliasOfAnna}}, {}, {},
         QStringLiteral("DORA"), {"ANNA", "EVE"}},
    };

    CastViewModel model;
    CastView view(&model, nullptr, nullptr, {}, {});
    view.resize(800, 600);
    view.show();
    view.setInputs(castInputs(start));
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        QApplication::processEvents();
        const QHash<QString, QPointer<QWidget>> before = rowWidgets(view.list());
        model.setFilter(step.filter);
        model.setTierFilter(step.tier);
        model.setSelectedCharacter(step.selected);
        view.setInputs(castInputs(step.speakers, step.profiles));
        WAIT_FOR_TRUE(!view.rowsPending(), 10000);
        EXPECT_EQ(shownRows(view.list()), rowsBuiltAfresh(view.inputs(), model));
        const QHash<QString, QPointer<QWidget>> after = rowWidgets(view.list());
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.contains(it.key()) && !step.changed.contains(it.key()))
                EXPECT_EQ(it.value(), before.value(it.key())) << it.key().toStdString() << " was built again";
        }
    }
}

// Random edits to a cast of forty, the list kept between them, read the same as a list built
// from nothing: rows put in, taken out and moved land in their places.
TEST_F(CastTabTest, AListKeptThroughRandomEditsReadsAsOneBuiltAfresh)
{
    QRandomGenerator random(20261216);
    std::vector<Speaker> speakers;
    for (int n = 0; n < 40; ++n)
        speakers.push_back({QStringLiteral("SPEAKER %1").arg(n), 1 + int(random.bounded(20)), int(random.bounded(6))});
    CastProfiles profiles;
    CastViewModel model;
    CastView view(&model, nullptr, nullptr, {}, {});
    view.resize(800, 600);
    view.show();
    int next = 40;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        for (int edit = int(random.bounded(4)); edit >= 0; --edit) {
            const int at = int(random.bounded(int(speakers.size())));
            switch (random.bounded(7)) {
            case 0:   // a new speaker
                speakers.insert(speakers.begin() + at, {QStringLiteral("SPEAKER %1").arg(next++), 1 + int(random.bounded(20)), 1 + int(random.bounded(6))});
                break;
            case 1:   // a speaker gone from the script
                if (speakers.size() > 2)
                    speakers.erase(speakers.begin() + at);
                break;
            case 2:   // more lines in more scenes
                speakers[size_t(at)].cues += 1 + int(random.bounded(5));
                speakers[size_t(at)].scenes = int(random.bounded(8));
                break;
            case 3:   // a tier
                profiles.insert(speakers[size_t(at)].name,
                                withTier(allCastingTiers()[random.bounded(int(allCastingTiers().size()))]));
                break;
            case 4:   // a profile dropped
                if (!profiles.isEmpty())
                    profiles.remove(profiles.keys().at(random.bounded(int(profiles.size()))));
                break;
            case 5:   // the filter
                model.setFilter(random.bounded(3) == 0 ? QStringLiteral("%1").arg(random.bounded(10)) : QString());
                break;
            default:   // a choice
                model.setSelectedCharacter(speakers[size_t(at)].name);
                break;
            }
        }
        view.setInputs(castInputs(speakers, profiles));
        WAIT_FOR_TRUE(!view.rowsPending(), 10000);
        ASSERT_EQ(shownRows(view.list()), rowsBuiltAfresh(view.inputs(), model));
    }
}

/// A script of `count` speakers, one cue each in a scene of their own.
QString scriptOfSpeakers(int count)
{
    QString text;
    for (int n = 0; n < count; ++n)
        text += QStringLiteral("INT. ROOM %1 - DAY\n\nSPEAKER %1\nHello.\n\n").arg(n);
    return text;
}

// A visit built the list again from its top: the list jumped back to the chosen row from
// wherever it had been scrolled, and every row was drawn again. Visits, a rebuild of the
// script's data and an edit of a profile leave the rows, the choice, the scroll and the focus.
TEST_F(CastTabTest, AVisitOrARefreshThatChangesNoRowKeepsTheRowsTheChoiceTheScrollAndTheFocus)
{
    DocumentWindow *window = openWindow(scriptOfSpeakers(80));
    CastTab *tab = castTab(window);
    CastView *view = tab->view();
    QListWidget *list = view->list();
    WAIT_FOR_TRUE(!view->rowsPending(), 10000);
    ASSERT_EQ(list->count(), 80);
    list->setCurrentRow(5);
    ASSERT_EQ(tab->viewModel()->selectedCharacter(), QStringLiteral("SPEAKER 5"));
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    const int scrolled = list->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    list->setFocus();
    const QHash<QString, QPointer<QWidget>> rows = rowWidgets(list);

    const auto unchanged = [&](const char *after) {
        SCOPED_TRACE(after);
        WAIT_FOR_TRUE(!view->rowsPending(), 10000);
        EXPECT_EQ(rowWidgets(list), rows);
        EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(list->currentItem()->data(CastView::nameRole).toString(), QStringLiteral("SPEAKER 5"));
        EXPECT_TRUE(list->currentItem()->isSelected());
        EXPECT_EQ(view->headerName()->text(), QStringLiteral("SPEAKER 5"));
    };
    for (int visit = 0; visit < 2; ++visit) {
        window->setActiveTab(AppTab::write);
        window->setActiveTab(AppTab::cast);
        unchanged("a visit");
    }
    list->setFocus();
    TolvexDocument value = window->document()->value();
    value.text += QStringLiteral("INT. ROOM 5 - NIGHT\n\nThe lights go out.\n");
    window->document()->setValue(value, QStringLiteral("Typing"));
    ASSERT_TRUE(testing::waitUntilSettled(window));
    unchanged("a rebuild of the script's data");
    EXPECT_EQ(window->focusWidget(), list);
    CastProfile performer;
    performer.performer = QStringLiteral("Jo Bloggs");
    emit view->form()->profileEdited(QStringLiteral("SPEAKER 5"), performer);
    ASSERT_EQ(window->document()->value().castProfiles.value(QStringLiteral("SPEAKER 5")).performer,
              QStringLiteral("Jo Bloggs"));
    unchanged("an edit of a profile");
    EXPECT_EQ(window->focusWidget(), list);
    window->handleCommand(QString::fromLatin1(StandardCommands::undo));
    unchanged("an Undo of it");
}

// A list of thousands of speakers held the window while every row was built. The rows in sight
// are drawn at once and the rest over the turns after, each drawn as it should read.
TEST_F(CastTabTest, ALongCastIsDrawnInSightFirstAndTheRestOverLaterTurns)
{
    DocumentWindow *window = openWindow(QString());
    window->setActiveTab(AppTab::write);
    TolvexDocument value = window->document()->value();
    value.text = scriptOfSpeakers(3000);
    window->document()->setValue(value);
    ASSERT_TRUE(testing::waitUntilSettled(window));
    window->setActiveTab(AppTab::cast);
    CastView *view = castTab(window)->view();
    QListWidget *list = view->list();
    ASSERT_EQ(list->count(), 3000);
    EXPECT_TRUE(view->rowsPending()) << "every row was built in one turn";
    const QRect sight = list->viewport()->rect();
    int inSight = 0;
    for (int i = 0; i < list->count(); ++i) {
        if (!list->visualItemRect(list->item(i)).intersects(sight))
            continue;
        ++inSight;
        EXPECT_NE(list->itemWidget(list->item(i)), nullptr) << "row " << i << " is in sight but not drawn";
    }
    EXPECT_GT(inSight, 5);
    WAIT_FOR_TRUE(!view->rowsPending(), 30000);
    EXPECT_EQ(shownRows(list), rowsBuiltAfresh(view->inputs(), *castTab(window)->viewModel()));
}

// Rows kept from one visit to the next still take the colours of a theme chosen meanwhile: the
// names and the alias mark are drawn in the new theme's colours, not the ones they were built in.
TEST_F(CastTabTest, RowsKeptThroughAThemeChangeTakeTheNewThemesColours)
{
    struct SystemThemeAfter
    {
        ~SystemThemeAfter() { ThemeManager::instance().setTheme(AppTheme::system); }
    } systemAfter;
    ThemeManager::instance().setTheme(AppTheme::warm);
    CastProfile alias;
    alias.aliasOf = QStringLiteral("ANNA");
    DocumentWindow *window = openWindow(script, {{QStringLiteral("BOB"), alias}});
    ThemeManager::instance().follow(window);
    CastView *view = castTab(window)->view();
    QListWidget *list = view->list();
    WAIT_FOR_TRUE(!view->rowsPending(), 10000);
    const QHash<QString, QPointer<QWidget>> rows = rowWidgets(list);
    for (AppTheme theme : {AppTheme::warmDark, AppTheme::warm}) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        window->setActiveTab(AppTab::write);
        ThemeManager::instance().setTheme(theme);
        window->setActiveTab(AppTab::cast);
        QApplication::processEvents();
        EXPECT_EQ(rowWidgets(list), rows);
        const QPalette themed = themedPalette(theme, ThemeManager::instance().systemPalette());
        ASSERT_EQ(list->palette().color(QPalette::WindowText), themed.color(QPalette::WindowText));
        int marks = 0;
        for (int i = 0; i < list->count(); ++i) {
            QWidget *row = list->itemWidget(list->item(i));
            ASSERT_NE(row, nullptr);
            const bool selected = list->item(i)->isSelected();
            for (const char *name : {"castRowName", "castRowDetail"}) {
                auto *label = row->findChild<QLabel *>(QString::fromLatin1(name));
                ASSERT_NE(label, nullptr);
                const QPalette::ColorRole role =
                    selected ? QPalette::HighlightedText
                             : (QByteArray(name) == "castRowName" ? QPalette::WindowText : QPalette::PlaceholderText);
                EXPECT_EQ(label->palette().color(label->foregroundRole()), list->palette().color(role)) << name;
            }
            if (auto *mark = row->findChild<CastMark *>()) {
                ++marks;
                EXPECT_EQ(mark->colour(),
                          list->palette().color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
            }
        }
        EXPECT_EQ(marks, 1);
    }
}

} // namespace
} // namespace tolvex
