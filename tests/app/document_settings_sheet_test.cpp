// The document settings sheet: the narrator picker's voices and default, the working copy that
// only Save hands over, and the window command that writes it back as one undoable change.
#include "app/voices/audition_player.h"
#include "app/document/document.h"
#include "app/document_settings/document_settings_actions.h"
#include "app/document/document_controller.h"
#include "app/document_settings/document_settings_sheet.h"
#include "app/document_settings/narrator_voice.h"
#include "app/window/document_window.h"
#include "app/voices/live_player_host.h"
#include "app/window/sheet_presenter.h"
#include "app_test_support.h"
#include "neural_voices_fixture.h"
#include "speech/onnx_model_runtime.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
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
    QString language = QStringLiteral("en-GB");

    std::vector<SystemVoice> installedVoices() const override { return voices; }
    QString currentLanguageCode() const override { return language; }
    std::optional<SystemVoice> voiceForLanguage(const QString &code) const override
    {
        for (const SystemVoice &voice : voices) {
            if (voice.language == code)
                return voice;
        }
        return std::nullopt;
    }
};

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
    EXPECT_EQ(options[0], (SystemVoiceOption{QStringLiteral("Beta — en-AU"), QStringLiteral("apple|au-beta")}));
    EXPECT_EQ(options[1].label, QStringLiteral("Aaron — en-GB"));
    EXPECT_EQ(options[2].label, QStringLiteral("Alpha — en-GB"));
}

TEST(NarratorVoice, SystemVoicesGroupByLanguageWithTheScriptsLanguageFirst)
{
    const std::vector<SystemVoice> voices = {
        {QStringLiteral("de"), QStringLiteral("Dieter"), QStringLiteral("de-DE")},
        {QStringLiteral("gb-alpha"), QStringLiteral("Alpha"), QStringLiteral("en-GB")},
        {QStringLiteral("fr"), QStringLiteral("Fifi"), QStringLiteral("fr-FR")},
        {QStringLiteral("au-beta"), QStringLiteral("Beta"), QStringLiteral("en-AU")},
        {QStringLiteral("jbo"), QStringLiteral("Lojban"), QStringLiteral("art-lojban")},
        {QStringLiteral("us"), QStringLiteral("Ann"), QStringLiteral("en")},
    };
    const auto titles = [](const std::vector<SystemVoiceGroup> &groups) {
        QStringList out;
        for (const SystemVoiceGroup &group : groups)
            out << group.title;
        return out;
    };
    EXPECT_EQ(titles(systemVoiceGroups(voices, QStringLiteral("fr-FR"))),
              (QStringList{"French", "English", "German", "art"}));
    EXPECT_EQ(titles(systemVoiceGroups(voices, QStringLiteral("de"))),
              (QStringList{"German", "English", "French", "art"}));
    // A language without voices changes nothing but the order of the others.
    EXPECT_EQ(titles(systemVoiceGroups(voices, QStringLiteral("ja-JP"))),
              (QStringList{"English", "French", "German", "art"}));

    // Inside a group: by language code, then by name; every voice is listed once.
    const std::vector<SystemVoiceGroup> groups = systemVoiceGroups(voices, QStringLiteral("en-US"));
    ASSERT_EQ(groups.front().title, QStringLiteral("English"));
    QStringList english;
    for (const SystemVoiceOption &option : groups.front().options)
        english << option.label;
    EXPECT_EQ(english, (QStringList{"Ann — en", "Beta — en-AU", "Alpha — en-GB"}));
    size_t listed = 0;
    for (const SystemVoiceGroup &group : groups)
        listed += group.options.size();
    EXPECT_EQ(listed, voices.size());
    EXPECT_TRUE(systemVoiceGroups({}, QStringLiteral("en-US")).empty());
}

TEST(NarratorVoice, DefaultFallsBackFromTagToGeorgeToTheLanguageVoice)
{
    const FixedVoices platform = threeVoices();
    FixedVoices none;
    struct Case
    {
        QString tag;
        bool george;
        const SystemVoicePlatform *platform;
        NarratorVoice expected;
    };
    const Case cases[] = {
        {QStringLiteral("kokoro|af_heart"), false, &platform, {QStringLiteral("kokoro"), QStringLiteral("af_heart")}},
        {QString(), true, &platform, {QStringLiteral("kokoro"), QStringLiteral("bm_george")}},
        // A tag without "|" is not a voice: the default is used.
        {QStringLiteral("bm_george"), false, &platform, {QStringLiteral("apple"), QStringLiteral("gb-alpha")}},
        {QStringLiteral("apple|"), false, &platform, {QStringLiteral("apple"), QStringLiteral("gb-alpha")}},
        {QString(), false, &none, {QStringLiteral("apple"), QString()}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(currentNarratorVoice(c.tag, c.george, *c.platform), c.expected) << c.tag.toStdString();
    EXPECT_EQ(narratorSelection(QString(), false, platform), QStringLiteral("apple|gb-alpha"));
    EXPECT_EQ(narratorSelection(QStringLiteral("kokoro|gone"), false, platform), QStringLiteral("kokoro|gone"));
}

class DocumentSettingsSheetTest : public AppTest
{
protected:
    DocumentSettingsSheet::Inputs inputs()
    {
        DocumentSettingsSheet::Inputs in;
        in.scriptName = QStringLiteral("Night Shift");
        in.currentSettings = [this] { return current; };
        in.systemVoices = systemVoiceGroups(platform.voices, platform.language);
        in.narratorVoice = [this](const QString &tag) { return currentNarratorVoice(tag, false, platform); };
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
    current.director = QStringLiteral("Ada");
    DocumentSettingsSheet sheet(inputs());
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    // The empty tag shows the language's system voice without writing it.
    EXPECT_EQ(sheet.narratorPicker()->currentData().toString(), QStringLiteral("apple|gb-alpha"));

    QTest::keyClicks(sheet.loglineField(), QStringLiteral("A"));
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    QTest::keyClick(sheet.loglineField(), Qt::Key_Backspace);
    EXPECT_FALSE(sheet.saveButton()->isEnabled());

    QTest::keyClicks(sheet.genreField(), QStringLiteral("Noir"));
    sheet.synopsisField()->setPlainText(QStringLiteral("Two nurses."));
    const int beta = sheet.narratorPicker()->findData(QStringLiteral("apple|au-beta"));
    sheet.narratorPicker()->setCurrentIndex(beta);
    emit sheet.narratorPicker()->activated(beta);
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
    platform.voices.insert(platform.voices.begin(),
                           {QStringLiteral("de-dieter"), QStringLiteral("Dieter"), QStringLiteral("de-DE")});
    DocumentSettingsSheet sheet(inputs());
    const QComboBox *picker = sheet.narratorPicker();
    QStringList rows;
    for (int i = 0; i < picker->count(); ++i) {
        const bool header = !(picker->model()->flags(picker->model()->index(i, 0)) & Qt::ItemIsSelectable);
        rows << (header ? QStringLiteral("# ") : QString()) + picker->itemText(i);
    }
    EXPECT_EQ(rows, (QStringList{"# System · English", "Beta — en-AU", "Aaron — en-GB", "Alpha — en-GB",
                                 "# System · German", "Dieter — de-DE"}));
}

TEST_F(DocumentSettingsSheetTest, ATagNoRowCarriesShowsNoSelectionAndStaysAsStored)
{
    current.narratorVoiceTag = QStringLiteral("kokoro|bm_missing");
    DocumentSettingsSheet sheet(inputs());
    EXPECT_EQ(sheet.narratorPicker()->currentIndex(), -1);
    // A neural voice that is not installed still auditions: the live player says nothing then.
    sheet.auditionButton()->click();
    EXPECT_EQ(auditioned, QStringList{QStringLiteral("kokoro|bm_missing")});
    QTest::keyClicks(sheet.directorField(), QStringLiteral("Lin"));
    EXPECT_EQ(sheet.working().narratorVoiceTag, QStringLiteral("kokoro|bm_missing"));
}

class DocumentSettingsWindowTest : public AppTest
{
protected:
    void TearDown() override
    {
        if (window) {
            window->document()->undoStack()->setClean();
            delete window.data();
        }
        AppTest::TearDown();
    }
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
    QTest::keyClicks(sheet->loglineField(), QStringLiteral("A nurse hides a patient."));
    QTest::keyClicks(sheet->companyField(), QStringLiteral("Lantern Films"));
    sheet->saveButton()->click();
    EXPECT_EQ(document->value().documentSettings.logline, QStringLiteral("A nurse hides a patient."));
    EXPECT_EQ(document->value().documentSettings.productionCompany, QStringLiteral("Lantern Films"));

    const QString path = QDir(scratch.path()).filePath(QStringLiteral("Settings.qndl"));
    document->saveTo(path);
    EXPECT_EQ(TolvexDocument::open(path).documentSettings, document->value().documentSettings);

    document->undoStack()->undo();
    EXPECT_EQ(document->value().documentSettings, DocumentSettings());
}

TEST_F(DocumentSettingsWindowTest, NarratorAuditionRendersNeuralVoicesOnTheWindowsLivePlayer)
{
    if (!onnxRuntimeBuiltIn())
        GTEST_SKIP() << "This build has no neural voices.";
    InstalledNeuralVoices installed({QStringLiteral("bm_george")});
    Document *document = controller.newDocument();
    window = new DocumentWindow(document, &controller);
    window->show();
    std::vector<std::shared_ptr<RecordingOutput::Log>> outputs;
    KokoroLivePlayer *live = LivePlayerHost::replace(window, InstalledNeuralVoices::recordingPlayer(outputs));
    bool audio = true;
    AuditionPlayer player({[] { return std::unique_ptr<QueuedSpeechSynthesizer>(); }, [&] { return audio; },
                           [] { return true; }});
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
    EXPECT_EQ(live->auditioningKey(), QStringLiteral("kokoro|bm_george|Narrator"));
    EXPECT_EQ(lines, QStringList{QStringLiteral("Hi. I'm George, and I'll be your narrator.")});
    EXPECT_TRUE(sheet->auditionProgress()->isVisible());
    EXPECT_FALSE(sheet->auditionButton()->isVisible());
    QElapsedTimer clock;
    clock.start();
    while (live->auditionState() != KokoroLivePlayer::AuditionState::playing && clock.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(live->auditionState(), KokoroLivePlayer::AuditionState::playing);
    EXPECT_FALSE(sheet->auditionProgress()->isVisible());
    EXPECT_TRUE(sheet->auditionButton()->isVisible() && sheet->auditionButton()->isEnabled());
    ASSERT_GE(outputs.size(), 2u) << "auditions play on their own output";
    EXPECT_EQ(outputs.at(1)->speechBuffers(), 1u);
    EXPECT_TRUE(sheet->auditionMessage()->isHidden());
    EXPECT_FALSE(sheet->saveButton()->isEnabled());

    // Nothing can be heard without an output device: said in the sheet, nothing rendered.
    audio = false;
    sheet->auditionButton()->click();
    EXPECT_EQ(lines.size(), 1);
    EXPECT_TRUE(sheet->auditionMessage()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->auditionMessage()->text(), AuditionPlayer::noAudioOutputMessage());
    sheet->reject();
}
