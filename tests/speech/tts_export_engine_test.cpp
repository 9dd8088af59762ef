/*
 * Checks the way from speech units to an audio file: units become steps, steps become silence, cue
 * tones or rendered speech, and the result lands in an M4A file. A fake synthesizer stands in for
 * the platform, so lengths, rates and voice choices can be worked out by hand. Export failures are
 * checked by error kind and by what stays in the destination folder. The last tests render single
 * segments as sample vectors, first with the fake and then with espeak-ng, and skip the latter
 * where it is not installed.
 */
#include "speech/tts_export_engine.h"

#include "m4a_probe.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace tolvex;
using tolvex::testing::M4AProbe;
using Step = TTSExporter::Step;

namespace {

/// Renders every text as 0.25 s per word at 22,050 Hz mono, in buffers of 2,205 frames; a text
/// holding "mute" renders nothing. Notes what it was asked.
class FakeSynthesizer : public SystemSpeechSynthesizer
{
public:
    struct Call
    {
        QString text;
        std::optional<QString> voice;
        double rate;
    };
    // Grows over the life of the object, in call order, so tests can check the count, the order
    // and the last request.
    std::vector<Call> calls;
    int sampleRate = 22050;
    // Slows rendering down for the time-out test; at zero the buffers come without delay.
    std::chrono::milliseconds delayPerBuffer{0};

    // Delivers buffers one after another on the calling thread and stops as soon as the receiver
    // returns false, which is how a caller ends a render early. The request is noted before the
    // "mute" check, so silent texts are recorded too.
    void render(const QString &text, const std::optional<SystemVoice> &voice, double rateScale,
                const Delivery &deliver) override
    {
        calls.push_back({text, voice ? std::optional(voice->identifier) : std::nullopt, rateScale});
        if (text.contains("mute"))
            return;
        const qsizetype words = text.split(' ', Qt::SkipEmptyParts).size();
        // Two words give 2 * 22050 / 4 = 11,025 frames, which is five buffers of 2,205.
        const qsizetype total = words * sampleRate / 4;
        const qsizetype perBuffer = sampleRate / 10;
        for (qsizetype done = 0; done < total; done += perBuffer) {
            std::this_thread::sleep_for(delayPerBuffer);
            // The last buffer is cut to what is left, so the total is exact even when it is no
            // multiple of the buffer size.
            SpeechBuffer buffer{sampleRate, 1, std::vector<float>(static_cast<size_t>(std::min(perBuffer, total - done)))};
            for (size_t i = 0; i < buffer.samples.size(); ++i)
                buffer.samples[i] = 0.3f * static_cast<float>(std::sin(0.05 * static_cast<double>(done + i)));
            // The phase counts from the start of the text and not of the buffer, so the tone runs
            // on without a jump where buffers meet.
            if (!deliver(buffer))
                return;
        }
    }
};

SpeechUnit line(const QString &text, const QString &character = "ANN")
{
    return SpeechUnit::speak(text, SpeechRole::dialogue, character);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives nullopt when the export succeeds, so comparing with an expected kind also catches a
// failure that did not happen. Exceptions of other types pass through to the test framework.
std::optional<TTSExportError::Kind> failureOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const TTSExportError &error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

TEST(TTSExporterStepsTest, PausesMergeIntoOneSilenceBeforeTheNextLine)
{
    // The long and short pauses at the front add up to 1.4 + 0.3 = 1.7 seconds.
    const std::vector<SpeechUnit> script{SpeechUnit::pause(PauseLength::long_), SpeechUnit::pause(PauseLength::short_),
                                         line("One."), SpeechUnit::rehearsalGap(3.0), line("Two.")};
    struct Case
    {
        const char *name;
        std::vector<SpeechUnit> units;
        bool cue;
        std::vector<Step> steps;
    };
    // A rehearsal gap is a cue tone of its own when the cue is on, and it ends the silence before
    // it: 0.3 seconds of pause, then a 1 second tone. With the cue off it is plain silence and
    // merges with its neighbours, as in 0.75 + 2 + 1.0 = 3.75. Pauses at the end are kept as a
    // last silence.
    const Case cases[] = {
        {"with cue tone", script, true,
         {Step::silence(1.7), Step::speak("One.", SpeechRole::dialogue, "ANN"), Step::cueTone(3.0),
          Step::speak("Two.", SpeechRole::dialogue, "ANN")}},
        {"without cue tone", script, false,
         {Step::silence(1.7), Step::speak("One.", SpeechRole::dialogue, "ANN"), Step::silence(3.0),
          Step::speak("Two.", SpeechRole::dialogue, "ANN")}},
        {"gap between pauses merges", {line("A"), SpeechUnit::pause(PauseLength::medium), SpeechUnit::rehearsalGap(2),
                                       SpeechUnit::pause(PauseLength::sentence), line("B")}, false,
         {Step::speak("A", SpeechRole::dialogue, "ANN"), Step::silence(3.75), Step::speak("B", SpeechRole::dialogue, "ANN")}},
        {"trailing pauses", {line("A"), SpeechUnit::pause(PauseLength::sentence)}, true,
         {Step::speak("A", SpeechRole::dialogue, "ANN"), Step::silence(1.0)}},
        {"cue tone right after pauses", {SpeechUnit::pause(PauseLength::short_), SpeechUnit::rehearsalGap(1)}, true,
         {Step::silence(0.3), Step::cueTone(1)}},
        {"narration keeps no character", {SpeechUnit::speak("A hall.", SpeechRole::action)}, false,
         {Step::speak("A hall.", SpeechRole::action)}},
        {"nothing", {}, true, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TTSExporter::steps(c.units, c.cue), c.steps) << c.name;

    // Guards the table above: if equality ignored the character or the kind of step, wrong steps
    // would compare as equal there.
    EXPECT_NE(Step::speak("A", SpeechRole::action), Step::speak("A", SpeechRole::action, "ANN"));
    EXPECT_NE(Step::silence(1), Step::cueTone(1));
}

TEST(TTSExportEngineTest, SilenceFramesRoundToTheNearestFrame)
{
    struct Case
    {
        double seconds;
        double rate;
        qint64 frames;
    };
    // Halves round up: 0.25 s at 2 Hz is 0.5 and gives 1 frame, while 0.75 s is 1.5 and gives 2.
    // Negative or non-finite lengths and rates of zero or below give 0, since converting NaN or
    // infinity to an integer is undefined. A microsecond is about 0.02 frames and vanishes.
    const Case cases[] = {{1.4, 22050, 30870}, {0.25, 2, 1},      {0.75, 2, 2},        {0, 22050, 0},
                          {-1, 22050, 0},      {NAN, 22050, 0},   {INFINITY, 22050, 0}, {1, 0, 0},
                          {1, -5, 0},          {1e-6, 22050, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(TTSExportEngine::silenceFrames(c.seconds, c.rate), c.frames) << c.seconds << " s at " << c.rate;
}

TEST(TTSExportEngineTest, WritesLinesAndSilencesInOrderAndReportsProgress)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("reading.m4a");
    FakeSynthesizer synthesizer;
    TTSExportEngine engine(synthesizer);
    std::vector<std::pair<int, int>> progress;
    std::vector<SpeechUnit> asked;
    const std::vector<SpeechUnit> units{SpeechUnit::pause(PauseLength::long_), line("one two"),
                                        SpeechUnit::rehearsalGap(1.0), SpeechUnit::speak("A hall.", SpeechRole::action),
                                        SpeechUnit::pause(PauseLength::sentence)};
    engine.exportAudio(
        units,
        [&](const SpeechUnit &unit) -> std::optional<SystemVoice> {
            // Notes each unit the engine wants a voice for. Pauses and the gap must not turn up
            // here, just the two spoken units in script order.
            asked.push_back(unit);
            if (unit.character())
                return SystemVoice{"v-ann", "Ann", "en-US", 1, SystemVoice::female};
            // Narration has no character, so this answer passes on to the synthesizer as "no voice
            // chosen", which the second call checks.
            return std::nullopt;
        },
        path, true, [&](int step, int count) { progress.emplace_back(step, count); });

    // The units become five steps: silence, speech, cue tone, speech, silence. Progress is
    // reported once before the first step and once after each, so a listener sees both 0 of 5 and
    // 5 of 5.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
    EXPECT_EQ(asked, (std::vector<SpeechUnit>{line("one two"), SpeechUnit::speak("A hall.", SpeechRole::action)}));
    ASSERT_EQ(synthesizer.calls.size(), 2u);
    EXPECT_EQ(synthesizer.calls[0].voice, "v-ann");
    EXPECT_EQ(synthesizer.calls[1].voice, std::nullopt);
    EXPECT_FLOAT_EQ(synthesizer.calls[0].rate, 0.81f);

    const auto probe = M4AProbe::read(path);
    ASSERT_TRUE(probe);
    // The file takes the rate the synthesizer delivers; no rate is passed to the export.
    EXPECT_EQ(probe->sampleRate, 22050);
    // 1.4 leading + 0.5 + 1.0 cue + 0.5 + 1.0 trailing, plus at most one padded encoder frame.
    EXPECT_NEAR(probe->seconds, 4.4, 0.06);
}

TEST(TTSExportEngineTest, FailuresLeaveTheDestinationAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("reading.m4a");
    {
        // The block closes the file before the exports run, so the earlier content is on disk when
        // it is compared.
        QFile previous(path);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("earlier export");
    }
    FakeSynthesizer synthesizer;
    std::atomic_bool cancelled{false};
    struct Case
    {
        const char *name;
        std::vector<SpeechUnit> units;
        bool cancelAtSecondStep;
        TTSExportError::Kind kind;
    };
    // The second case has a pause between its silent lines, and that alone does not count as
    // audio: without one rendered buffer the export fails.
    const Case cases[] = {
        {"nothing to say", {}, false, TTSExportError::Kind::nothingToExport},
        {"no line gives audio", {line("mute"), SpeechUnit::pause(PauseLength::long_), line("mute too")}, false,
         TTSExportError::Kind::formatCaptureFailed},
        {"cancelled between lines", {line("one"), line("two"), line("three")}, true, TTSExportError::Kind::cancelled},
    };
    for (const Case &c : cases) {
        // The flag is shared by all cases, so it is cleared before each run.
        cancelled = false;
        TTSExportEngine engine(synthesizer);
        const auto kind = failureOf([&] {
            engine.exportAudio(c.units, {}, path, false, [&](int step, int) {
                // Sets the flag from inside the progress call after the first of three lines. The
                // engine has to notice it before going on, as it gets the flag by pointer.
                if (c.cancelAtSecondStep && step == 1)
                    cancelled = true;
            }, &cancelled);
        });
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(contents(path), "earlier export") << c.name;
        // Hidden files are listed as well, so a partly written temporary file left beside the
        // destination would show up here.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"reading.m4a"}) << c.name;
    }
}

TEST(TTSExportEngineTest, UncreatableFileIsReportedWithTheUnderlyingReason)
{
    FakeSynthesizer synthesizer;
    TTSExportEngine engine(synthesizer);
    try {
        // The text must be one the fake speaks: a mute line would fail for lack of audio, as shown
        // above, and not for the missing folder.
        engine.exportAudio({line("hello there")}, {}, "/nonexistent-folder/reading.m4a", false);
        FAIL() << "expected audioFileSetup";
    } catch (const TTSExportError &error) {
        EXPECT_EQ(error.kind(), TTSExportError::Kind::audioFileSetup);
        EXPECT_TRUE(error.description().startsWith("Couldn't open the destination audio file: "))
            << error.description().toStdString();
        // The fixed prefix is 42 characters long, so anything longer means that a reason really
        // follows it.
        EXPECT_GT(error.description().size(), 42);
    }
}

TEST(TTSExportErrorTest, TextsAreThoseTheWindowShows)
{
    // These texts are compared word for word, so a change of wording in the engine has to be made
    // here too.
    EXPECT_EQ(TTSExportError::nothingToExport().description(), "Nothing to export — the script produced no speech units.");
    EXPECT_EQ(TTSExportError::voiceUnavailable().description(),
              "No suitable system voice could be found for the current language.");
    EXPECT_EQ(TTSExportError::formatCaptureFailed().description(), "The synthesizer produced no usable audio buffers.");
    EXPECT_EQ(TTSExportError::cancelled().description(), "Export cancelled.");
    EXPECT_EQ(TTSExportError::audioFileSetup("Disk full.").description(),
              "Couldn't open the destination audio file: Disk full.");
}

TEST(SystemSegmentRenderingTest, LinesComeBackAsMonoSamplesAtTheTargetRate)
{
    FakeSynthesizer synthesizer;
    // White space alone returns before rendering, which the empty call list confirms. The mute
    // line does reach the synthesizer and still comes back as an empty result instead of an
    // exception.
    EXPECT_TRUE(TTSExportEngine::appleSegmentPCM(synthesizer, " \n\t ", std::nullopt, 24000).empty());
    EXPECT_TRUE(synthesizer.calls.empty()) << "blank text never reaches the synthesizer";
    EXPECT_TRUE(TTSExportEngine::appleSegmentPCM(synthesizer, "mute", std::nullopt, 24000).empty());

    // Four words: one second at 22,050 Hz.
    const auto samples = TTSExportEngine::appleSegmentPCM(synthesizer, "one two three four", std::nullopt, 24000);
    // 22,050 frames resampled to 24,000 Hz are still one second; the margin of 30 samples leaves
    // room for the edges of the conversion.
    EXPECT_NEAR(static_cast<double>(samples.size()), 24000.0, 30.0);
    EXPECT_FLOAT_EQ(synthesizer.calls.back().rate, 0.81f);
}

TEST(SystemSegmentRenderingTest, RenderingPastTheTimeOutKeepsWhatArrived)
{
    FakeSynthesizer synthesizer;
    synthesizer.delayPerBuffer = std::chrono::milliseconds(30);
    // Forty words would take four seconds of buffers; the bound stops it after about a fifth.
    const auto samples =
        TTSExportEngine::appleSegmentPCM(synthesizer, QString("word ").repeated(40), std::nullopt, 22050, 0.2);
    // Each buffer takes at least 30 ms, so about six fit into 0.2 s, roughly 13,000 samples. The
    // upper bound below equals ten buffers. Source and target rates are the same here, so
    // resampling does not change the count.
    EXPECT_GT(samples.size(), 0u);
    EXPECT_LT(samples.size(), 22050u);
}

TEST(SystemSegmentRenderingTest, EspeakVoicesSpeakAtTheTargetRate)
{
    if (!EspeakSpeechSynthesizer::isAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    EspeakVoicePlatform platform;
    const auto voices = platform.installedVoices();
    ASSERT_FALSE(voices.empty());
    const auto english = platform.voiceForLanguage("en-GB");
    // Stops the test before the optional is read below; a missing voice would otherwise be
    // undefined behaviour.
    ASSERT_TRUE(english);
    EXPECT_EQ(english->language.left(2), "en");

    // This overload takes no synthesizer. It is tried without a voice and with a chosen one, and
    // both results must meet the same bounds.
    const auto withDefault = TTSExportEngine::appleSegmentPCM("Good morning.", std::nullopt, 24000);
    const auto withVoice = TTSExportEngine::appleSegmentPCM("Good morning.", english, 24000);
    for (const auto &samples : {withDefault, withVoice}) {
        // A short phrase: well over a tenth and under five seconds, and not silent.
        EXPECT_GT(samples.size(), 2400u);
        // At 24,000 Hz this is five seconds; the lower bound of 2,400 samples is a tenth of a
        // second.
        EXPECT_LT(samples.size(), 120000u);
        // Looks for one clear peak, since a buffer of the right length could still hold nothing
        // but zeros.
        EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 0.01f);
    }
}

TEST(SystemSegmentRenderingTest, EachEspeakVoiceIsReallyUsed)
{
    if (!EspeakSpeechSynthesizer::isAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    EspeakVoicePlatform platform;
    const auto english = platform.voiceForLanguage("en-US");
    const auto german = platform.voiceForLanguage("de-DE");
    ASSERT_TRUE(english && german);
    EXPECT_EQ(english->language, "en-US");
    EXPECT_EQ(german->language.left(2), "de");
    // A voice the library could not select would silently fall back to the default one.
    const auto inEnglish = TTSExportEngine::appleSegmentPCM("Guten Morgen, wie geht es?", english, 24000);
    // Both calls speak the same German sentence at the same rate, so a difference can come from
    // the voice alone.
    const auto inGerman = TTSExportEngine::appleSegmentPCM("Guten Morgen, wie geht es?", german, 24000);
    // Both must hold audio before they are compared: one failed render would also make them
    // unequal.
    ASSERT_FALSE(inEnglish.empty());
    ASSERT_FALSE(inGerman.empty());
    EXPECT_NE(inEnglish, inGerman);
}
