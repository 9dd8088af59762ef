// Read-aloud in a document window: the commands it carries out, the sheet's Play with a muted
// role, pause and stop, a reading nobody can hear, the neural voices' download when they are
// wanted, and the audio export to a tagged M4A that FFmpeg reads back.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/background_call.h"
#include "app/kit/menu_commands.h"
#include "app/readaloud/kokoro_asset_provisioner.h"
#include "app/readaloud/kokoro_download_banner.h"
#include "app/readaloud/read_aloud_controller.h"
#include "app/readaloud/scene_scope_selector_widget.h"
#include "app/window/document_window.h"
#include "app/window/sheet_presenter.h"
#include "speech/espeak_program.h"
#include "speech/system_speech_queue.h"
#include "speech/system_speech_synthesizer.h"

#include "../speech/m4a_probe.h"
#include "app_test_support.h"
#include "neural_voices_fixture.h"
#include "wait_for.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>
#include <optional>
#include <mutex>

namespace tolvex {
namespace {

using testing::AppTest;
namespace C = Commands;

/// A speech queue that only remembers what it is given and ends an utterance when told to.
class RecordingQueue : public QueuedSpeechSynthesizer
{
public:
    struct Log
    {
        std::vector<UtteranceHandle> spoken;
        bool paused = false;
        int stops = 0;
    };
    explicit RecordingQueue(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    void setReports(Reports reports) override { m_reports = std::move(reports); }
    void speak(const UtteranceHandle &utterance) override { m_log->spoken.push_back(utterance); }
    void stopSpeaking() override { ++m_log->stops; }
    void pauseAtWordBoundary() override { m_log->paused = true; }
    void continueSpeaking() override { m_log->paused = false; }
    bool isPaused() const override { return m_log->paused; }
    bool isSpeaking() const override { return !m_log->spoken.empty(); }

private:
    std::shared_ptr<Log> m_log;
    Reports m_reports;
};

/// A sink with no device behind it: nothing can be played.
class NoDeviceSink : public PcmSink
{
public:
    bool play(const std::vector<float> &, int) override { return false; }
    void discard() override {}
};

/// A system speech engine that could not be loaded: it renders nothing and says why.
class MissingEngineSynthesizer : public SystemSpeechSynthesizer
{
public:
    void render(const QString &, const std::optional<SystemVoice> &, double, const Delivery &) override {}
    std::optional<QString> unavailableReason() const override { return EspeakSpeechSynthesizer::unavailableMessage(); }
};

/// A sink that takes every buffer, as a working audio device does.
class AcceptingSink : public PcmSink
{
public:
    bool play(const std::vector<float> &, int) override { return true; }
    void discard() override {}
};

/// Every text as a short constant tone.
class ToneSynthesizer : public SystemSpeechSynthesizer
{
public:
    void render(const QString &, const std::optional<SystemVoice> &, double, const Delivery &deliver) override
    {
        deliver({16000, 1, std::vector<float>(1600, 0.3f)});
    }
};

/// Speaks every line for as long as it is let: a tone, buffer after buffer, until the delivery
/// says stop, telling `speaking` as it begins. Stopped by nobody, it ends after a minute.
class EndlessSynthesizer : public SystemSpeechSynthesizer
{
public:
    explicit EndlessSynthesizer(std::shared_ptr<QSemaphore> speaking) : m_speaking(std::move(speaking)) {}
    void render(const QString &, const std::optional<SystemVoice> &, double, const Delivery &deliver) override
    {
        m_speaking->release();
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && deliver({16000, 1, std::vector<float>(1600, 0.3f)})) {
        }
    }

private:
    std::shared_ptr<QSemaphore> m_speaking;
};

/// Runs the application's quit as the event loop ends it, then carries on as a test can. The
/// window stays open: the quit is not the window's close, which would stop the export by itself.
void quitApplication()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

const QString script = QStringLiteral("INT. KITCHEN - DAY #1#\n\nRain on the window.\n\nANNA\nMorning, Ben.\n\n"
                                      "BEN\nIs it late?\n\nEXT. PIER - NIGHT\n\nThe ferry waits.\n\n"
                                      "ANNA\nWe should go.\n\nBEN\nNot yet.\n");

class ReadAloudControllerTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = script;
        value.titlePage.title = QStringLiteral("Night *Ferry*");
        value.titlePage.author = QStringLiteral("Mara Quinn");
        document->setValue(value);
        document->undoStack()->clear();
        window = new DocumentWindow(document, &controller);
        window->resize(700, 500);
        window->show();
        for (WindowActionGroup *group : window->actionGroups()) {
            if (auto *readAloud = qobject_cast<ReadAloudController *>(group))
                readAloudController = readAloud;
        }
        ASSERT_TRUE(readAloudController);
        readAloudController->setSpeechQueue(std::make_unique<RecordingQueue>(queue));
    }

    void TearDown() override { delete window.data(); }

    QStringList spokenTexts() const
    {
        QStringList texts;
        for (const UtteranceHandle &utterance : queue->spoken)
            texts.append(utterance->text);
        return texts;
    }

    DocumentController controller{prompts};
    Document *document = nullptr;
    QPointer<DocumentWindow> window;
    ReadAloudController *readAloudController = nullptr;
    std::shared_ptr<RecordingQueue::Log> queue = std::make_shared<RecordingQueue::Log>();
};

TEST_F(ReadAloudControllerTest, ToolsReadAloudOpensTheSheetFedByTheWindow)
{
    for (const char *command : {C::readAloudScoped, C::readAloudPauseResume, C::readAloudStop, C::readAloudPlay,
                                C::readAloudPlayFromCurrentScene, C::exportReadAloudFile, C::openSelfTapeExport})
        EXPECT_TRUE(window->carriesOut(QString::fromLatin1(command))) << command;

    ASSERT_TRUE(window->handleCommand(C::readAloudScoped));
    QApplication::processEvents();
    auto *sheet = qobject_cast<ReadAloudSheet *>(window->sheets()->current());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(readAloudController->sceneRows(),
              (std::vector<SceneRow>{{0, "1 · INT. KITCHEN - DAY"}, {1, "2 · EXT. PIER - NIGHT"}}));
    EXPECT_EQ(sheet->mutePicker()->count(), 3);   // nobody, ANNA, BEN
    sheet->cancelButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(window->sheets()->current());
    EXPECT_TRUE(queue->spoken.empty());
}

TEST_F(ReadAloudControllerTest, SheetPlayReadsTheScopeWithTheMutedRolesLinesAsGaps)
{
    window->handleCommand(C::readAloudScoped);
    QApplication::processEvents();
    auto *sheet = qobject_cast<ReadAloudSheet *>(window->sheets()->current());
    ASSERT_TRUE(sheet);
    sheet->scopeSelector()->setMode(ScopeMode::sceneRange);
    sheet->scopeSelector()->setRange(1, 1);
    sheet->mutePicker()->setCurrentText("ANNA");
    sheet->playButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(window->sheets()->current());

    // The pier scene only; Anna's line is a silent gap before Ben's.
    const QStringList texts = spokenTexts();
    EXPECT_FALSE(texts.contains("We should go."));
    EXPECT_FALSE(texts.contains("Morning, Ben."));
    ASSERT_TRUE(texts.contains("Not yet."));
    const auto ben = std::find_if(queue->spoken.begin(), queue->spoken.end(),
                                  [](const UtteranceHandle &u) { return u->text == "Not yet."; });
    EXPECT_GT((*ben)->preUtteranceDelay, 1.0);
    EXPECT_EQ(readAloudController->systemPlayer().state(), TTSPlayer::State::playing);
    EXPECT_EQ(readAloudController->toolbar()->statusText(), "Reading…");

    window->handleCommand(C::readAloudPauseResume);
    EXPECT_TRUE(queue->paused);
    EXPECT_EQ(readAloudController->toolbar()->statusText(), "Paused");
    window->handleCommand(C::readAloudPauseResume);
    EXPECT_FALSE(queue->paused);
    window->handleCommand(C::readAloudStop);
    EXPECT_EQ(readAloudController->systemPlayer().state(), TTSPlayer::State::idle);
    EXPECT_EQ(readAloudController->toolbar()->statusText(), "Read Aloud");
}

TEST_F(ReadAloudControllerTest, AReadingNobodyCanHearIsReportedNotFinished)
{
    readAloudController->setSpeechQueue(
        std::make_unique<SystemSpeechQueue>(std::make_unique<ToneSynthesizer>(), std::make_unique<NoDeviceSink>()));
    window->handleCommand(C::readAloudPlay);
    QElapsedTimer clock;
    clock.start();
    while (prompts.errors.isEmpty() && clock.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(prompts.errors, QStringList{TTSPlayer::noAudioDeviceMessage()});
    EXPECT_EQ(prompts.notices, 1) << "found while the reading plays, it takes none of the writer's keys";
    EXPECT_EQ(readAloudController->systemPlayer().state(), TTSPlayer::State::idle);
}

// Without espeak-ng, Play showed "Reading…" while it played silence and said nothing, or blamed
// the audio device when there was none either: the reading does not start and the one cause is
// told.
TEST_F(ReadAloudControllerTest, WithoutItsSpeechEnginePlaySaysSoAndReadsNothing)
{
    const struct
    {
        const char *name;
        std::function<std::unique_ptr<PcmSink>()> sink;
    } cases[] = {
        {"with an audio device", [] { return std::make_unique<AcceptingSink>(); }},
        {"without one", [] { return std::make_unique<NoDeviceSink>(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.errors.clear();
        readAloudController->setSpeechQueue(
            std::make_unique<SystemSpeechQueue>(std::make_unique<MissingEngineSynthesizer>(), c.sink()));
        QSignalSpy states(&readAloudController->systemPlayer(), &TTSPlayer::stateChanged);
        window->handleCommand(C::readAloudPlay);
        QApplication::processEvents();
        EXPECT_EQ(prompts.errors, QStringList{EspeakSpeechSynthesizer::unavailableMessage()});
        EXPECT_TRUE(states.isEmpty()) << "never playing, never \u201cReading\u2026\u201d";
        EXPECT_EQ(readAloudController->toolbar()->statusText(), QStringLiteral("Read Aloud"));
        EXPECT_EQ(readAloudController->systemPlayer().state(), TTSPlayer::State::idle);
    }
    EXPECT_TRUE(EspeakSpeechSynthesizer::unavailableMessage().contains(QStringLiteral("apt install espeak-ng")));
}

TEST_F(ReadAloudControllerTest, InstalledNeuralVoicesReadLiveAndPauseResumeAndStopAct)
{
    testing::InstalledNeuralVoices voices({QStringLiteral("af_heart"), QStringLiteral("bm_george")});
    std::vector<std::shared_ptr<testing::RecordingOutput::Log>> outputs;
    readAloudController->setLivePlayer(testing::InstalledNeuralVoices::recordingPlayer(outputs));
    KokoroLivePlayer *live = readAloudController->livePlayer();
    using State = KokoroLivePlayer::State;

    window->handleCommand(C::readAloudPlay);
    EXPECT_TRUE(queue->spoken.empty()) << "the system voices stay silent";
    EXPECT_EQ(live->state(), State::preparing);
    EXPECT_EQ(readAloudController->toolbar()->statusText(), "Preparing…");
    QElapsedTimer clock;
    clock.start();
    testing::RecordingOutput::Log &output = *outputs.at(0);
    // Playback starts, then the first chunks reach the output.
    while ((live->state() == State::preparing || output.speechBuffers() == 0) && clock.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(live->state(), State::playing);
    EXPECT_EQ(readAloudController->toolbar()->statusText(), "Reading…");
    EXPECT_TRUE(output.running && output.playing);
    EXPECT_GE(output.speechBuffers(), 1u);

    window->handleCommand(C::readAloudPauseResume);
    EXPECT_EQ(live->state(), State::paused);
    EXPECT_FALSE(output.playing);
    EXPECT_EQ(readAloudController->toolbar()->statusText(), "Paused");
    window->handleCommand(C::readAloudPauseResume);
    EXPECT_EQ(live->state(), State::playing);
    EXPECT_TRUE(output.playing);
    window->handleCommand(C::readAloudStop);
    EXPECT_EQ(live->state(), State::idle);
    EXPECT_FALSE(output.running);
    EXPECT_EQ(readAloudController->toolbar()->statusText(), "Read Aloud");
    EXPECT_TRUE(prompts.errors.isEmpty());

    // A script read by system voices only leaves the neural player alone, installed or not.
    TolvexDocument value = document->value();
    for (const QString &name : {QStringLiteral("ANNA"), QStringLiteral("BEN")}) {
        CastProfile profile;
        profile.preferredVoice = Voice{QStringLiteral("apple"), QStringLiteral("gmw/en-US")};
        value.castProfiles.insert(name, profile);
    }
    value.documentSettings.narratorVoiceTag = QStringLiteral("apple|gmw/en-US");
    document->setValue(value);
    window->handleCommand(C::readAloudPlay);
    EXPECT_EQ(live->state(), State::idle);
    EXPECT_TRUE(spokenTexts().contains("Rain on the window."));

    // Closing the window in the middle of a neural reading ends it cleanly.
    value.castProfiles.clear();
    value.documentSettings.narratorVoiceTag.clear();
    document->setValue(value);
    window->handleCommand(C::readAloudPlay);
    ASSERT_EQ(live->state(), State::preparing);
    delete window.data();
    EXPECT_FALSE(output.running);
}

/// The espeak-ng program the phonemizer runs, missing for as long as this lives.
class MissingEspeakProgram
{
public:
    MissingEspeakProgram() { qputenv(EspeakProgram::overrideVariable, "/nonexistent/espeak-ng"); }
    ~MissingEspeakProgram() { qunsetenv(EspeakProgram::overrideVariable); }
    MissingEspeakProgram(const MissingEspeakProgram &) = delete;
    MissingEspeakProgram &operator=(const MissingEspeakProgram &) = delete;
};

// With the neural voices installed and espeak-ng missing, the lines routed to a system voice
// played as silence, and a reading all in neural voices did nothing and said nothing: they too
// need espeak-ng, the program, to spell their text (the test that let such a reading start had
// the library missing and the program still there). Play checks what the reading needs first
// and names what is missing, as the audio export does.
TEST_F(ReadAloudControllerTest, NeuralReadingSaysWhatIsMissingBeforePlaying)
{
    testing::InstalledNeuralVoices voices({QStringLiteral("af_heart"), QStringLiteral("bm_george")});
    std::vector<std::shared_ptr<testing::RecordingOutput::Log>> outputs;
    readAloudController->setLivePlayer(testing::InstalledNeuralVoices::recordingPlayer(outputs));
    KokoroLivePlayer *live = readAloudController->livePlayer();
    using State = KokoroLivePlayer::State;
    const struct
    {
        const char *name;
        bool benBySystemVoice;
        bool libraryMissing;
        bool programMissing;
        QStringList told;
    } cases[] = {
        {"lines by a system voice, the library missing", true, true, false,
         {EspeakSpeechSynthesizer::unavailableMessage()}},
        {"all neural, the program missing", false, false, true, {EspeakProgram::missingMessage()}},
        {"all neural, espeak-ng missing whole", false, true, true, {EspeakProgram::missingMessage()}},
        {"lines by a system voice, the program missing", true, false, true, {EspeakProgram::missingMessage()}},
        {"all neural, only the library missing", false, true, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.errors.clear();
        std::optional<MissingEspeakProgram> program;
        if (c.programMissing)
            program.emplace();
        if (c.libraryMissing)
            readAloudController->setSpeechQueue(std::make_unique<SystemSpeechQueue>(
                std::make_unique<MissingEngineSynthesizer>(), std::make_unique<AcceptingSink>()));
        else
            readAloudController->setSpeechQueue(std::make_unique<RecordingQueue>(queue));
        TolvexDocument value = document->value();
        value.castProfiles.clear();
        if (c.benBySystemVoice) {
            CastProfile ben;
            ben.preferredVoice = Voice{QString::fromUtf16(TTSVoiceRouter::systemProvider), QStringLiteral("gmw/en-US")};
            value.castProfiles.insert(QStringLiteral("BEN"), ben);
        }
        document->setValue(value);
        window->handleCommand(C::readAloudPlay);
        EXPECT_EQ(prompts.errors, c.told);
        if (c.told.isEmpty()) {
            EXPECT_EQ(live->state(), State::preparing);
            window->handleCommand(C::readAloudStop);
            continue;
        }
        EXPECT_EQ(live->state(), State::idle) << "no reading with silent lines in it";
        EXPECT_EQ(readAloudController->toolbar()->statusText(), QStringLiteral("Read Aloud"));
    }
    EXPECT_TRUE(EspeakProgram::missingMessage().contains(QStringLiteral("apt install espeak-ng")));
}

TEST_F(ReadAloudControllerTest, NeuralReadingWithoutAnAudioDeviceSaysSoAndNeverFinishes)
{
    testing::InstalledNeuralVoices voices({QStringLiteral("af_heart"), QStringLiteral("bm_george")});
    std::vector<std::shared_ptr<testing::RecordingOutput::Log>> outputs;
    readAloudController->setLivePlayer(testing::InstalledNeuralVoices::recordingPlayer(outputs));
    outputs.at(0)->startFailure = SystemLiveAudioOutput::noDeviceDescription();
    std::vector<KokoroLivePlayer::State> states;
    QObject::connect(readAloudController->livePlayer(), &KokoroLivePlayer::stateChanged,
            [&](KokoroLivePlayer::State state) { states.push_back(state); });

    window->handleCommand(C::readAloudPlay);
    QElapsedTimer clock;
    clock.start();
    while (prompts.errors.isEmpty() && clock.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(prompts.errors, QStringList{TTSPlayer::noAudioDeviceMessage()});
    EXPECT_EQ(prompts.notices, 1) << "found while the reading plays, it takes none of the writer's keys";
    EXPECT_EQ(std::count(states.begin(), states.end(), KokoroLivePlayer::State::finished), 0);
    EXPECT_TRUE(outputs.at(0)->buffers.empty());
}

TEST_F(ReadAloudControllerTest, WantedNeuralVoiceWithoutADownloadAddressLeavesTheSystemVoicesReading)
{
    QSettings().remove(QLatin1String(KokoroAssetProvisioner::manifestURLSetting));
    TolvexDocument value = document->value();
    value.documentSettings.narratorVoiceTag = QStringLiteral("kokoro|bm_george");
    document->setValue(value);
    window->handleCommand(C::readAloudPlay);
    EXPECT_EQ(readAloudController->provisioner()->status(), KokoroAssetProvisioner::Status::unavailable);
    EXPECT_FALSE(readAloudController->banner()->isHidden());
    EXPECT_TRUE(spokenTexts().contains("Rain on the window."));

    // With an address that cannot be reached the download fails and offers Retry.
    QSettings().setValue(QLatin1String(KokoroAssetProvisioner::manifestURLSetting),
                         QStringLiteral("http://127.0.0.1:9/kokoro/manifest.json"));
    readAloudController->provisioner()->startIfNeeded();
    EXPECT_EQ(readAloudController->provisioner()->status(), KokoroAssetProvisioner::Status::downloading);
    EXPECT_EQ(readAloudController->banner()->text(), "Downloading Tolvex voices… 0%");
    QSignalSpy changed(readAloudController->provisioner(), &KokoroAssetProvisioner::changed);
    QElapsedTimer clock;
    clock.start();
    while (readAloudController->provisioner()->isDownloading() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(readAloudController->provisioner()->status(), KokoroAssetProvisioner::Status::failed);
    EXPECT_EQ(readAloudController->banner()->text(), "Voice download failed — using system voices.");
    EXPECT_FALSE(readAloudController->banner()->retryButton()->isHidden());
    QSettings().remove(QLatin1String(KokoroAssetProvisioner::manifestURLSetting));
}

TEST_F(ReadAloudControllerTest, ExportWritesATaggedM4AWithTheProgressSheetUp)
{
    const QString path = QDir(scratch.path()).filePath("night.m4a");
    prompts.exportLocations.push_back(QDir(scratch.path()).filePath("night"));   // the extension is added
    QSignalSpy ended(readAloudController, &ReadAloudController::exportEnded);
    readAloudController->exportReadAloudAudio({ExportSelection::wholeScript(), std::nullopt, false, false});
    ASSERT_TRUE(readAloudController->exportProgress());
    QApplication::processEvents();
    EXPECT_TRUE(qobject_cast<TTSExportProgressSheet *>(window->sheets()->current()));
    EXPECT_EQ(readAloudController->toolbar()->statusText(), "Exporting audio…");
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_FALSE(readAloudController->exportProgress());
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();

    const auto probe = tolvex::testing::M4AProbe::read(path);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->audioCodec, AV_CODEC_ID_AAC);
    EXPECT_GT(probe->seconds, 2.0);
    EXPECT_EQ(probe->tags.value("title"), "Night Ferry");
    EXPECT_EQ(probe->tags.value("artist"), "Mara Quinn");
    EXPECT_EQ(probe->tags.value("album"), "Night Ferry");
    QApplication::processEvents();
    EXPECT_FALSE(window->sheets()->current());
}

TEST_F(ReadAloudControllerTest, CancelledExportLeavesNoFileAndNoAlert)
{
    TolvexDocument value = document->value();
    for (int i = 0; i < 30; ++i)
        value.text += QStringLiteral("\nINT. HALL %1 - DAY\n\nANNA\nOne more line to say, and then another one.\n").arg(i);
    document->setValue(value);
    const QString path = QDir(scratch.path()).filePath("long.m4a");
    prompts.exportLocations.push_back(path);
    QSignalSpy ended(readAloudController, &ReadAloudController::exportEnded);
    readAloudController->exportReadAloudAudio({ExportSelection::wholeScript(), std::nullopt, false, false});
    readAloudController->progressSheet()->cancelButton()->click();
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_TRUE(prompts.errors.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The recording ran on a thread of its own that the end of the process did not wait for: a quit
// while it spoke a line ended the process with the recording's unfinished file still beside the
// writer's files. A quit, or the window's close, stops it within the line, and the wait for the
// application's work finds it gone along with its file.
TEST_F(ReadAloudControllerTest, AQuitOrACloseWhileAnExportSpeaksLeavesNoFileBehind)
{
    const struct
    {
        const char *name;
        bool quit;   ///< else the window closes
    } cases[] = {{"the application quits", true}, {"the window closes", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const auto inFolder = [&folder] {
            return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        prompts.exportLocations.push_back(QDir(folder.path()).filePath("night.m4a"));
        const auto speaking = std::make_shared<QSemaphore>();
        readAloudController->setExportSynthesizer(
            [speaking] { return std::make_unique<EndlessSynthesizer>(speaking); });
        QSignalSpy ended(readAloudController, &ReadAloudController::exportEnded);
        readAloudController->exportReadAloudAudio({ExportSelection::wholeScript(), std::nullopt, false, false});
        ASSERT_TRUE(speaking->tryAcquire(1, 60000)) << "the recording never began";
        WAIT_FOR_TRUE(!inFolder().isEmpty(), 60000);   // its unfinished file

        if (c.quit) {
            quitApplication();
        } else {
            delete window.data();
        }
        EXPECT_TRUE(applicationPoolsDone(60000)) << "the recording went on";
        EXPECT_EQ(inFolder().join(u' ').toStdString(), "");
        QApplication::processEvents();
        EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
        if (c.quit)
            EXPECT_EQ(ended.count(), 1) << "the window heard how its export ended";
    }
}

TEST_F(ReadAloudControllerTest, ExportOfAScopeWithoutSpeechSaysWhyInsteadOfDoingNothing)
{
    const struct
    {
        const char *what;
        QString text;
        ExportSelection selection;
        std::optional<QString> muted;
        bool expectAlert;
    } cases[] = {
        {"scenes past the end", script, ExportSelection::sceneRange(7, 9), std::nullopt, true},
        {"an empty script", QString(), ExportSelection::wholeScript(), std::nullopt, true},
        {"an empty script, a role muted", QString(), ExportSelection::wholeScript(), QStringLiteral("ANNA"), true},
        // Only the muted role's gaps: a reader track of timed silences is still something to record.
        {"only the muted role speaks", QStringLiteral("ANNA\nHello.\n"), ExportSelection::wholeScript(),
         QStringLiteral("ANNA"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TolvexDocument value = document->value();
        value.text = c.text;
        document->setValue(value);
        prompts.errors.clear();
        prompts.errorDetails.clear();
        prompts.exportPanels.clear();
        readAloudController->exportReadAloudAudio({c.selection, c.muted, false, false});
        EXPECT_FALSE(readAloudController->exportProgress());
        if (c.expectAlert) {
            EXPECT_TRUE(prompts.exportPanels.empty()) << "no save panel for a file that would hold nothing";
            EXPECT_EQ(prompts.errors, QStringList{ReadAloudController::nothingToExportTitle()});
            EXPECT_EQ(prompts.errorDetails, QStringList{ReadAloudController::nothingToExportText(c.selection)});
        } else {
            EXPECT_EQ(prompts.exportPanels.size(), 1u);
            EXPECT_TRUE(prompts.errors.isEmpty());
        }
    }
    EXPECT_NE(ReadAloudController::nothingToExportText(ExportSelection::wholeScript()),
              ReadAloudController::nothingToExportText(ExportSelection::sceneRange(0, 0)));
}

// Without espeak-ng the export asked where to save, then failed saying no line gave any audio:
// the missing engine is told before the save panel, as Play tells it.
TEST_F(ReadAloudControllerTest, WithoutItsSpeechEngineTheAudioExportSaysSoBeforeAskingWhere)
{
    readAloudController->setSpeechQueue(
        std::make_unique<SystemSpeechQueue>(std::make_unique<MissingEngineSynthesizer>(), std::make_unique<AcceptingSink>()));
    const struct
    {
        const char *what;
        std::optional<QString> muted;
    } cases[] = {{"the whole reading", std::nullopt}, {"a reader track", QStringLiteral("ANNA")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        prompts.errors.clear();
        prompts.exportPanels.clear();
        readAloudController->exportReadAloudAudio({ExportSelection::wholeScript(), c.muted, false, false});
        EXPECT_FALSE(readAloudController->exportProgress());
        EXPECT_TRUE(prompts.exportPanels.empty()) << "no save panel for a recording that cannot be made";
        EXPECT_EQ(prompts.errors, QStringList{EspeakSpeechSynthesizer::unavailableMessage()});
    }
}

// With the neural voices installed and the espeak-ng program missing, the audio export said only
// "The synthesizer produced no usable audio buffers." after the save panel, or, with the library
// there, quietly recorded the system voices instead: it names the missing program before asking
// where to save.
TEST_F(ReadAloudControllerTest, WithoutTheEspeakProgramTheNeuralAudioExportSaysSoBeforeAskingWhere)
{
    testing::InstalledNeuralVoices voices({QStringLiteral("af_heart"), QStringLiteral("bm_george")});
    const MissingEspeakProgram program;
    for (const bool libraryMissing : {false, true}) {
        SCOPED_TRACE(libraryMissing ? "espeak-ng missing whole" : "only the program missing");
        prompts.errors.clear();
        prompts.exportPanels.clear();
        if (libraryMissing)
            readAloudController->setSpeechQueue(std::make_unique<SystemSpeechQueue>(
                std::make_unique<MissingEngineSynthesizer>(), std::make_unique<AcceptingSink>()));
        readAloudController->exportReadAloudAudio({ExportSelection::wholeScript(), std::nullopt, false, false});
        EXPECT_FALSE(readAloudController->exportProgress());
        EXPECT_TRUE(prompts.exportPanels.empty()) << "no save panel for a recording that cannot be made";
        EXPECT_EQ(prompts.errors, QStringList{EspeakProgram::missingMessage()});
    }
}

TEST_F(ReadAloudControllerTest, PlayOnAScopeWithoutSpeechSaysWhyInsteadOfStayingSilent)
{
    TolvexDocument value = document->value();
    value.text = QString();
    document->setValue(value);
    prompts.errors.clear();
    readAloudController->playReadAloud({ExportSelection::wholeScript(), std::nullopt, false, false});
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("Nothing to Read")});
}

} // namespace
} // namespace tolvex
