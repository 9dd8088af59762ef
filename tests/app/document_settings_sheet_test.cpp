// The document settings sheet: the narrator picker's voices and default, the working copy that
// only Save hands over, and the window command that writes it back as one undoable change.
#include "app/voices/audition_player.h"
#include "app/document/document.h"
#include "app/document_settings/document_settings_actions.h"
#include "app/document/document_controller.h"
#include "app/document_settings/document_settings_sheet.h"
#include "app/document_settings/narrator_voice.h"
#include "app/voices/voice_picker.h"
#include "app/window/document_window.h"
#include "app/voices/live_player_host.h"
#include "app/window/sheet_presenter.h"
#include "app_test_support.h"
#include "neural_voices_fixture.h"
#include "speech/kokoro_asset_locator.h"
#include "speech/onnx_model_runtime.h"
#include "speech/system_speech_synthesizer.h"
#include "speech/tts_voice_router.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

class FixedVoices : public SystemVoicePlatform
{
public:
    std::vector<SystemVoice> voices;
    // Does double duty in the sheet tests: the platform's current language, and the script
    // language handed to the grouping. That is why the British heading leads the picker there.
    QString language = QStringLiteral("en-GB");

    // Kept apart from an empty voice list on purpose: with no voices and no reason the sheet says
    // none is installed, with a reason it gives the reason instead.
    std::optional<QString> unavailable;   ///< the engine could not be loaded, and why

    std::vector<SystemVoice> installedVoices() const override { return voices; }
    QString currentLanguageCode() const override { return language; }
    std::optional<QString> unavailableReason() const override { return unavailable; }
    // The first voice in list order whose code is exactly equal wins, so "en" does not find
    // "en-GB". With threeVoices(), "en-GB" gives gb-alpha here, yet the tests below expect
    // gb-aaron as the default narrator: the default must not rest on the order of the list.
    std::optional<SystemVoice> voiceForLanguage(const QString &code) const override
    {
        for (const SystemVoice &voice : voices) {
            if (voice.language == code)
                return voice;
        }
        return std::nullopt;
    }
};

// The order is deliberately wrong in both respects: the Australian voice stands between the
// British ones, and Alpha comes before Aaron. An expectation met by these voices therefore shows
// real sorting, not the input passed through. Keep it unsorted when adding voices.
FixedVoices threeVoices()
{
    FixedVoices platform;
    platform.voices = {{QStringLiteral("gb-alpha"), QStringLiteral("Alpha"), QStringLiteral("en-GB")},
                       {QStringLiteral("au-beta"), QStringLiteral("Beta"), QStringLiteral("en-AU")},
                       {QStringLiteral("gb-aaron"), QStringLiteral("Aaron"), QStringLiteral("en-GB")}};
    return platform;
}

} // namespace

TEST(NarratorVoice, SystemVoicesSortByLanguageThenName)
{
    const auto options = systemVoiceOptions(threeVoices().voices);
    ASSERT_EQ(options.size(), 3u);
    // The whole option is compared once: the label with its language code, the tag as provider,
    // bar and identifier, and the bare name. The other two rows need only their labels, as only
    // their order is in question: en-AU before en-GB, then Aaron before Alpha.
    EXPECT_EQ(options[0], (SystemVoiceOption{QStringLiteral("Beta — en-AU"), QStringLiteral("apple|au-beta"),
                                             QStringLiteral("Beta")}));
    EXPECT_EQ(options[1].label, QStringLiteral("Aaron — en-GB"));
    EXPECT_EQ(options[2].label, QStringLiteral("Alpha — en-GB"));
}

TEST(NarratorVoice, SystemVoicesGroupByLanguageWithTheScriptsLanguageFirst)
{
    // Seven voices in six languages; only en-GB has two. "en" without a region must form a heading
    // of its own beside the regional ones, and "art-lojban" has no two-letter language to fall
    // back on.
    const std::vector<SystemVoice> voices = {
        {QStringLiteral("de"), QStringLiteral("Dieter"), QStringLiteral("de-DE")},
        {QStringLiteral("gb-alpha"), QStringLiteral("Alpha"), QStringLiteral("en-GB")},
        {QStringLiteral("fr"), QStringLiteral("Fifi"), QStringLiteral("fr-FR")},
        {QStringLiteral("au-beta"), QStringLiteral("Beta"), QStringLiteral("en-AU")},
        {QStringLiteral("jbo"), QStringLiteral("Lojban"), QStringLiteral("art-lojban")},
        {QStringLiteral("us"), QStringLiteral("Ann"), QStringLiteral("en")},
        {QStringLiteral("gb-aaron"), QStringLiteral("Aaron"), QStringLiteral("en-GB")},
    };
    // Holds the reader's locale at en_US, so the three checks differ only in the script's
    // language.
    const auto titles = [&](const QString &scriptLanguage) {
        QStringList out;
        for (const SystemVoiceGroup &group : systemVoiceGroups(voices, scriptLanguage, QStringLiteral("en_US")))
            out << group.title;
        return out;
    };
    // French leads as the script's language, and the rest follow by title, not by code: German
    // (de-DE) comes after the English groups although its code sorts before theirs.
    EXPECT_EQ(titles(QStringLiteral("fr-FR")), (QStringList{"French (France)", "English", "English (Australia)",
                                                            "English (United Kingdom)", "German (Germany)", "Lojban"}));
    // The script's own accent leads its language's groups.
    EXPECT_EQ(titles(QStringLiteral("en-GB")), (QStringList{"English (United Kingdom)", "English", "English (Australia)",
                                                            "French (France)", "German (Germany)", "Lojban"}));
    // A language without voices changes nothing but the order of the others.
    EXPECT_EQ(titles(QStringLiteral("ja-JP")), (QStringList{"English", "English (Australia)", "English (United Kingdom)",
                                                            "French (France)", "German (Germany)", "Lojban"}));

    // Inside a group: by name; every voice is listed once.
    const std::vector<SystemVoiceGroup> groups = systemVoiceGroups(voices, QStringLiteral("en-GB"), QStringLiteral("en_US"));
    // Alpha stands before Aaron in the input, so this also shows the sort inside a group, in the
    // group the script's language brought to the front.
    QStringList british;
    for (const SystemVoiceOption &option : groups.front().options)
        british << option.label;
    EXPECT_EQ(british, (QStringList{"Aaron — en-GB", "Alpha — en-GB"}));
    // The groups' sizes must add up to the seven voices put in, so a voice left out or listed
    // under two headings changes the sum.
    size_t listed = 0;
    for (const SystemVoiceGroup &group : groups)
        listed += group.options.size();
    EXPECT_EQ(listed, voices.size());
    // No voices means no groups at all, not a group with a heading and nothing under it.
    EXPECT_TRUE(systemVoiceGroups({}, QStringLiteral("en-US"), QStringLiteral("en_US")).empty());
}

TEST(NarratorVoice, LanguageHeadingsReadAsNamesForEspeaksPrivateAndVariantCodes)
{
    // Codes as the system voices report them, with the voice's own name for its language; the
    // female variant of each voice comes first, as a name the heading must not borrow.
    struct Case
    {
        const char *label;
        QString code;
        // Left empty where the heading has to come from the code alone, as for "art-lojban" and
        // "vi-VN-X-SOUTH".
        QString voiceName;
        // The locale the heading is written in. It is separate from the script's language, which
        // stays en-US for all cases: the same "en-GB" reads "English (United Kingdom)" for en_US
        // and "Englisch (Vereinigtes Königreich)" for de_DE.
        QString reader;
        QString heading;
    };
    // The cases run from codes the locale data can name to ones it can't. A private accent takes
    // its name from the voice but its language from the reader's locale, hence "Englisch (Received
    // Pronunciation)". An unknown code takes the voice's name with underscores turned to spaces,
    // and an unknown accent with no voice name is dropped, leaving "Deutsch".
    const Case cases[] = {
        {"standard code in the reader's language", "en-GB", "English (Great Britain)", "en_US", "English (United Kingdom)"},
        {"standard code for a German reader", "en-GB", "English (Great Britain)", "de_DE", "Englisch (Vereinigtes Königreich)"},
        {"C locale reads English", "pt-BR", "Portuguese (Brazil)", "C", "Portuguese (Brazil)"},
        {"constructed language, private code", "qdb", "Lang Belta", "en_US", "Belter Creole"},
        {"Quenya", "qya", "Quenya", "en_US", "Quenya"},
        {"Klingon's four-letter code", "piqd", "Klingon", "en_US", "Klingon"},
        {"Pyash", "py", "Pyash", "en_US", "Pyash"},
        {"grandfathered tag", "art-lojban", "", "en_US", "Lojban"},
        {"private-use accent", "en-GB-X-RP", "English (Received Pronunciation)", "en_US", "English (Received Pronunciation)"},
        {"private-use accent without a voice name", "vi-VN-X-SOUTH", "", "en_US", "Vietnamese (Southern)"},
        {"private-use accent for a German reader", "en-GB-X-RP", "English (Received Pronunciation)", "de_DE",
         "Englisch (Received Pronunciation)"},
        {"variant subtag", "en-GB-SCOTLAND", "English (Scotland)", "en_US", "English (Scotland)"},
        {"private script and accent", "chr-US-QAAA-X-WEST", "Cherokee ", "en_US", "Cherokee (Western)"},
        {"unknown code named by its voice", "qzz", "Tongue_of_Stars", "en_US", "Tongue of Stars"},
        {"unknown accent of a known language", "de-X-ALT", "", "de_DE", "Deutsch"},
    };
    // Both voices of a case carry the same code, so they must end up under one heading. The
    // variant is put first so that taking the first voice's name as it stands would bring
    // "(Andrea)" into the title and fail.
    for (const Case &c : cases) {
        const std::vector<SystemVoice> voices = {
            {QStringLiteral("v+f3"), c.voiceName + QStringLiteral(" (Andrea)"), c.code},
            {QStringLiteral("v"), c.voiceName, c.code},
        };
        const std::vector<SystemVoiceGroup> groups = systemVoiceGroups(voices, QStringLiteral("en-US"), c.reader);
        ASSERT_EQ(groups.size(), 1u) << c.label;
        EXPECT_EQ(groups.front().title, c.heading) << c.label;
        // The comparison ignores case because the codes come in mixed case, such as "en-GB-X-RP";
        // a heading that merely repeats the code in another case fails too.
        EXPECT_NE(groups.front().title.toLower(), c.code.toLower()) << c.label;
    }
}

TEST(NarratorVoice, DefaultFallsBackFromTagToGeorgeToTheLanguageVoice)
{
    const FixedVoices platform = threeVoices();
    // A machine without voices. The default is then still an "apple" voice but with an empty
    // identifier, which callers have to treat as no voice to name.
    FixedVoices none;
    struct Case
    {
        QString tag;
        // Whether the neural voice bm_george can be used. It matters only when the stored tag
        // names no voice: the first case has it false and still gets the neural voice its tag asks
        // for.
        bool george;
        const SystemVoicePlatform *platform;
        NarratorVoice expected;
    };
    // The order of preference, case by case: a well-formed tag is taken as stored without asking
    // whether it is installed, then George, then the system voice of the language. "apple|" has
    // the bar but no identifier, so it counts as no voice, like a tag without the bar.
    const Case cases[] = {
        {QStringLiteral("kokoro|af_heart"), false, &platform, {QStringLiteral("kokoro"), QStringLiteral("af_heart")}},
        {QString(), true, &platform, {QStringLiteral("kokoro"), QStringLiteral("bm_george")}},
        // A tag without "|" is not a voice: the default is used, the system voice a reading
        // gives the narrator (the best of the language, by name among equals).
        {QStringLiteral("bm_george"), false, &platform, {QStringLiteral("apple"), QStringLiteral("gb-aaron")}},
        {QStringLiteral("apple|"), false, &platform, {QStringLiteral("apple"), QStringLiteral("gb-aaron")}},
        {QString(), false, &none, {QStringLiteral("apple"), QString()}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(currentNarratorVoice(c.tag, c.george, *c.platform), c.expected) << c.tag.toStdString();
    // The selection is the tag a picker row would carry. An unset narrator resolves to the
    // default's tag, while a stored tag passes through even if nothing has that voice, so the
    // picker can show no row instead of a wrong one.
    EXPECT_EQ(narratorSelection(QString(), false, platform), QStringLiteral("apple|gb-aaron"));
    EXPECT_EQ(narratorSelection(QStringLiteral("kokoro|gone"), false, platform), QStringLiteral("kokoro|gone"));
}

// Tests the sheet alone, without a window or document. The fields below stand for what the window
// would supply: the settings in force, the installed voices and the player.
class DocumentSettingsSheetTest : public AppTest
{
protected:
    // The callbacks read the fixture's fields when called, but the voice groups are worked out
    // here. A test that changes the platform must do so before calling this, or the picker lists
    // the old voices while the default comes from the new ones.
    DocumentSettingsSheet::Inputs inputs()
    {
        DocumentSettingsSheet::Inputs in;
        in.scriptName = QStringLiteral("Night Shift");
        in.currentSettings = [this] { return current; };
        in.systemVoices = systemVoiceGroups(platform.voices, platform.language, QStringLiteral("en_US"));
        // George is held unavailable, so an unset narrator resolves to a system voice. Tests with
        // neural voices replace this callback.
        in.narratorVoice = [this](const QString &tag) { return currentNarratorVoice(tag, false, platform); };
        // Notes the tag in place of making a sound, and returns no message, so the sheet has
        // nothing to report.
        in.audition = [this](const NarratorVoice &voice) -> std::optional<QString> {
            auditioned << voice.tag();
            return std::nullopt;
        };
        return in;
    }

    FixedVoices platform = threeVoices();
    DocumentSettings current;
    QStringList auditioned;
};

TEST_F(DocumentSettingsSheetTest, SaveIsOnlyEnabledForARealChangeAndHandsOverTheWholeCopy)
{
    // Set before the sheet opens and never touched in it. Finding it in the saved settings shows
    // that Save hands over the full copy and not just the edited fields.
    current.director = QStringLiteral("Ada");
    DocumentSettingsSheet sheet(inputs());
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    // The empty tag shows the language's system voice without writing it.
    EXPECT_EQ(sheet.narratorPicker()->currentData().toString(), QStringLiteral("apple|gb-aaron"));

    // Typing a letter and deleting it must turn Save on and off again: the button follows a
    // comparison with the settings in force, not a flag set by the first edit.
    QTest::keyClicks(sheet.loglineField(), QStringLiteral("A"));
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    QTest::keyClick(sheet.loglineField(), Qt::Key_Backspace);
    EXPECT_FALSE(sheet.saveButton()->isEnabled());

    QTest::keyClicks(sheet.genreField(), QStringLiteral("Noir"));
    sheet.synopsisField()->setPlainText(QStringLiteral("Two nurses."));
    const int beta = sheet.narratorPicker()->findData(QStringLiteral("apple|au-beta"));
    sheet.narratorPicker()->setCurrentIndex(beta);
    // QComboBox sends activated only for a choice the user makes, not for setCurrentIndex, so the
    // test sends it itself to pass for a user's choice.
    emit sheet.narratorPicker()->activated(beta);
    // The audition plays the voice just picked, before Save: it takes the working copy's narrator,
    // not the stored one.
    sheet.auditionButton()->click();
    EXPECT_EQ(auditioned, QStringList{QStringLiteral("apple|au-beta")});

    std::optional<DocumentSettings> saved;
    QObject::connect(&sheet, &DocumentSettingsSheet::saved, [&](const DocumentSettings &s) { saved = s; });
    sheet.saveButton()->click();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->genre, QStringLiteral("Noir"));
    EXPECT_EQ(saved->synopsis, QStringLiteral("Two nurses."));
    EXPECT_EQ(saved->narratorVoiceTag, QStringLiteral("apple|au-beta"));
    EXPECT_EQ(saved->director, QStringLiteral("Ada"));
}

TEST_F(DocumentSettingsSheetTest, NarratorPickerListsSystemVoicesUnderTheirLanguageTheScriptsFirst)
{
    // The German voice goes first in the list, yet is expected last in the picker: the order comes
    // from the headings and the script's language, en-GB.
    platform.voices.insert(platform.voices.begin(),
                           {QStringLiteral("de-dieter"), QStringLiteral("Dieter"), QStringLiteral("de-DE")});
    DocumentSettingsSheet sheet(inputs());
    const QComboBox *picker = sheet.narratorPicker();
    QStringList rows;
    for (int i = 0; i < picker->count(); ++i) {
        // Headings are ordinary rows that can't be selected, so the missing flag is what tells
        // them from voices. They take up indexes, which is why a voice is found by its tag and not
        // by counting.
        const bool header = !(picker->model()->flags(picker->model()->index(i, 0)) & Qt::ItemIsSelectable);
        rows << (header ? QStringLiteral("# ") : QString()) + picker->itemText(i);
    }
    EXPECT_EQ(rows, (QStringList{"# System · English (United Kingdom)", "Aaron — en-GB", "Alpha — en-GB",
                                 "# System · English (Australia)", "Beta — en-AU", "# System · German (Germany)",
                                 "Dieter — de-DE"}));
}

TEST_F(DocumentSettingsSheetTest, ATagNoRowCarriesShowsNoSelectionAndStaysAsStored)
{
    current.narratorVoiceTag = QStringLiteral("kokoro|bm_missing");
    DocumentSettingsSheet sheet(inputs());
    // Minus one is QComboBox's "no current row". Showing the default instead would suggest that
    // the stored voice had been changed.
    EXPECT_EQ(sheet.narratorPicker()->currentIndex(), -1);
    // A neural voice that is not installed still auditions: the live player says nothing then.
    sheet.auditionButton()->click();
    EXPECT_EQ(auditioned, QStringList{QStringLiteral("kokoro|bm_missing")});
    // Editing another field must not rewrite the narrator from the picker's empty selection; the
    // stored tag stays in the working copy and would be saved unchanged.
    QTest::keyClicks(sheet.directorField(), QStringLiteral("Lin"));
    EXPECT_EQ(sheet.working().narratorVoiceTag, QStringLiteral("kokoro|bm_missing"));
}

namespace {

/// The picker's rows as the pop-up shows them, headings marked "# ".
QStringList popupRows(const VoicePicker *picker)
{
    QStringList rows;
    // Reads the model of the pop-up's list, which the filter narrows. The row count need not match
    // the picker's own unless the filter is empty.
    const QAbstractItemModel *shown = picker->popupList()->model();
    for (int row = 0; row < shown->rowCount(); ++row) {
        const QModelIndex index = shown->index(row, 0);
        const bool heading = !(index.flags() & Qt::ItemIsSelectable);
        rows << (heading ? QStringLiteral("# ") : QString()) + index.data().toString();
    }
    return rows;
}

} // namespace

TEST_F(DocumentSettingsSheetTest, NarratorPickerFiltersAsTypedAndChoosesWithTheKeyboard)
{
    // Chosen so that single words are ambiguous: "Andrea" occurs in two groups and "English" in
    // two headings. Lang Belta's heading, "Belter Creole", differs from the voice's name, so a
    // match can be traced to one or the other.
    platform.voices = {
        {QStringLiteral("gb"), QStringLiteral("English (Great Britain)"), QStringLiteral("en-GB")},
        {QStringLiteral("gb+f3"), QStringLiteral("English (Great Britain) (Andrea)"), QStringLiteral("en-GB")},
        {QStringLiteral("rp"), QStringLiteral("English (Received Pronunciation)"), QStringLiteral("en-GB-X-RP")},
        {QStringLiteral("rp+f3"), QStringLiteral("English (Received Pronunciation) (Andrea)"), QStringLiteral("en-GB-X-RP")},
        {QStringLiteral("mi"), QStringLiteral("Māori"), QStringLiteral("mi")},
        {QStringLiteral("qdb"), QStringLiteral("Lang Belta"), QStringLiteral("qdb")},
    };
    // Hundreds of voices, as the system offers: the filter still finds the few that match.
    for (int i = 0; i < 900; ++i)
        platform.voices.push_back({QStringLiteral("x%1").arg(i), QStringLiteral("Voice %1").arg(i), QStringLiteral("de-DE")});
    DocumentSettingsSheet sheet(inputs());
    sheet.show();
    VoicePicker *picker = sheet.narratorPicker();
    picker->showPopup();
    ASSERT_TRUE(picker->isPopupVisible());
    ASSERT_NE(picker->filterField(), nullptr);
    // With nothing typed the pop-up has the picker's full set of rows, headings included.
    EXPECT_EQ(popupRows(picker).size(), picker->count());
    // The current choice is highlighted as the list opens.
    EXPECT_EQ(picker->highlightedRow(), picker->currentIndex());

    // Voice or language name, in any case and with or without accents.
    QTest::keyClicks(picker->filterField(), QStringLiteral("MAORI"));
    EXPECT_EQ(popupRows(picker), (QStringList{"# System · Māori", "Māori — mi"}));
    picker->filterField()->setText(QStringLiteral("mĀori"));
    EXPECT_EQ(popupRows(picker), (QStringList{"# System · Māori", "Māori — mi"}));
    picker->filterField()->clear();
    // Only the heading contains "Belter"; the voice is called Lang Belta. The filter words are
    // therefore looked for in the heading as well as in the row, and the heading stays above the
    // rows that matched.
    QTest::keyClicks(picker->filterField(), QStringLiteral("belter"));
    EXPECT_EQ(popupRows(picker), (QStringList{"# System · Belter Creole", "Lang Belta — qdb"}));

    // Every word must match; the first match is highlighted when the choice is not shown.
    picker->filterField()->clear();
    // Each word alone would leave more: "received" also fits the plain voice of that accent,
    // "andrea" also the British one. Only one row has both.
    QTest::keyClicks(picker->filterField(), QStringLiteral("received andrea"));
    EXPECT_EQ(popupRows(picker), (QStringList{"# System · English (Received Pronunciation)",
                                              "English (Received Pronunciation) (Andrea) — en-GB-X-RP"}));
    picker->filterField()->clear();
    QTest::keyClicks(picker->filterField(), QStringLiteral("english"));
    ASSERT_EQ(popupRows(picker),
              (QStringList{"# System · English (United Kingdom)", "English (Great Britain) — en-GB",
                           "English (Great Britain) (Andrea) — en-GB", "# System · English (Received Pronunciation)",
                           "English (Received Pronunciation) — en-GB-X-RP",
                           "English (Received Pronunciation) (Andrea) — en-GB-X-RP"}));
    // The default (the British voice) is shown, so it stays highlighted; Down passes the heading.
    EXPECT_EQ(picker->itemData(picker->highlightedRow()).toString(), QStringLiteral("apple|gb"));
    // From "gb" the first Down goes to "gb+f3", and the second steps over the Received
    // Pronunciation heading to "rp". Up and Down then cross the same heading both ways and end on
    // "rp", which Return takes.
    QTest::keyClick(picker->filterField(), Qt::Key_Down);
    QTest::keyClick(picker->filterField(), Qt::Key_Down);
    EXPECT_EQ(picker->itemData(picker->highlightedRow()).toString(), QStringLiteral("apple|rp"));
    QTest::keyClick(picker->filterField(), Qt::Key_Up);
    QTest::keyClick(picker->filterField(), Qt::Key_Down);
    QTest::keyClick(picker->filterField(), Qt::Key_Return);
    EXPECT_FALSE(picker->isPopupVisible());
    EXPECT_EQ(picker->currentData().toString(), QStringLiteral("apple|rp"));
    // A choice made in the pop-up has to reach the sheet's working copy, not just the combo box,
    // or Save would hand over the old narrator.
    EXPECT_EQ(sheet.working().narratorVoiceTag, QStringLiteral("apple|rp"));
    EXPECT_TRUE(sheet.saveButton()->isEnabled());

    // Nothing matching says so, and Return then chooses nothing.
    picker->showPopup();
    // The words typed last time are gone when the list opens again; otherwise it would open
    // already narrowed to the English voices.
    EXPECT_TRUE(picker->filterField()->text().isEmpty());
    QTest::keyClicks(picker->filterField(), QStringLiteral("zzz"));
    EXPECT_TRUE(popupRows(picker).isEmpty());
    EXPECT_TRUE(picker->noMatchLabel()->isVisible());
    EXPECT_TRUE(picker->noMatchLabel()->text().contains(QStringLiteral("zzz")));
    QTest::keyClick(picker->filterField(), Qt::Key_Return);
    // Return with no row left must keep the narrator chosen before, neither clearing it nor taking
    // a row the filter has hidden.
    EXPECT_EQ(sheet.working().narratorVoiceTag, QStringLiteral("apple|rp"));

    // Escape clears the filter first, and closes the list only once it is empty.
    QTest::keyClick(picker->filterField(), Qt::Key_Escape);
    EXPECT_TRUE(picker->isPopupVisible());
    EXPECT_TRUE(picker->filterField()->text().isEmpty());
    EXPECT_EQ(popupRows(picker).size(), picker->count());
    EXPECT_FALSE(picker->noMatchLabel()->isVisible());
    QTest::keyClick(picker->filterField(), Qt::Key_Escape);
    EXPECT_FALSE(picker->isPopupVisible());
    // The sheet closes on Escape too, so the pop-up has to use up both key presses itself.
    EXPECT_TRUE(sheet.isVisible()) << "Escape in the list must not cancel the sheet";
    EXPECT_EQ(picker->currentData().toString(), QStringLiteral("apple|rp"));
}

TEST_F(DocumentSettingsSheetTest, NarratorFilterWordsMatchAtTheStartOfWords)
{
    platform.voices = {
        {QStringLiteral("gb+emma"), QStringLiteral("English (Great Britain) (Emma, female)"), QStringLiteral("en-GB")},
        {QStringLiteral("gb+brian"), QStringLiteral("English (Great Britain) (Brian, male)"), QStringLiteral("en-GB")},
        {QStringLiteral("gb+jo"), QStringLiteral("English (Great Britain) (Jo-male)"), QStringLiteral("en-GB")},
    };
    DocumentSettingsSheet sheet(inputs());
    sheet.show();
    VoicePicker *picker = sheet.narratorPicker();
    picker->showPopup();
    ASSERT_TRUE(picker->isPopupVisible());
    const QString heading = QStringLiteral("# System · English (United Kingdom)");
    const QString emma = QStringLiteral("English (Great Britain) (Emma, female) — en-GB");
    const QString brian = QStringLiteral("English (Great Britain) (Brian, male) — en-GB");
    const QString jo = QStringLiteral("English (Great Britain) (Jo-male) — en-GB");
    // "male" must not find "female", where it stands inside a word, but does find "Jo-male", as a
    // hyphen starts a new word. "ale" and "rian" begin no word and find nothing. In "kingdom em"
    // the first word comes from the heading and the second from Emma's name.
    const struct
    {
        const char *typed;
        QStringList rows;
    } cases[] = {
        {"male", {heading, brian, jo}},
        {"brit male", {heading, brian, jo}},
        {"FEM", {heading, emma}},
        {"ale", {}},
        {"rian", {}},
        {"kingdom em", {heading, emma}},
    };
    // One open pop-up serves all cases, since setting the text replaces the filter whole. An empty
    // result must also lose the heading.
    for (const auto &c : cases) {
        picker->filterField()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(popupRows(picker), c.rows) << c.typed;
    }
    picker->filterField()->setText(QStringLiteral("brit male"));
    // Brian is the first voice left under the heading. The highlight must be on a voice and not on
    // the heading, so that Return chooses something.
    EXPECT_EQ(picker->itemData(picker->highlightedRow()).toString(), QStringLiteral("apple|gb+brian"));
}

TEST_F(DocumentSettingsSheetTest, TheDefaultNarratorNamedIsOneThePickerOffersAndReadingUses)
{
    // Takes the single catalogue entry at position 24. The assertion after it guards that
    // position: if the catalogue's order changes, the test stops there instead of going on with
    // another voice.
    const std::vector<KokoroVoiceCatalog::Entry> neural(KokoroVoiceCatalog::entries().begin() + 24,
                                                        KokoroVoiceCatalog::entries().begin() + 25);
    ASSERT_EQ(neural.front().voice.identifier, QStringLiteral("bm_george"));
    FixedVoices withoutEngine;
    withoutEngine.unavailable = EspeakSpeechSynthesizer::unavailableMessage();
    struct Case
    {
        const char *label;
        // Used twice for each case: it puts the neural group into the picker and tells
        // currentNarratorVoice that George can be used. The two must agree, or the default would
        // name a voice no row carries.
        bool georgeSpeaks;
        FixedVoices voices;
        QString named;     ///< the bold name in the note; empty when none can be
        QString selected;  ///< the row the picker shows for the unset narrator
    };
    const Case cases[] = {
        {"neural voices installed", true, threeVoices(), QStringLiteral("**George**"), QStringLiteral("kokoro|bm_george")},
        {"system voices only", false, threeVoices(), QStringLiteral("**Aaron**"), QStringLiteral("apple|gb-aaron")},
        {"nothing installed", false, FixedVoices(), QString(), QString()},
        {"espeak-ng not loadable", false, withoutEngine, QString(), QString()},
    };
    for (const Case &c : cases) {
        // Assigned before inputs() is called, because the voice groups are worked out in that
        // call.
        platform = c.voices;
        DocumentSettingsSheet::Inputs in = inputs();
        in.systemVoicesUnavailable = platform.unavailableReason();
        if (c.georgeSpeaks)
            in.kokoroGroups = KokoroVoiceCatalog::groupedEntries(neural);
        // Replaces the fixture's callback, which holds George unavailable. It refers to the
        // current case, so it must not outlive this turn of the loop; the sheet that holds it is
        // local to the turn.
        in.narratorVoice = [&](const QString &tag) { return currentNarratorVoice(tag, c.georgeSpeaks, platform); };
        DocumentSettingsSheet sheet(std::move(in));
        const QString note = sheet.narratorNote()->text();
        // No default can be named, so the note must have no bold markers at all: an empty name
        // between asterisks would show up here.
        if (c.named.isEmpty()) {
            EXPECT_FALSE(note.contains(u'*')) << c.label << ": " << note.toStdString();
            // No voice for want of the engine names the engine, not a missing voice.
            EXPECT_EQ(note.contains(QStringLiteral("No voice is installed")), !c.voices.unavailable) << c.label;
            if (c.voices.unavailable) {
                EXPECT_TRUE(note.contains(*c.voices.unavailable)) << c.label << ": " << note.toStdString();
            }
            EXPECT_EQ(sheet.narratorPicker()->currentIndex(), -1) << c.label;
            continue;
        }
        EXPECT_TRUE(note.contains(c.named)) << c.label << ": " << note.toStdString();
        EXPECT_EQ(sheet.narratorPicker()->currentData().toString(), c.selected) << c.label;
        // The router below is built from the system voices and an empty neural asset locator, so
        // it can't answer for George.
        if (c.georgeSpeaks)
            continue;
        // The voice named is the one a reading gives the narrator.
        const TTSVoiceRouter router =
            TTSVoiceRouter::make({}, {}, platform, QString(), KokoroAssetLocator{});
        // An action line is spoken by the narrator. With no voices assigned to the router, the
        // voice it gives is the reading's own default, which must match the one the sheet named.
        const Voice spoken = router.voice(SpeechUnit::speak(QStringLiteral("INT. HALL - NIGHT"), SpeechRole::action));
        EXPECT_EQ(spoken.provider + u'|' + spoken.identifier, c.selected) << c.label;
    }
}

// With espeak-ng missing the empty narrator picker said "No voices are installed.", sending the
// writer to look for voices when the engine that speaks them is what is missing.
TEST_F(DocumentSettingsSheetTest, AnEmptyNarratorPickerSaysWhyItIsEmpty)
{
    FixedVoices withoutEngine;
    withoutEngine.unavailable = EspeakSpeechSynthesizer::unavailableMessage();
    const struct
    {
        const char *label;
        FixedVoices voices;
        QString said;
    } cases[] = {
        {"espeak-ng not loadable", withoutEngine, EspeakSpeechSynthesizer::unavailableMessage()},
        {"no voice installed", FixedVoices(), QStringLiteral("No voices are installed.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        platform = c.voices;
        DocumentSettingsSheet::Inputs in = inputs();
        in.systemVoices = systemVoiceGroups(platform.voices, platform.language, QStringLiteral("en_US"));
        in.systemVoicesUnavailable = platform.unavailableReason();
        DocumentSettingsSheet sheet(std::move(in));
        sheet.show();
        VoicePicker *picker = sheet.narratorPicker();
        // Not even a heading is left, so what the writer sees in the pop-up is the message alone.
        ASSERT_EQ(picker->count(), 0);
        picker->showPopup();
        ASSERT_TRUE(picker->isPopupVisible());
        // The label used when a filter matches nothing also explains an empty list; here it must
        // show before anything is typed.
        EXPECT_TRUE(picker->noMatchLabel()->isVisible());
        EXPECT_EQ(picker->noMatchLabel()->text(), c.said);
        picker->hidePopup();
    }
}

// Tests the way from the window's command to the document, with a real controller and scripted
// answers to its prompts.
class DocumentSettingsWindowTest : public AppTest
{
protected:
    void TearDown() override
    {
        // The window may be gone already, in which case the QPointer is null. Otherwise the undo
        // stack is marked clean first, so that the document does not count as changed when its
        // window goes, and the window is deleted before the base class tears down.
        if (window) {
            window->document()->undoStack()->setClean();
            delete window.data();
        }
        AppTest::TearDown();
    }
    // Declared before the controller, which is built with it: members are destroyed in reverse
    // order, so the prompts outlive the controller.
    ScriptedPrompts prompts;
    DocumentController controller{prompts};
    QPointer<DocumentWindow> window;
};

TEST_F(DocumentSettingsWindowTest, SavingTheSheetIsOneUndoableChangeKeptInThePackage)
{
    Document *document = controller.newDocument();
    window = new DocumentWindow(document, &controller);
    window->show();
    ASSERT_TRUE(window->carriesOut(QStringLiteral("tolvex.openDocumentSettings")));
    ASSERT_TRUE(window->handleCommand(QStringLiteral("tolvex.openDocumentSettings")));
    QCoreApplication::processEvents();
    auto *sheet = qobject_cast<DocumentSettingsSheet *>(window->sheets()->current());
    ASSERT_NE(sheet, nullptr);
    // Two fields are edited so that the single undo at the end means something: had each been its
    // own change, one undo would take back the company and leave the logline.
    QTest::keyClicks(sheet->loglineField(), QStringLiteral("A nurse hides a patient."));
    QTest::keyClicks(sheet->companyField(), QStringLiteral("Lantern Films"));
    sheet->saveButton()->click();
    EXPECT_EQ(document->value().documentSettings.logline, QStringLiteral("A nurse hides a patient."));
    EXPECT_EQ(document->value().documentSettings.productionCompany, QStringLiteral("Lantern Films"));

    const QString path = QDir(scratch.path()).filePath(QStringLiteral("Settings.qndl"));
    document->saveTo(path);
    // Reads the package back from disk and compares all settings, so a field that is not written
    // shows up even if this test never names it.
    EXPECT_EQ(TolvexDocument::open(path).documentSettings, document->value().documentSettings);

    // Saving to disk does not clear the undo stack: the change can still be taken back, and one
    // step must return to settings as new.
    document->undoStack()->undo();
    EXPECT_EQ(document->value().documentSettings, DocumentSettings());
}

TEST_F(DocumentSettingsWindowTest, NarratorAuditionRendersNeuralVoicesOnTheWindowsLivePlayer)
{
    if (!onnxRuntimeBuiltIn())
        GTEST_SKIP() << "This build has no neural voices.";
    // Installs George alone, before the window is made, so that the neural default is the one
    // voice there is to find.
    InstalledNeuralVoices installed({QStringLiteral("bm_george")});
    Document *document = controller.newDocument();
    window = new DocumentWindow(document, &controller);
    window->show();
    // Collects a log for each audio output the live player opens. The order matters below: the
    // second log, at index 1, is the auditions' own output.
    std::vector<std::shared_ptr<RecordingOutput::Log>> outputs;
    KokoroLivePlayer *live = LivePlayerHost::replace(window, InstalledNeuralVoices::recordingPlayer(outputs));
    // Captured by reference in the player's callback, so the test can take the audio output away
    // later without building another player.
    bool audio = true;
    // The factory for system synthesizers gives nothing, so the neural audition has to be heard
    // through the window's live player.
    AuditionPlayer player({[] { return std::unique_ptr<QueuedSpeechSynthesizer>(); }, [&] { return audio; },
                           [] { return true; }});
    // The settings command belongs to one of the window's action groups, found here by its type.
    // The player is put in before the command opens the sheet.
    for (WindowActionGroup *group : window->actionGroups()) {
        if (auto *actions = qobject_cast<DocumentSettingsActions *>(group))
            actions->setAuditionPlayer(&player);
    }
    ASSERT_TRUE(window->handleCommand(QStringLiteral("tolvex.openDocumentSettings")));
    QCoreApplication::processEvents();
    auto *sheet = qobject_cast<DocumentSettingsSheet *>(window->sheets()->current());
    ASSERT_NE(sheet, nullptr);
    // No voice chosen: the installed neural default is shown and played, and nothing is written.
    EXPECT_EQ(sheet->narratorPicker()->currentData().toString(), QStringLiteral("kokoro|bm_george"));

    QStringList lines;
    QObject::connect(&player, &AuditionPlayer::auditionStarted, [&](const QString &line) { lines << line; });
    sheet->auditionButton()->click();
    // The key is the voice's tag followed by the role's name, and is set as soon as the button is
    // clicked, before any sound is ready.
    EXPECT_EQ(live->auditioningKey(), QStringLiteral("kokoro|bm_george|Narrator"));
    EXPECT_EQ(lines, QStringList{QStringLiteral("Hi. I'm George, and I'll be your narrator.")});
    // While the voice is being rendered the progress bar takes the button's place; once it plays,
    // they change back.
    EXPECT_TRUE(sheet->auditionProgress()->isVisible());
    EXPECT_FALSE(sheet->auditionButton()->isVisible());
    QElapsedTimer clock;
    clock.start();
    // Rendering takes a while and its outcome arrives through the event loop, so the test keeps
    // the loop turning, for 30 seconds at most. The assertion after it tells playing from running
    // out of time.
    while (live->auditionState() != KokoroLivePlayer::AuditionState::playing && clock.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(live->auditionState(), KokoroLivePlayer::AuditionState::playing);
    EXPECT_FALSE(sheet->auditionProgress()->isVisible());
    EXPECT_TRUE(sheet->auditionButton()->isVisible() && sheet->auditionButton()->isEnabled());
    ASSERT_GE(outputs.size(), 2u) << "auditions play on their own output";
    EXPECT_EQ(outputs.at(1)->speechBuffers(), 1u);
    EXPECT_TRUE(sheet->auditionMessage()->isHidden());
    // The default was shown and played but never chosen, so the working copy still equals the
    // stored settings.
    EXPECT_FALSE(sheet->saveButton()->isEnabled());

    // Nothing can be heard without an output device: said in the sheet, nothing rendered.
    audio = false;
    sheet->auditionButton()->click();
    // Still the one line from the first audition: the missing output is noticed before a second
    // one starts.
    EXPECT_EQ(lines.size(), 1);
    EXPECT_TRUE(sheet->auditionMessage()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->auditionMessage()->text(), AuditionPlayer::noAudioOutputMessage());
    // The player is local to this test, while the window lives until TearDown, so the sheet is
    // closed while both still exist.
    sheet->reject();
}
