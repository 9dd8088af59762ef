/*
 * Drives the character form, the voice row inside it and the helpers that word their labels and
 * build the model's brief. Data goes in through setInputs and comes out as signals, which the
 * tests collect in vectors; a choice counts as stored only when a test puts it into the next
 * inputs. Speech and the language model are replaced by a recorder and by canned answers, so no
 * sound or real model is needed. Answers from the model arrive later and are waited for, while the
 * other results are checked straight after the call.
 */
#include "app/cast/cast_profile_form.h"
#include "app/cast/character_reads.h"
#include "app/cast/voice_row.h"
#include "app/kit/form_kit.h"
#include "app/voices/audition_player.h"
#include "app/voices/voice_choices.h"
#include "app/voices/voice_picker.h"
#include "core/fountain_parser.h"
#include "speech/system_speech_synthesizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// The order matters: both American voices stand before the British one, so a list for en-GB has to
// be reordered to pass. The French voice is there to be left out of English lists.
const std::vector<SystemVoice> installed{
    {QStringLiteral("gmw/en-US"), QStringLiteral("English (America)"), QStringLiteral("en-US"), 1, SystemVoice::male},
    {QStringLiteral("gmw/en-US+f3"), QStringLiteral("English (America) female"), QStringLiteral("en-US"), 1,
     SystemVoice::female},
    {QStringLiteral("gmw/en-GB"), QStringLiteral("English (Great Britain)"), QStringLiteral("en-GB"), 1, SystemVoice::male},
    {QStringLiteral("roa/fr"), QStringLiteral("French"), QStringLiteral("fr-FR"), 1, SystemVoice::male},
};

TEST(VoiceChoicesTest, SystemVoicesOfTheLanguageWithTheExactRegionFirst)
{
    // For en-GB the third installed voice moves to the front, the two en-US voices follow in their
    // installed order, and fr-FR is dropped because its language differs.
    std::vector<QString> labels;
    for (const auto &option : VoiceChoices::systemVoiceOptions(installed, QStringLiteral("en-GB")))
        labels.push_back(option.label);
    EXPECT_EQ(labels, (std::vector<QString>{QStringLiteral("English (Great Britain) (Default) \u2014 en-GB"),
                                             QStringLiteral("English (America) (Default) \u2014 en-US"),
                                             QStringLiteral("English (America) female (Default) \u2014 en-US")}));
    // A quality with no word of its own falls back to its number, whereas the quality 1 of the
    // voices above reads "Default".
    EXPECT_EQ(VoiceChoices::qualityWord(7), QStringLiteral("Quality 7"));
}

TEST(VoiceChoicesTest, AutoLabelHelpAndAuditionLine)
{
    // Auto names the resolved voice only while the profile has no preferred one. With the same
    // male gender and the same "Heart" passed in, storing a preferred voice below turns the label
    // into the general wording.
    CastProfile profile;
    profile.gender = GenderOption::male;
    EXPECT_EQ(VoiceChoices::autoVoiceLabel(profile, QStringLiteral("Heart")), QStringLiteral("Auto \u2014 Male voice (Heart)"));
    EXPECT_TRUE(VoiceChoices::voiceHelpText(GenderOption::male)
                    .startsWith(QStringLiteral("Gender is Male, so Auto prefers a distinct male voice for this role (when one's available).")));
    profile.preferredVoice = Voice{QStringLiteral("kokoro"), QStringLiteral("af_heart")};
    EXPECT_EQ(VoiceChoices::autoVoiceLabel(profile, QStringLiteral("Heart")), QStringLiteral("Auto (system picks a distinct voice)"));
    // System voices are looked up by identifier in the installed list, and one that is not there
    // gets a neutral phrase instead of its raw identifier. The kokoro voice is named although the
    // list does not hold it, so its name does not depend on what is installed.
    EXPECT_EQ(VoiceChoices::voiceName({QStringLiteral("apple"), QStringLiteral("gone")}, installed), QStringLiteral("this voice"));
    EXPECT_EQ(VoiceChoices::voiceName({QStringLiteral("apple"), QStringLiteral("roa/fr")}, installed), QStringLiteral("French"));
    EXPECT_EQ(VoiceChoices::voiceName({QStringLiteral("kokoro"), QStringLiteral("af_heart")}, installed), QStringLiteral("Heart"));
    EXPECT_EQ(VoiceChoices::auditionLine(QStringLiteral("Heart"), QStringLiteral("Mary")),
              QStringLiteral("Hello, my name is Heart and I'll be reading for Mary."));
}

/// Records what would be spoken.
class RecordingQueue : public QueuedSpeechSynthesizer
{
public:
    // The list belongs to the test and must outlive the queue. Keeping the record outside means it
    // can still be read after the player has dropped the queue that wrote it.
    explicit RecordingQueue(QList<Utterance> *spoken) : m_spoken(spoken) {}
    // The reports are discarded, so whoever uses this queue is never told that speech began or
    // ended.
    void setReports(Reports) override {}
    // Stores a copy of the utterance, not the handle, so the record does not change or vanish with
    // it.
    void speak(const UtteranceHandle &utterance) override { m_spoken->append(*utterance); }
    void stopSpeaking() override {}
    void pauseAtWordBoundary() override {}
    void continueSpeaking() override {}
    bool isPaused() const override { return false; }
    bool isSpeaking() const override { return false; }

private:
    QList<Utterance> *m_spoken;
};

// The resolved voice is the American female one whatever the profile says, which gives the tests a
// known answer for "the voice read with now". The language is en-US, so the French voice is not
// offered.
VoiceRowInputs voiceInputs(const QString &name, const CastProfile &profile)
{
    VoiceRowInputs inputs;
    inputs.name = name;
    inputs.profile = profile;
    inputs.resolvedVoice = {QStringLiteral("apple"), QStringLiteral("gmw/en-US+f3")};
    inputs.installedVoices = installed;
    inputs.languageCode = QStringLiteral("en-US");
    return inputs;
}

TEST(VoiceRowTest, ChoosingAndClearingAVoiceAndTheAliasCheckbox)
{
    VoiceRow row(nullptr);
    std::vector<std::optional<Voice>> chosen;
    QObject::connect(&row, &VoiceRow::preferredVoiceChosen, [&](const std::optional<Voice> &voice) { chosen.push_back(voice); });
    row.setInputs(voiceInputs(QStringLiteral("MARY"), {}));
    EXPECT_EQ(row.picker()->currentIndex(), 0) << "no voice stored: Auto";
    // The row is never shown in this test, so isVisible would be false for every child. isHidden
    // tells whether the widget itself was hidden explicitly.
    EXPECT_TRUE(row.ownVoiceBox()->isHidden());
    EXPECT_EQ(row.picker()->findData(QStringLiteral("apple|roa/fr")), -1) << "only voices of the language";
    // Changing the index from code would not emit activated, the signal a combo box sends for a
    // user's choice, so it is emitted by hand. Items are found by their data, the provider and
    // identifier joined by a bar.
    emit row.picker()->activated(row.picker()->findData(QStringLiteral("apple|gmw/en-GB")));
    // A count of exactly one also shows that filling the row with setInputs reported no choice,
    // and it guards the indexing that follows.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], (Voice{QStringLiteral("apple"), QStringLiteral("gmw/en-GB")}));

    CastProfile stored;
    stored.preferredVoice = Voice{QStringLiteral("apple"), QStringLiteral("uninstalled")};
    row.setInputs(voiceInputs(QStringLiteral("MARY"), stored));
    EXPECT_EQ(row.picker()->currentIndex(), -1) << "a voice no item offers shows no selection and stays stored";
    // Item 0 is Auto, and choosing it is reported as an empty optional: the signal carries "no
    // voice" rather than staying silent.
    emit row.picker()->activated(0);
    EXPECT_EQ(chosen.back(), std::nullopt);

    CastProfile alias;
    alias.aliasOf = QStringLiteral("<b>BOB</b>");
    row.setInputs(voiceInputs(QStringLiteral("ROBERT"), alias));
    EXPECT_FALSE(row.ownVoiceBox()->isHidden());
    EXPECT_FALSE(row.ownVoiceBox()->isChecked());
    // isVisibleTo asks whether the picker would show if the row did, so it also holds when a
    // container around the picker is what was hidden.
    EXPECT_FALSE(row.picker()->isVisibleTo(&row));
    EXPECT_TRUE(row.helpLabel()->text().contains(QStringLiteral("&lt;b&gt;BOB&lt;/b&gt;"))) << "the alias name is text, not markup";
    // The alias has no voice of its own to report, so the expected value can only come from
    // resolvedVoice in the inputs.
    row.ownVoiceBox()->click();
    EXPECT_EQ(chosen.back(), (Voice{QStringLiteral("apple"), QStringLiteral("gmw/en-US+f3")}))
        << "ticking stores the voice the character is read with now";
}

// A system offers hundreds of voices: the writer types a few letters to find one.
TEST(VoiceRowTest, TypingNarrowsTheVoicesAndChoosingOneSetsTheCharactersVoice)
{
    // The 400 extra voices share the row's language, so they are all offered and the filter has to
    // search a long list. Their names contain neither "great brit" nor "auto", which keeps the
    // results below exact.
    VoiceRowInputs inputs = voiceInputs(QStringLiteral("MARY"), {});
    for (int i = 0; i < 400; ++i)
        inputs.installedVoices.push_back({QStringLiteral("x/%1").arg(i), QStringLiteral("Voice %1").arg(i),
                                          QStringLiteral("en-US"), 1, SystemVoice::female});
    VoiceRow row(nullptr);
    std::vector<std::optional<Voice>> chosen;
    QObject::connect(&row, &VoiceRow::preferredVoiceChosen, [&](const std::optional<Voice> &voice) { chosen.push_back(voice); });
    row.setInputs(inputs);
    row.show();
    VoicePicker *picker = row.picker();
    ASSERT_GT(picker->count(), 400);
    picker->showPopup();
    ASSERT_TRUE(picker->isPopupVisible());
    ASSERT_NE(picker->filterField(), nullptr);

    // Reads the popup's model anew at each call, so it returns the rows left by whatever has been
    // typed so far, headings included.
    const auto shownRows = [picker] {
        QStringList rows;
        const QAbstractItemModel *shown = picker->popupList()->model();
        for (int row = 0; row < shown->rowCount(); ++row)
            rows << shown->index(row, 0).data().toString();
        return rows;
    };
    // Lower-case text from the middle of the label finds the voice, and the heading stays above
    // its one match.
    QTest::keyClicks(picker->filterField(), QStringLiteral("great brit"));
    EXPECT_EQ(shownRows(), (QStringList{QStringLiteral("System voices"),
                                        QStringLiteral("English (Great Britain) (Default) \u2014 en-GB")}));
    // The heading is the first row left, yet Return must choose the voice under it.
    QTest::keyClick(picker->filterField(), Qt::Key_Return);
    EXPECT_FALSE(picker->isPopupVisible());
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], (Voice{QStringLiteral("apple"), QStringLiteral("gmw/en-GB")}));

    // Auto is a row like any other: the filter finds it, and choosing it clears the voice.
    CastProfile stored;
    // The row does not store what it reports, so the test hands the choice back as a stored
    // profile. Otherwise Auto would already be the current item and choosing it would clear
    // nothing.
    stored.preferredVoice = chosen[0];
    row.setInputs(voiceInputs(QStringLiteral("MARY"), stored));
    picker->showPopup();
    QTest::keyClicks(picker->filterField(), QStringLiteral("auto"));
    // Here one row is left, so the heading of the system voices goes when none of its voices
    // match.
    ASSERT_EQ(shownRows().size(), 1);
    QTest::keyClick(picker->filterField(), Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[1], std::nullopt);
}

TEST(VoiceRowTest, AuditionSpeaksTheSampleLineOrSaysWhyNothingCanBeHeard)
{
    QList<Utterance> spoken;
    bool audio = true;
    bool engine = true;
    // The probes capture the flags by reference, so changing a flag later changes what the same
    // player finds at the next click. The list and flags are declared before the player, and the
    // player before the row that points to it, so each outlives its user.
    AuditionPlayer player({[&] { return std::make_unique<RecordingQueue>(&spoken); }, [&] { return audio; },
                           [&] { return engine; }});
    VoiceRow row(&player);
    row.setInputs(voiceInputs(QStringLiteral("MARY (V.O.)"), {}));
    // The cue's extension is dropped and the capitals are softened: "MARY (V.O.)" becomes "Mary"
    // in the tooltip and in the spoken line.
    EXPECT_EQ(row.playButton()->toolTip(), QStringLiteral("Hear this voice read for Mary"));
    row.playButton()->click();
    ASSERT_EQ(spoken.size(), 1);
    // With no preferred voice stored, the sample introduces itself by the name of the resolved
    // voice and is spoken with that voice's identifier.
    EXPECT_EQ(spoken[0].text, QStringLiteral("Hello, my name is English (America) female and I'll be reading for Mary."));
    ASSERT_TRUE(spoken[0].voice.has_value());
    EXPECT_EQ(spoken[0].voice->identifier, QStringLiteral("gmw/en-US+f3"));
    EXPECT_TRUE(row.auditionMessage()->isHidden());

    audio = false;
    row.playButton()->click();
    // The count stays at the one utterance from the first click, so the message replaces the
    // speech instead of joining it.
    EXPECT_EQ(spoken.size(), 1);
    EXPECT_FALSE(row.auditionMessage()->isHidden());
    EXPECT_EQ(row.auditionMessage()->text(), AuditionPlayer::noAudioOutputMessage());

    // Without espeak-ng nothing could be heard on any device: the cause is the engine, told as
    // everywhere else.
    engine = false;
    // The audio flag is still false, so both causes apply at once and this settles which message
    // wins.
    row.playButton()->click();
    EXPECT_EQ(spoken.size(), 1);
    EXPECT_EQ(row.auditionMessage()->text(), EspeakSpeechSynthesizer::unavailableMessage());
    // Comparing with unavailableMessage alone would pass for any wording; this pins the part that
    // names the cause.
    EXPECT_TRUE(row.auditionMessage()->text().contains(QStringLiteral("espeak-ng could not be loaded")));
}

// Without espeak-ng the Cast row offered an empty "System voices" list that, typed into, said
// "No voices are installed.": the row names the missing engine, as Play and the audition do.
TEST(VoiceRowTest, WithoutItsSpeechEngineTheRowSaysWhyItOffersNoSystemVoices)
{
    VoiceRow row(nullptr);
    VoiceRowInputs inputs = voiceInputs(QStringLiteral("MARY"), {});
    // An empty list alone does not say why it is empty, so the reason travels in its own field
    // beside it.
    inputs.installedVoices.clear();
    inputs.systemVoicesUnavailable = EspeakSpeechSynthesizer::unavailableMessage();
    row.setInputs(inputs);
    EXPECT_FALSE(row.auditionMessage()->isHidden());
    EXPECT_EQ(row.auditionMessage()->text(), EspeakSpeechSynthesizer::unavailableMessage());
    EXPECT_EQ(row.picker()->findText(QStringLiteral("System voices")), -1) << "no heading over nothing";
    EXPECT_EQ(row.picker()->count(), 1) << "Auto alone";

    // Another character's row keeps saying it; an engine that loads again takes it away.
    row.setInputs(voiceInputs(QStringLiteral("JOHN"), {}));
    // These inputs list voices and carry no reason, so the same row must drop the old message and
    // bring back the heading.
    EXPECT_TRUE(row.auditionMessage()->isHidden());
    EXPECT_NE(row.picker()->findText(QStringLiteral("System voices")), -1);
}

/// A model that answers every read, or fails when told to.
class FakeCastBackend : public LLMBackend
{
public:
    bool voiceReads = true;
    // Makes the description and the voice read throw; inferGender does not look at it and answers
    // regardless.
    bool fail = false;
    QString label() const override { return QStringLiteral("fake"); }
    Coverage coverage(const GroundingPack &) const override { return {}; }
    PremiseDraft premise(const GroundingPack &) const override { return {}; }
    QString describeCharacter(const CharacterBrief &brief) const override
    {
        if (fail)
            throw LLMBackendError();
        // The name in the answer lets a test see which character's brief reached the model.
        return QStringLiteral("Drafted for ") + brief.name;
    }
    bool supportsVoiceRead() const override { return voiceReads; }
    VoiceRead voiceRead(const CharacterBrief &) const override
    {
        if (fail)
            throw LLMBackendError();
        return {QStringLiteral("Clipped, dry."), QStringLiteral("Low"), QString(), {QStringLiteral("Never asks")}};
    }
    GenderGuess inferGender(const CharacterBrief &) const override
    {
        return {GenderGuess::Read::male, QStringLiteral("He is called sir.")};
    }
};

// Holds a form with its reads and collects what it emits. The connections capture this, so the
// fixture has to stay where it was built. The reads are declared before the form, which is given a
// pointer to them, so the form is destroyed first.
struct FormFixture
{
    explicit FormFixture(std::function<std::unique_ptr<LLMBackend>()> backends)
        : reads(std::move(backends)), form(nullptr)
    {
        // Edits are kept without the character's name, while drafts are stored as "name:text".
        QObject::connect(&form, &CastProfileForm::profileEdited,
                         [this](const QString &, const CastProfile &profile) { edits.push_back(profile); });
        QObject::connect(&form, &CastProfileForm::descriptionDrafted,
                         [this](const QString &name, const QString &text) { drafts << name + u':' + text; });
    }

    // Replaces the whole input of the form, as choosing a character does. Edits collected earlier
    // are not merged in; the caller passes the profile it wants shown.
    void show(const QString &name, const CastProfile &profile, std::optional<GenderInference::Suggestion> suggestion,
              std::vector<CharacterSceneRef> scenes = {})
    {
        CastFormInputs inputs;
        inputs.name = name;
        inputs.profile = profile;
        inputs.characters = {{QStringLiteral("ALICE"), 3}, {QStringLiteral("BOB"), 2}, {QStringLiteral("CAROL"), 1}};
        inputs.scenes = std::move(scenes);
        inputs.voice = voiceInputs(name, profile);
        inputs.reads = &reads;
        inputs.brief = [name] { return CharacterBrief{name, {}, {}, {}, 0, {}, {}}; };
        // The pending flag is copied when show is called, so it must be set beforehand and a later
        // change affects only the next character shown.
        inputs.inferGender = [suggestion, pending = suggestionPending](const QString &) {
            return GenderSuggestionLookup{pending, suggestion};
        };
        form.setInputs(inputs);
    }

    CharacterReads reads;
    CastProfileForm form;
    /// Whether the next characters shown wait for their suggestion from the pool.
    bool suggestionPending = false;
    std::vector<CastProfile> edits;
    QStringList drafts;
};

TEST(CastProfileFormTest, AliasPickerSuggestionsAndScenes)
{
    // A factory that returns null stands for a machine without a model.
    FormFixture fixture([] { return std::unique_ptr<LLMBackend>(); });
    CastProfileForm &form = fixture.form;
    fixture.show(QStringLiteral("BOB"), {}, GenderInference::Suggestion{GenderOption::female, QStringLiteral("\u201cMrs. Bob\u201d")},
                 {{4, std::nullopt, QStringLiteral("INT. HALL - DAY")}});
    QStringList aliases;
    for (int i = 0; i < form.aliasPicker->count(); ++i)
        aliases << form.aliasPicker->itemText(i);
    // BOB is the character shown, so he is missing from the list: a character cannot be made an
    // alias of itself.
    EXPECT_EQ(aliases, (QStringList{"-- Not an alias --", "ALICE", "CAROL"}));
    EXPECT_EQ(form.appearsInLine->text(), QStringLiteral("1 scene (auto-detected from script)"));
    // Scene indexes count from zero and the list from one, so index 4 is shown as 5.
    EXPECT_TRUE(form.sceneList->item(0)->text().trimmed().startsWith(QStringLiteral("5")));

    // No model: the reads are absent, everything else works.
    EXPECT_TRUE(form.draftRow->isHidden());
    EXPECT_TRUE(form.aiGenderRow->isHidden());
    EXPECT_FALSE(form.genderSuggestionRow->isHidden());
    EXPECT_EQ(form.genderSuggestionLabel->text(), QStringLiteral("Suggested: Female \u2014 \u201cMrs. Bob\u201d"));
    form.applySuggestionButton->click();
    ASSERT_EQ(fixture.edits.size(), 1u);
    EXPECT_EQ(fixture.edits[0].gender, GenderOption::female);
    // show was not called again, so the form hid the row from its own edit without waiting for new
    // inputs.
    EXPECT_TRUE(form.genderSuggestionRow->isHidden()) << "a set gender hides the suggestion";

    CastProfile handWritten;
    handWritten.unionStatus = QStringLiteral("Equity");
    fixture.show(QStringLiteral("CAROL"), handWritten, std::nullopt);
    EXPECT_EQ(form.unionPicker->currentIndex(), -1) << "a status no item stores is kept and shows no selection";
    EXPECT_EQ(form.appearsInLine->text(), QStringLiteral("0 scenes (auto-detected from script)"));
    EXPECT_FALSE(form.noScenesLabel->isHidden());
}

// A suggestion worked out on the pool lands whenever it is done: by then the writer may have
// chosen another character, whose form must not take it.
TEST(CastProfileFormTest, ALateSuggestionFillsOnlyTheFormOfTheCharacterItWasFor)
{
    auto backend = std::make_shared<FakeCastBackend>();
    // Each model handed out is a copy of the shared backend as it is at that moment, so a flag
    // changed on the shared one reaches only copies made afterwards.
    FormFixture fixture([backend] { return std::unique_ptr<LLMBackend>(new FakeCastBackend(*backend)); });
    CastProfileForm &form = fixture.form;
    const GenderInference::Suggestion bobs{GenderOption::male, QStringLiteral("\u201cMr. Bob\u201d in the script")};
    const GenderInference::Suggestion alices{GenderOption::female, QStringLiteral("\u201cMrs. Alice\u201d in the script")};
    fixture.suggestionPending = true;
    fixture.show(QStringLiteral("BOB"), {}, std::nullopt);
    EXPECT_TRUE(form.genderSuggestionRow->isHidden());
    EXPECT_TRUE(form.aiGenderRow->isHidden()) << "nothing is offered until the script is known to suggest nothing";
    fixture.show(QStringLiteral("ALICE"), {}, std::nullopt);

    form.genderSuggestionLanded(QStringLiteral("BOB"), bobs);
    EXPECT_TRUE(form.genderSuggestionRow->isHidden()) << "Bob's suggestion shown in Alice's form";
    // click works on a hidden button too, so this proves that no suggestion is held behind the
    // hidden row, not merely that it is out of sight.
    form.applySuggestionButton->click();
    EXPECT_TRUE(fixture.edits.empty()) << "Bob's suggestion applied to Alice";

    form.genderSuggestionLanded(QStringLiteral("ALICE"), alices);
    EXPECT_FALSE(form.genderSuggestionRow->isHidden());
    EXPECT_EQ(form.genderSuggestionLabel->text(),
              QStringLiteral("Suggested: Female \u2014 \u201cMrs. Alice\u201d in the script"));
    // The first landing ended the wait, so a second one for the same name is ignored even though
    // the name matches.
    form.genderSuggestionLanded(QStringLiteral("ALICE"), bobs);
    EXPECT_TRUE(form.genderSuggestionLabel->text().contains(QStringLiteral("Mrs. Alice"))) << "only the awaited one is taken";

    // Landing as nothing, the on-device guess is offered as when the script suggests nothing.
    fixture.show(QStringLiteral("CAROL"), {}, std::nullopt);
    // An empty landing still ends the wait, and only then is the model's guess offered.
    form.genderSuggestionLanded(QStringLiteral("CAROL"), std::nullopt);
    EXPECT_TRUE(form.genderSuggestionRow->isHidden());
    EXPECT_FALSE(form.aiGenderRow->isHidden());
}

TEST(CastProfileFormTest, OnDeviceReadsDraftTheDescriptionAndShowTheVoiceReadAndGuess)
{
    auto backend = std::make_shared<FakeCastBackend>();
    FormFixture fixture([backend] { return std::unique_ptr<LLMBackend>(new FakeCastBackend(*backend)); });
    CastProfileForm &form = fixture.form;
    fixture.show(QStringLiteral("ALICE"), {}, std::nullopt);
    ASSERT_FALSE(form.draftRow->isHidden());
    form.draftButton->click();
    // The draft comes back through the event loop, so the test has to let it run; the wait ends as
    // soon as the draft arrives and gives up after three seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.drafts.isEmpty(); }, 3000));
    EXPECT_EQ(fixture.drafts[0], QStringLiteral("ALICE:Drafted for ALICE"));

    form.findChild<QPushButton *>(QStringLiteral("readVoiceFromScript"))->click();
    auto *card = form.findChild<QLabel *>(QStringLiteral("voiceReadCard"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card->isHidden(); }, 3000));
    EXPECT_TRUE(card->text().contains(QStringLiteral("Clipped, dry.")));
    EXPECT_EQ(form.findChild<QPushButton *>(QStringLiteral("readVoiceFromScript"))->text(), QStringLiteral("Re-read voice"));

    form.findChild<QPushButton *>(QStringLiteral("inferGenderWithAI"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.findChild<QWidget *>(QStringLiteral("aiGenderBadge"))->isHidden(); }, 3000));
    EXPECT_TRUE(fixture.edits.empty()) << "a guess is only shown until applied";

    // Another character: the voice-read card goes, the sections stay as they were.
    form.notesSection->setExpanded(false);
    fixture.show(QStringLiteral("BOB"), {}, std::nullopt);
    EXPECT_TRUE(card->isHidden());
    EXPECT_FALSE(form.notesSection->isExpanded());

    // Set on the shared backend, so copies made from here on throw when asked for a voice read.
    backend->fail = true;
    form.findChild<QPushButton *>(QStringLiteral("readVoiceFromScript"))->click();
    // A failed read leaves no card to wait for, so the button being enabled again is taken as the
    // sign that it has ended.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form.findChild<QPushButton *>(QStringLiteral("readVoiceFromScript"))->isEnabled(); }, 3000));
    // Lets events still queued run first, so a card shown late would be caught by the check below.
    QTest::qWait(20);
    EXPECT_TRUE(card->isHidden());
}

TEST(CharacterReadsTest, TheBriefCarriesOnlyTheStoredProfileAndAtMostTwelveHeadings)
{
    const ParsedFountain parsed = FountainParser::parse(QStringLiteral(
        "INT. A - DAY\n\nJOHN (V.O.)\nFirst.\n\n(beat)\n\nJOHN (CONT'D)\nSecond.\n\nANNA\nNot his.\n"));
    // The index is made up apart from the script, which has one scene: the scene count and
    // headings come from the index, the dialogue sample from the parsed text.
    QMap<QString, std::vector<CharacterSceneRef>> index;
    for (int i = 0; i < 20; ++i)
        index[QStringLiteral("JOHN")].push_back({i, std::nullopt, QStringLiteral("SCENE %1").arg(i)});
    const CharacterBrief bare = CharacterReads::characterBrief(QStringLiteral("JOHN"), {}, index, parsed);
    EXPECT_FALSE(bare.tier.has_value());
    EXPECT_FALSE(bare.age.has_value());
    EXPECT_FALSE(bare.gender.has_value());
    // Only the headings are cut: twenty scenes give a count of 20 beside 12 headings.
    EXPECT_EQ(bare.sceneCount, 20);
    EXPECT_EQ(bare.sceneHeadings.size(), 12);
    // The cue in the script is "JOHN (V.O.)" while the brief asks for "JOHN", so the extension
    // must not keep his lines out of the sample.
    EXPECT_TRUE(bare.dialogueSample.contains(QStringLiteral("First."))) << bare.dialogueSample.toStdString();
    EXPECT_FALSE(bare.dialogueSample.contains(QStringLiteral("Not his.")));

    CastProfile stored;
    stored.tier = CastingTier::guest;
    stored.ageMin = QStringLiteral("30");
    stored.ageMax = QStringLiteral("40");
    stored.gender = GenderOption::nonBinary;
    const CharacterBrief full = CharacterReads::characterBrief(QStringLiteral("JOHN"), {{QStringLiteral("JOHN"), stored}}, index, parsed);
    EXPECT_EQ(full.tier, QStringLiteral("Guest Star"));
    EXPECT_EQ(full.age, QStringLiteral("30\u201340"));
    EXPECT_EQ(full.gender, QStringLiteral("Non-binary"));
}

TEST(CharacterReadsTest, AgeRangeText)
{
    // Builds a profile with nothing but the two ages, which are free text and may be blank or
    // padded.
    const auto range = [](const QString &min, const QString &max) {
        CastProfile profile;
        profile.ageMin = min;
        profile.ageMax = max;
        return CharacterReads::ageRangeText(profile);
    };
    // Blanks and tabs are trimmed, and an end that is missing leaves the other alone with no dash.
    // Equal ends collapse too, so 30 and 30 give "30".
    EXPECT_EQ(range(QStringLiteral(" 25\t"), QString()), QStringLiteral("25"));
    EXPECT_EQ(range(QStringLiteral("30"), QStringLiteral("30")), QStringLiteral("30"));
    EXPECT_EQ(range(QString(), QStringLiteral("40")), QStringLiteral("40"));
    EXPECT_EQ(range(QStringLiteral("30"), QStringLiteral("40")), QStringLiteral("30\u201340"));
    // Two empty ends give no value rather than an empty string, the same answer as for a character
    // without a profile.
    EXPECT_EQ(range(QString(), QString()), std::nullopt);
    EXPECT_EQ(CharacterReads::ageRangeText(std::nullopt), std::nullopt);
}

} // namespace
} // namespace tolvex
