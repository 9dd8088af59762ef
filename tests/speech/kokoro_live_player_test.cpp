// The live player on tiny stage models run by ONNX Runtime and an output that keeps what it is
// given: chunks of a scene reach the output in reading order, at most eight ahead of what has
// been heard; pause, resume and stop act; a reading nobody can hear fails instead of finishing;
// auditions render, cache and give way to newer ones.
#include "core/fountain_parser.h"
#include "core/tts_mapper.h"
#include "speech/kokoro_live_player.h"
#include "speech/kokoro_phonemizer_session.h"
#include "speech/kokoro_synthesizer.h"
#include "speech/onnx_model_runtime.h"
#include "speech/speech_text_preparation.h"
#include "speech/system_speech_synthesizer.h"
#include "speech/tts_player.h"

#include "recording_audio_output.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

using namespace tolvex;

namespace {

// The padding is counted in samples at 24 kHz: 12 ms * 24000 / 1000 = 288 on each side. The last
// argument is the level below which a sample counts as quiet.
TEST(LivePlayerTrimTest, QuietEdgesKeepTwelveMillisecondsOfPadding)
{
    // Samples 500 to 1499 are loud, with 500 quiet ones on either side. That is more than the
    // padding, so 1000 + 288 + 288 = 1576 samples remain and the first loud one moves to index
    // 288.
    std::vector<float> speech(2000, 0.0f);
    for (size_t i = 500; i < 1500; ++i)
        speech[i] = 0.5f;
    const std::vector<float> trimmed = KokoroLivePlayer::trimEdges(speech, 12, 0.006f);
    EXPECT_EQ(trimmed.size(), 1000u + 2 * 288);
    EXPECT_EQ(trimmed[288], 0.5f);

    // Speech near the ends keeps only the padding there is.
    std::vector<float> early(1000, 0.0f);
    // A single negative sample shows that magnitude counts, not sign. Only ten samples lie before
    // it, so the result is 10 + 1 + 288 = 299 long.
    early[10] = -0.2f;
    EXPECT_EQ(KokoroLivePlayer::trimEdges(early, 12, 0.006f).size(), 10u + 1 + 288);

    // All 900 samples lie under the 0.006 threshold, so there is no speech to trim around and the
    // input comes back unchanged.
    const std::vector<float> quiet(900, 0.005f);
    EXPECT_EQ(KokoroLivePlayer::trimEdges(quiet, 12, 0.006f), quiet) << "a quiet chunk is not emptied";
    EXPECT_TRUE(KokoroLivePlayer::trimEdges({}, 12, 0.006f).empty());
}

#ifdef TOLVEX_STAGE_MODELS_DIR

using tolvex::testing::RecordingOutput;
using tolvex::testing::playOut;

/// Every system-voice line as 0.1 s of a constant level at 16 kHz; counts the lines it renders.
class ToneSynthesizer : public SystemSpeechSynthesizer
{
public:
    // The counter belongs to the test fixture and must outlive this object. It is atomic because
    // lines are rendered on the player's worker while the test thread reads the count.
    explicit ToneSynthesizer(std::atomic_int *rendered) : m_rendered(rendered) {}
    void render(const QString &text, const std::optional<SystemVoice> &, double, const Delivery &deliver) override
    {
        ++*m_rendered;
        // Blank text is counted but delivers no audio. Otherwise 1600 samples at 16000 per second
        // give 0.1 s, which becomes about 2400 samples at the 24 kHz the scene test measures.
        if (!text.trimmed().isEmpty())
            deliver({16000, 1, std::vector<float>(1600, 0.25f)});
    }

private:
    std::atomic_int *m_rendered;
};

/// Remembers system-voice auditions.
class RecordingSpeech : public QueuedSpeechSynthesizer
{
public:
    explicit RecordingSpeech(QStringList *spoken) : m_spoken(spoken) {}
    // The callbacks are dropped, so the player is never told that a system-voice audition has
    // started or ended.
    void setReports(Reports) override {}
    void speak(const UtteranceHandle &utterance) override { m_spoken->append(utterance->text); }
    void stopSpeaking() override {}
    void pauseAtWordBoundary() override {}
    void continueSpeaking() override {}
    bool isPaused() const override { return false; }
    bool isSpeaking() const override { return false; }

private:
    QStringList *m_spoken;
};

// Keeps this thread's event loop turning while it polls, because results from the worker reach the
// player as events here; a plain sleep would hold them back. The condition is checked once more
// after a timeout, and it can run many times, so its side effects repeat.
bool waitUntil(const std::function<bool()> &done, int milliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The identifier matches the af_heart.bin pack that SetUp() writes. The system voice below has an
// empty identifier and needs no pack.
const Voice heart{QStringLiteral("kokoro"), QStringLiteral("af_heart")};
const Voice systemDefault{QStringLiteral("apple"), QString()};

// The model runtime and the synthesizer are shared by the whole suite, while voice packs, counters
// and output logs are new for each test. The callbacks handed to the player write into these
// members through this, so a player must not outlive its test.
class KokoroLivePlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        QFile weights(s_dir->filePath("hnsf_weights.json"));
        ASSERT_TRUE(weights.open(QIODevice::WriteOnly));
        weights.write(R"({"linear_weights": [0.3, 0.2, 0.1, 0.1, 0.05, 0.05, 0.02, 0.02, 0.01], "linear_bias": 0.0})");
        weights.close();
        // Ownership moves to the raw static pointer, so that TearDownTestSuite() decides when the
        // runtime goes.
        s_runtime = makeDefaultModelRuntime().release();
        s_synth = std::make_shared<const KokoroSynthesizer>(KokoroSynthesizer::load(
            {QStringLiteral(TOLVEX_STAGE_MODELS_DIR), s_dir->filePath("hnsf_weights.json")},
            KokoroPhonemizer({QStringLiteral(TOLVEX_PHONEMIZER_VENV)}, 30), *s_runtime, s_dir->filePath("compiled")));
    }

    static void TearDownTestSuite()
    {
        // The synthesizer was loaded with this runtime, so it is released first. The folder with
        // its weights and compiled models goes last.
        s_synth.reset();
        delete s_runtime;
        delete s_dir;
    }

    void SetUp() override
    {
        QFile pack(m_voices.filePath("af_heart.bin"));
        ASSERT_TRUE(pack.open(QIODevice::WriteOnly));
        // Writes 1024 floats, or 4096 bytes: a ramp from 0 to 255/512 repeated four times. Going
        // through qToLittleEndian fixes the byte order of the file whatever the host uses.
        for (int i = 0; i < 4 * 256; ++i) {
            char raw[4];
            qToLittleEndian(float(i % 256) / 512.0f, raw);
            pack.write(raw, 4);
        }
    }

    KokoroLivePlayer::Sources sources()
    {
        KokoroLivePlayer::Sources sources;
        // Counts builds and can fail on demand. The flag is read at each call, so clearing it lets
        // a later attempt by the same player succeed.
        sources.makeSynthesizer = [this]() -> std::shared_ptr<const KokoroSynthesizer> {
            ++synthesizerBuilds;
            if (synthesizerFails)
                throw std::runtime_error("no models");
            return s_synth;
        };
        // The lookup doubles as a counter. The warm-up voice is counted apart, so that
        // renderedChunks covers just the chunks of readings and auditions.
        sources.voiceBinFor = [this](const Voice &voice) -> std::optional<QString> {
            if (voice.identifier == QStringLiteral("bm_george"))
                ++warmUpVoiceLookups;
            else
                ++renderedChunks;   // asked once per neural chunk
            const QString path = m_voices.filePath(voice.identifier + ".bin");
            // Checks existence only: a voice without a pack gives no path, whereas a damaged pack
            // is still handed out and fails later, when it is used.
            return QFile::exists(path) ? std::optional<QString>(path) : std::nullopt;
        };
        sources.makePhonemizerSession = [] {
            return std::make_unique<KokoroPhonemizerSession>(
                KokoroPhonemizer::VenvLocation{QStringLiteral(TOLVEX_PHONEMIZER_VENV)});
        };
        return sources;
    }

    KokoroLivePlayer::Platform platform()
    {
        KokoroLivePlayer::Platform platform;
        // The log is shared between the output and the fixture, so a test can still read it after
        // the player and its output are destroyed. Logs are kept in order of creation, which
        // reading() and auditions() depend on.
        platform.makeOutput = [this] {
            outputs.push_back(std::make_shared<RecordingOutput::Log>());
            return std::make_unique<RecordingOutput>(outputs.back());
        };
        // Uses the same counter as the neural voice lookup, so one number tells how much was
        // rendered whichever kind of voice spoke.
        platform.makeSystemSynthesizer = [this] { return std::make_unique<ToneSynthesizer>(&renderedChunks); };
        platform.systemVoice = [](const QString &) { return std::nullopt; };
        platform.makeAuditionSpeech = [this] { return std::make_unique<RecordingSpeech>(&spokenAuditions); };
        return platform;
    }

    /// The neural speech of one chunk as the player should schedule it.
    static std::vector<float> expectedSpeech(const QString &text, const QString &pack)
    {
        // Repeats the steps expected of the player: prepare the text, phonemize, synthesize at
        // 0.81, trim. The tests compare samples for exact equality, so a change to one of these
        // values in the player has to be made here as well.
        const QString phonemes = s_synth->phonemize(prepareSpeechText(text)).phonemes;
        return KokoroLivePlayer::trimEdges(s_synth->synthesize(phonemes, pack, 0.81f), 12, 0.006f);
    }

    static std::vector<SpeechUnit> lines(int count)
    {
        std::vector<SpeechUnit> units;
        for (int i = 0; i < count; ++i) {
            units.push_back(SpeechUnit::speak(QStringLiteral("Line %1.").arg(i), SpeechRole::dialogue,
                                              QStringLiteral("ANNA")));
            units.push_back(SpeechUnit::pause(PauseLength::short_));
        }
        return units;
    }

    // The state history is cleared before connecting, so states() describes the newest player made
    // here. The output logs are not cleared: a test that makes several players must empty them
    // itself, or reading() keeps pointing at the first one.
    std::unique_ptr<KokoroLivePlayer> makePlayer()
    {
        auto player = std::make_unique<KokoroLivePlayer>(sources(), platform());
        seenStates.clear();
        QObject::connect(player.get(), &KokoroLivePlayer::stateChanged,
                         [this](KokoroLivePlayer::State state) { seenStates.push_back(state); });
        return player;
    }

    const std::vector<KokoroLivePlayer::State> &states() const { return seenStates; }

    // The reading output is created first and the audition output second. The first already exists
    // when makePlayer() returns, which lets a test set a start failure on it before speak().
    RecordingOutput::Log &reading() { return *outputs.at(0); }
    RecordingOutput::Log &auditions() { return *outputs.at(1); }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline ModelRuntime *s_runtime = nullptr;
    static inline std::shared_ptr<const KokoroSynthesizer> s_synth;

    QTemporaryDir m_voices;
    std::vector<std::shared_ptr<RecordingOutput::Log>> outputs;
    QStringList spokenAuditions;
    std::atomic_int synthesizerBuilds = 0;
    std::atomic_int warmUpVoiceLookups = 0;
    std::atomic_int renderedChunks = 0;
    bool synthesizerFails = false;
    std::vector<KokoroLivePlayer::State> seenStates;
};

using State = KokoroLivePlayer::State;

TEST_F(KokoroLivePlayerTest, SceneIsScheduledInReadingOrderAndFinishesOnceHeard)
{
    const ParsedFountain script = FountainParser::parse(QStringLiteral(
        "INT. KITCHEN - NIGHT\n\nRain taps the window.\n\nANNA\nHello, Ben. Is it late?\n\nBEN\nCall 555-1234 now.\n"));
    const std::vector<SpeechUnit> units = TTSMapper::utterances(script, TTSMapper::speakingCharacters(script), false);
    // Anna speaks neurally, Ben with a neural voice whose pack is missing, narration with the
    // default system voice.
    const LiveChunker::VoiceFunction voiceFor = [](const SpeechUnit::SpokenText &line) {
        if (line.character == QStringLiteral("ANNA"))
            return heart;
        if (line.character == QStringLiteral("BEN"))
            return Voice{QStringLiteral("kokoro"), QStringLiteral("bm_missing")};
        return systemDefault;
    };
    // Cuts the scene with the same limits the player is expected to use (7, 12 and 16), so the
    // test knows how many chunks to wait for and what each should contain.
    const std::vector<LiveChunker::Chunk> chunks =
        LiveChunker::chunks(LiveChunker::mergeShortUtterances(units, 7), voiceFor, 12, 16);
    ASSERT_GE(chunks.size(), 3u);

    auto player = makePlayer();
    player->speak(units, voiceFor);
    EXPECT_EQ(player->state(), State::preparing);
    EXPECT_TRUE(player->isActive());
    // Silence takes buffers of its own, so this count can be reached before the last speech has
    // arrived; waiting for the worker covers the rest.
    ASSERT_TRUE(waitUntil([&] { return !outputs.empty() && reading().running && reading().buffers.size() >= chunks.size(); }));
    // The order matters: first the worker finishes, then the events it posted are handled. The
    // other way round, the last buffers could still be on their way.
    player->waitForWorker();
    QCoreApplication::processEvents();
    EXPECT_EQ(player->state(), State::playing);

    // Silence before a chunk, then its speech: neural for Anna, the tone of the default system
    // voice for the narration and for Ben, whose pack is missing.
    std::vector<std::vector<float>> expected;
    for (const LiveChunker::Chunk &chunk : chunks) {
        // The fraction is cut off: half a second gives 12000 frames, and a silence shorter than
        // one frame gets no buffer at all.
        const auto frames = long(24000 * chunk.leadingSilence);
        if (frames >= 1)
            expected.emplace_back(size_t(frames), 0.0f);
        // Neural speech is synthesized again and compared sample by sample. For the other chunks
        // the recorded buffer is taken as the expected one, so the loop below checks just that it
        // is not empty, and its length is checked afterwards.
        if (chunk.voice == heart)
            expected.push_back(expectedSpeech(chunk.text, m_voices.filePath("af_heart.bin")));
        else
            expected.push_back(reading().buffers.at(expected.size()));
    }
    ASSERT_EQ(reading().buffers.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(reading().buffers[i], expected[i]) << "buffer " << i;
        EXPECT_FALSE(reading().buffers[i].empty());
    }
    // Here i counts chunks and b counts buffers. A chunk with leading silence takes two buffers,
    // so b steps over the silence to land on the speech.
    for (size_t i = 0, b = 0; i < chunks.size(); ++i, ++b) {
        if (long(24000 * chunks[i].leadingSilence) >= 1)
            ++b;
        if (chunks[i].voice != heart) {
            EXPECT_NEAR(reading().buffers[b].size(), 2400u, 300u) << "the system voice read chunk " << i;
        }
    }

    playOut(reading());
    QCoreApplication::processEvents();
    EXPECT_EQ(player->state(), State::finished);
    EXPECT_FALSE(reading().running);
    EXPECT_EQ(states(), (std::vector<State>{State::preparing, State::playing, State::finished}));
}

TEST_F(KokoroLivePlayerTest, RendersAtMostEightAheadAndPauseHoldsTheEnd)
{
    auto player = makePlayer();
    const auto voiceFor = [](const SpeechUnit::SpokenText &) { return systemDefault; };
    player->speak(lines(12), voiceFor);
    ASSERT_TRUE(waitUntil([&] { return reading().speechBuffers() >= 8; }));
    // Eight chunks are out and none heard: the loop waits for a credit.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(reading().speechBuffers(), 8u);
    // Remembered so that the check after the pause can show that nothing was heard in between.
    const size_t queued = reading().pending.size();

    player->togglePause();
    EXPECT_EQ(player->state(), State::paused);
    EXPECT_FALSE(reading().playing);
    playOut(reading());   // a paused output plays nothing
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(reading().pending.size(), queued);

    player->togglePause();
    EXPECT_EQ(player->state(), State::playing);
    // Each heard chunk lets one more be rendered, until all twelve are scheduled.
    ASSERT_TRUE(waitUntil([&] {
        // Playing inside the condition repeats on each poll: what is queued gets heard, which
        // frees credits, and the worker renders the remaining four lines.
        playOut(reading());
        return player->state() == State::finished;
    }));
    EXPECT_EQ(reading().speechBuffers(), 12u);
}

TEST_F(KokoroLivePlayerTest, StopAbandonsTheReadingAndANewOneStartsClean)
{
    auto player = makePlayer();
    const auto voiceFor = [](const SpeechUnit::SpokenText &) { return systemDefault; };
    player->speak(lines(12), voiceFor);
    ASSERT_TRUE(waitUntil([&] { return reading().speechBuffers() >= 8; }));
    // stop() empties the pending queue but leaves the recorded buffers, so this count reveals
    // anything that arrives late.
    const size_t scheduled = reading().buffers.size();
    // No events are processed before the next checks, so stop() has to take effect before it
    // returns.
    player->stop();
    EXPECT_EQ(player->state(), State::idle);
    EXPECT_FALSE(reading().running);
    EXPECT_TRUE(reading().pending.empty());
    player->waitForWorker();   // the loop woke from its wait and ended
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(reading().buffers.size(), scheduled) << "nothing of the old reading arrives after the stop";

    // Toggling does nothing while idle; a short reading starts once its last chunk is ready.
    player->togglePause();
    EXPECT_EQ(player->state(), State::idle);
    // Emptied so that the size of 1 awaited below counts the new reading alone.
    reading().buffers.clear();
    player->speak({SpeechUnit::speak(QStringLiteral("Go."), SpeechRole::dialogue, QStringLiteral("ANNA"))}, voiceFor);
    ASSERT_TRUE(waitUntil([&] { return player->state() == State::playing && reading().buffers.size() == 1; }));
    playOut(reading());
    EXPECT_TRUE(waitUntil([&] { return player->state() == State::finished; }));
}

TEST_F(KokoroLivePlayerTest, PlayerClosedMidReadingEndsItsWorker)
{
    auto player = makePlayer();
    player->speak(lines(12), [](const SpeechUnit::SpokenText &) { return systemDefault; });
    ASSERT_TRUE(waitUntil([&] { return reading().speechBuffers() >= 8; }));
    // The loop waits for a credit that only a heard chunk would give; closing must not hang.
    player.reset();
    // The player is gone by now; the fixture's share of the log keeps this readable.
    EXPECT_FALSE(reading().running);
}

TEST_F(KokoroLivePlayerTest, ReadingThatCannotBeHeardStopsSynthesizingTheScript)
{
    // A pack of the wrong size makes the neural voice throw on every line, as a broken model does.
    QFile broken(m_voices.filePath("bm_broken.bin"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("bad");
    broken.close();
    const Voice brokenVoice{QStringLiteral("kokoro"), QStringLiteral("bm_broken")};

    const struct
    {
        const char *what;
        bool noDevice;
        Voice voice;
        const char *message;
    } cases[] = {
        {"no audio device", true, systemDefault, "engine start: No audio output device is available."},
        {"no audio device, neural voice", true, heart, "engine start: No audio output device is available."},
        {"voices that fail on every line", false, brokenVoice, KokoroLivePlayer::synthesisFailedMessage},
    };
    // Far more lines than the look-ahead of eight, so a worker that carried on after the failure
    // would show up in the count.
    const int lineCount = 40;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Dropping the earlier logs makes reading() refer to the player of this case.
        outputs.clear();
        renderedChunks = 0;
        auto player = makePlayer();
        if (c.noDevice)
            reading().startFailure = SystemLiveAudioOutput::noDeviceDescription();
        const Voice voice = c.voice;
        player->speak(lines(lineCount), [voice](const SpeechUnit::SpokenText &) { return voice; });
        ASSERT_TRUE(waitUntil([&] { return player->state() == State::failed; }));
        // A warm-up queued behind the reading's loop runs once that loop has returned; events
        // keep flowing meanwhile, so a loop that went on would get its credits back and go on.
        const int lookups = warmUpVoiceLookups;
        player->prewarm();
        ASSERT_TRUE(waitUntil([&] { return warmUpVoiceLookups > lookups; }, 120000));

        // The reading ended with its failure: the worker stopped within the look-ahead instead of
        // rendering all forty lines for nobody, and nothing was queued on the output.
        EXPECT_LE(renderedChunks, KokoroLivePlayer::maxChunksAhead + 1);
        EXPECT_EQ(player->failureMessage(), c.message);
        EXPECT_EQ(states(), (std::vector<State>{State::preparing, State::failed}));
        EXPECT_FALSE(player->isActive());
        EXPECT_EQ(reading().speechBuffers(), 0u);
        EXPECT_FALSE(reading().running);
    }
}

TEST_F(KokoroLivePlayerTest, OutputLostUnderAReadingFailsItAndFreesTheWorker)
{
    auto player = makePlayer();
    player->speak(lines(12), [](const SpeechUnit::SpokenText &) { return systemDefault; });
    ASSERT_TRUE(waitUntil([&] { return reading().speechBuffers() >= 8; }));
    // The loss is handled within this call: the state is already failed before any further event
    // is processed.
    reading().loseDevice(SystemLiveAudioOutput::lostDeviceDescription());
    EXPECT_EQ(player->state(), State::failed);
    EXPECT_EQ(player->failureMessage(), "playback: The audio output device stopped working.");
    // The loop waiting for a credit ends, so an audition is rendered afterwards.
    player->audition(QStringLiteral("Hello."), "kokoro", "af_heart", "Mary");
    // Auditions and readings share one worker, so this state can be reached only after the
    // reading's loop has let go of it.
    ASSERT_TRUE(waitUntil([&] { return player->auditionState() == KokoroLivePlayer::AuditionState::playing; }, 20000));
    EXPECT_EQ(player->state(), State::failed) << "the abandoned reading changes nothing later";
}

TEST_F(KokoroLivePlayerTest, FailureMessagesAndEmptyReadings)
{
    auto player = makePlayer();
    QString failure;
    QObject::connect(player.get(), &KokoroLivePlayer::stateChanged, [&](State state) {
        if (state == State::failed)
            failure = player->failureMessage();
    });
    reading().startFailure = SystemLiveAudioOutput::noDeviceDescription();
    player->speak(lines(1), [](const SpeechUnit::SpokenText &) { return systemDefault; });
    ASSERT_TRUE(waitUntil([&] { return !failure.isEmpty(); }));
    EXPECT_EQ(failure, "engine start: No audio output device is available.");

    // Units without speech: idle at once, nothing started.
    reading().startFailure.reset();
    const int starts = reading().starts;
    // A pause alone yields nothing to speak, so the player returns to idle within the call and
    // never starts the output.
    player->speak({SpeechUnit::pause(PauseLength::long_)}, [](const SpeechUnit::SpokenText &) { return heart; });
    EXPECT_EQ(player->state(), State::idle);
    EXPECT_EQ(reading().starts, starts);

    // No synthesizer: failed with its message; the next reading tries again.
    failure.clear();
    // A player keeps the synthesizer it has built, so a fresh one is needed for the failure flag
    // to have an effect.
    auto second = std::make_unique<KokoroLivePlayer>(sources(), platform());
    QObject::connect(second.get(), &KokoroLivePlayer::stateChanged, [&](State state) {
        if (state == State::failed)
            failure = second->failureMessage();
    });
    synthesizerFails = true;
    second->speak(lines(1), [](const SpeechUnit::SpokenText &) { return heart; });
    ASSERT_TRUE(waitUntil([&] { return !failure.isEmpty(); }));
    EXPECT_EQ(failure, "synth init failed");
    EXPECT_EQ(second->state(), State::failed);
    synthesizerFails = false;
    // The failed build was not kept: the same player asks for a synthesizer again and gets one.
    second->speak(lines(1), [](const SpeechUnit::SpokenText &) { return heart; });
    EXPECT_TRUE(waitUntil([&] { return second->state() == State::playing; }));
}

TEST_F(KokoroLivePlayerTest, NeuralAuditionIsRenderedPlayedAndCached)
{
    auto player = makePlayer();
    // State and key are stored together at each signal, so the end of the test can check the exact
    // sequence.
    std::vector<std::pair<KokoroLivePlayer::AuditionState, std::optional<QString>>> seen;
    QObject::connect(player.get(), &KokoroLivePlayer::auditionChanged,
                     [&] { seen.emplace_back(player->auditionState(), player->auditioningKey()); });
    const QString line = QStringLiteral("Hello, my name is Heart and I'll be reading for Mary.");
    player->audition(line, "kokoro", "af_heart", "Mary");
    EXPECT_EQ(player->auditionState(), KokoroLivePlayer::AuditionState::synthesizing);
    // The key joins engine, voice and label. The spoken text is not part of it, which is why other
    // text under the same key plays the stored audio below.
    EXPECT_EQ(player->auditioningKey(), QStringLiteral("kokoro|af_heart|Mary"));
    ASSERT_TRUE(waitUntil([&] { return player->auditionState() == KokoroLivePlayer::AuditionState::playing; }));
    ASSERT_EQ(auditions().buffers.size(), 1u);
    EXPECT_EQ(auditions().buffers[0], expectedSpeech(line, m_voices.filePath("af_heart.bin")));
    EXPECT_TRUE(reading().buffers.empty()) << "auditions have an output of their own";
    playOut(auditions());
    QCoreApplication::processEvents();
    EXPECT_EQ(player->auditionState(), KokoroLivePlayer::AuditionState::idle);
    EXPECT_EQ(player->auditioningKey(), std::nullopt);

    // The same voice and label again plays the stored line, whatever the text; even with the
    // voice pack gone.
    QFile::remove(m_voices.filePath("af_heart.bin"));
    player->audition(QStringLiteral("Something else."), "kokoro", "af_heart", "Mary");
    ASSERT_TRUE(waitUntil([&] { return auditions().buffers.size() == 2; }));
    EXPECT_EQ(auditions().buffers[1], auditions().buffers[0]);

    // Another label needs the pack, which is missing now: back to idle, nothing plays.
    seen.clear();
    player->audition(line, "kokoro", "af_heart", "Bob");
    // audition() switches to synthesizing before it returns, as checked above, so an earlier idle
    // state cannot satisfy this wait.
    ASSERT_TRUE(waitUntil([&] { return player->auditionState() == KokoroLivePlayer::AuditionState::idle; }));
    EXPECT_EQ(auditions().buffers.size(), 2u);
    using A = KokoroLivePlayer::AuditionState;
    // Exactly two changes are expected, with no playing state between them, and the key is cleared
    // together with the state.
    EXPECT_EQ(seen, (decltype(seen){{A::synthesizing, QStringLiteral("kokoro|af_heart|Bob")}, {A::idle, std::nullopt}}));
}

TEST_F(KokoroLivePlayerTest, NewerAuditionSilencesTheOlderOne)
{
    auto player = makePlayer();
    player->audition(QStringLiteral("First line."), "kokoro", "af_heart", "Mary");
    player->audition(QStringLiteral("Second."), "apple", "gmw/en-US", "Bob");
    // The audition state follows neural rendering only. A system voice leaves it idle, and the key
    // alone shows what is being auditioned.
    EXPECT_EQ(player->auditionState(), KokoroLivePlayer::AuditionState::idle);
    EXPECT_EQ(player->auditioningKey(), QStringLiteral("apple|gmw/en-US|Bob"));
    EXPECT_EQ(spokenAuditions, QStringList{QStringLiteral("Second.")});
    // Lets the first line finish rendering and its result arrive, so the empty buffer list proves
    // that it was discarded and not merely late.
    player->waitForWorker();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(auditions().buffers.empty()) << "the first line is rendered but never played";
    EXPECT_EQ(player->auditioningKey(), QStringLiteral("apple|gmw/en-US|Bob"));

    // Its rendering was cached all the same: asked for again, it plays.
    player->audition(QStringLiteral("First line."), "kokoro", "af_heart", "Mary");
    ASSERT_TRUE(waitUntil([&] { return auditions().buffers.size() == 1; }));
    EXPECT_EQ(player->auditionState(), KokoroLivePlayer::AuditionState::playing);
}

TEST_F(KokoroLivePlayerTest, WarmUpBuildsOnceAndWaitsForItsVoice)
{
    auto player = makePlayer();
    player->prewarm();
    // Warm-up runs on the worker, so the counters are settled only after this wait.
    player->waitForWorker();
    EXPECT_EQ(synthesizerBuilds, 1);
    EXPECT_EQ(warmUpVoiceLookups, 1);

    // Its voice is missing: a later warm-up tries again; the synthesizer is kept.
    player->prewarm();
    player->waitForWorker();
    EXPECT_EQ(warmUpVoiceLookups, 2);
    EXPECT_EQ(synthesizerBuilds, 1);

    // The heart pack under the warm-up voice's name makes the next lookup succeed, after which
    // further warm-ups do nothing.
    ASSERT_TRUE(QFile::copy(m_voices.filePath("af_heart.bin"), m_voices.filePath("bm_george.bin")));
    player->prewarm();
    player->waitForWorker();
    EXPECT_EQ(warmUpVoiceLookups, 3);
    player->prewarm();
    player->waitForWorker();
    EXPECT_EQ(warmUpVoiceLookups, 3) << "the warm-up line is spoken once per player";
    EXPECT_EQ(synthesizerBuilds, 1);
}

#endif

} // namespace

