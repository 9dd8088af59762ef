// The neural chain end to end on tiny stage models run by ONNX Runtime: a scene becomes speech
// units and chunks, the shipped phonemizer turns them into IPA, the synthesizer runs the four
// stages per piece, and the joined speech is written as WAV and M4A.
#include "core/fountain_parser.h"
#include "core/tts_mapper.h"
#include "speech/kokoro_phoneme_vocab.h"
#include "speech/kokoro_phonemizer_session.h"
#include "speech/kokoro_synthesizer.h"
#include "speech/live_chunker.h"
#include "speech/m4a_audio_writer.h"
#include "speech/multi_provider_export.h"
#include "speech/tts_export_engine.h"
#include "speech/onnx_model_runtime.h"
#include "speech/pcm_joiner.h"
#include "speech/punctuation_silencer.h"
#include "speech/speech_text_preparation.h"
#include "speech/synthesis_run.h"

#include "m4a_probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#ifdef TOLVEX_STAGE_MODELS_DIR

using namespace tolvex;

namespace {

/// Passes every model through and notes, per prediction, which stage ran.
class StageLog
{
public:
    // Locked because the models that call this share one log and their predictions may come from
    // different threads.
    void note(const QString &stage)
    {
        const std::lock_guard lock(m_mutex);
        m_stages.append(stage);
    }
    QStringList take()
    {
        // Handing the list over and emptying it happen under one lock, so each call returns just
        // the stages noted since the previous one and no note falls between the two.
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_stages, {});
    }

private:
    std::mutex m_mutex;
    QStringList m_stages;
};

class LoggedModel : public SpeechModel
{
public:
    // The log is held by reference, so it must outlive each model that writes to it.
    LoggedModel(std::shared_ptr<const SpeechModel> model, QString stage, StageLog &log)
        : m_model(std::move(model)), m_stage(std::move(stage)), m_log(log)
    {
    }
    std::vector<ModelInputDescription> inputDescriptions() const override { return m_model->inputDescriptions(); }
    FeatureMap predict(const FeatureMap &inputs) const override
    {
        // Noted before the model runs, so a prediction that throws still leaves its stage in the
        // log.
        m_log.note(m_stage);
        return m_model->predict(inputs);
    }

private:
    std::shared_ptr<const SpeechModel> m_model;
    QString m_stage;
    // A reference member lets the const predict() call the non-const note().
    StageLog &m_log;
};

class LoggingRuntime : public OnnxModelRuntime
{
public:
    explicit LoggingRuntime(StageLog &log) : m_log(log) {}
    std::shared_ptr<const SpeechModel> load(const QString &compiledPath, ComputeUnits units) override
    {
        // Compiled copies are named "<stem>-<digest>.ort.onnx".
        const QString stage = QFileInfo(compiledPath).fileName().section(u'-', 0, 0);
        // The base class does the real loading. The stage is the part before the first hyphen, so
        // "kokoro_decoder_pre_3s-<digest>.ort.onnx" logs as "kokoro_decoder_pre_3s"; a hyphen
        // inside a stem would cut the name short.
        return std::make_shared<LoggedModel>(OnnxModelRuntime::load(compiledPath, units), stage, m_log);
    }

private:
    StageLog &m_log;
};

constexpr const char *duration = "kokoro_duration_t128";

// The order counts, because the tests compare the whole list with the log. A frame is 600 samples,
// so 24000 samples a second make 40 frames: 3 s gives "kokoro_f0ntrain_t120" and 7 s gives
// "kokoro_f0ntrain_t280".
QStringList stagesOfOneRun(int bucketSeconds)
{
    const int frames = bucketSeconds * 40;
    return {duration, QStringLiteral("kokoro_f0ntrain_t%1").arg(frames),
            QStringLiteral("kokoro_decoder_pre_%1s").arg(bucketSeconds),
            QStringLiteral("kokoro_decoder_har_post_%1s").arg(bucketSeconds)};
}

/// Frames the tiny duration model gives a piece: 2 + id mod 3 for every real token.
std::vector<int> expectedDurations(const KokoroPhonemeVocab::Encoding &encoding)
{
    // The loop stops at tokenCount, so padding ids add no frames. Id 0 gets 2 frames, id 16 gets 2
    // + 1 = 3 and id 50 gets 2 + 2 = 4.
    std::vector<int> durations;
    for (int i = 0; i < encoding.tokenCount; ++i)
        durations.push_back(2 + encoding.inputIds[size_t(i)] % 3);
    return durations;
}

// Covers [begin, end) and gives 0 for an empty range instead of dividing by zero. It does not
// check bounds, so callers must keep end within the samples.
double rms(const std::vector<float> &samples, size_t begin, size_t end)
{
    double sum = 0;
    for (size_t i = begin; i < end; ++i)
        sum += double(samples[i]) * samples[i];
    return end > begin ? std::sqrt(sum / double(end - begin)) : 0;
}

class NeuralChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nine harmonic weights and a voice of four style rows.
        QFile weights(m_dir.filePath("hnsf_weights.json"));
        // A fatal assertion in SetUp keeps the test body from running, so no test dereferences an
        // empty synthesizer.
        ASSERT_TRUE(weights.open(QIODevice::WriteOnly));
        weights.write(R"({"linear_weights": [0.3, 0.2, 0.1, 0.1, 0.05, 0.05, 0.02, 0.02, 0.01], "linear_bias": 0.0})");
        weights.close();
        QFile pack(voicePack());
        ASSERT_TRUE(pack.open(QIODevice::WriteOnly));
        // Writes 1024 little-endian floats. The values restart every 256, from 0 up to 255/512, so
        // the four rows are identical and the choice of row cannot change a result.
        for (int i = 0; i < 4 * 256; ++i) {
            char raw[4];
            qToLittleEndian(float(i % 256) / 512.0f, raw);
            pack.write(raw, 4);
        }
        // Closed before any synthesis so that buffered bytes reach the disk and the pack is read
        // whole.
        pack.close();
        // The runtime must exist before the load below, which compiles into and loads from the
        // "compiled" folder. The log is emptied afterwards, so a test sees just the predictions it
        // causes itself.
        m_runtime = std::make_unique<LoggingRuntime>(m_log);
        m_synthesizer.emplace(KokoroSynthesizer::load(
            {QStringLiteral(TOLVEX_STAGE_MODELS_DIR), m_dir.filePath("hnsf_weights.json")},
            KokoroPhonemizer({QStringLiteral(TOLVEX_PHONEMIZER_VENV)}, 30), *m_runtime, m_dir.filePath("compiled")));
        (void)m_log.take();
    }

    // The name has to stay the voice identifier plus ".bin", because the export test builds its
    // pack paths that way.
    QString voicePack() const { return m_dir.filePath("af_heart.bin"); }

    // Members are destroyed in reverse order: the synthesizer goes first, then the runtime and the
    // log its models refer to, and the folder last.
    QTemporaryDir m_dir;
    StageLog m_log;
    std::unique_ptr<LoggingRuntime> m_runtime;
    std::optional<KokoroSynthesizer> m_synthesizer;
};

TEST_F(NeuralChainTest, SceneIsSpokenThroughTheFourStagesAndWritten)
{
    const ParsedFountain script = FountainParser::parse(QStringLiteral(
        "INT. KITCHEN - NIGHT\n\nRain taps the window.\n\nANNA\nHello, Ben. Is it late?\n\nBEN\nCall 555-1234 now.\n"));
    const std::vector<SpeechUnit> units =
        TTSMapper::utterances(script, TTSMapper::speakingCharacters(script), false);
    // Each unit resolves to the same voice, so a change of voice plays no part in where the chunks
    // end.
    const auto chunks = LiveChunker::chunks(LiveChunker::mergeShortUtterances(units, 7),
                                            [](const SpeechUnit::SpokenText &) { return Voice{"kokoro", "af_heart"}; },
                                            12, 16);
    // At least two seams are needed further down, and a non-empty list keeps the count of seams
    // from wrapping below zero.
    ASSERT_GE(chunks.size(), 3u);

    KokoroPhonemizerSession session({QStringLiteral(TOLVEX_PHONEMIZER_VENV)});
    session.start();
    std::vector<std::vector<float>> spoken;
    for (const LiveChunker::Chunk &chunk : chunks) {
        const QString text = prepareSpeechText(chunk.text);
        const std::optional<QString> phonemes = session.request(text);
        ASSERT_TRUE(phonemes) << text.toStdString();
        // The running session and the separate phonemize() call must give the same IPA, since a
        // difference would make speech depend on the route taken.
        EXPECT_EQ(*phonemes, m_synthesizer->phonemize(text).phonemes) << "serve and one-shot modes agree";

        // The expected durations ignore the 0.81, as the tiny duration model looks at nothing but
        // the token ids.
        std::vector<float> audio = m_synthesizer->synthesize(*phonemes, voicePack(), 0.81f);
        // Each chunk fits one piece and one bucket, so its speech is exactly its frames.
        const auto encoding = KokoroPhonemeVocab::encode(*phonemes, 128);
        ASSERT_TRUE(encoding);
        const std::vector<int> durations = expectedDurations(*encoding);
        int frames = 0;
        for (const int d : durations)
            frames += d;
        // 7 s at 40 frames a second is 280 frames; a longer line would be split, and the exact
        // length check below would no longer hold.
        ASSERT_LE(frames, 280) << "the line must fit the 7 s bucket";
        // For example, 100 frames must give 60000 samples, which is 2.5 s at 24 kHz.
        EXPECT_EQ(audio.size(), size_t(frames) * 600) << phonemes->toStdString();
        // Up to 120 frames the 3 s models run, and from 121 the 7 s ones. Taking the log here also
        // clears it for the next chunk, and a second run of any stage would show up as extra
        // entries.
        EXPECT_EQ(m_log.take(), stagesOfOneRun(frames <= 120 ? 3 : 7));

        // Punctuation frames are silent; the words are heard.
        const std::vector<std::int32_t> ids(encoding->inputIds.begin(),
                                            encoding->inputIds.begin() + encoding->tokenCount);
        // Running sample offset of the current token. It advances past every token, silent or not,
        // or later tokens would be measured in the wrong place.
        size_t start = 0;
        double heard = 0;
        for (size_t t = 0; t < ids.size(); ++t) {
            const size_t end = start + size_t(durations[t]) * 600;
            // Silence must be exact zeros, not merely quiet. Spaces are left unmeasured because
            // they fall silent only beside punctuation, and id 0 is left out too.
            if (KokoroVocabulary::isPunctuationTokenId(ids[t]))
                EXPECT_EQ(rms(audio, start, end), 0.0) << "punctuation token " << t << " of " << text.toStdString();
            else if (ids[t] != KokoroVocabulary::spaceTokenId && ids[t] != 0)
                heard = std::max(heard, rms(audio, start, end));
            start = end;
        }
        // The loudest token decides, so a single audible one is enough for the chunk to pass.
        EXPECT_GT(heard, 0.1);
        spoken.push_back(std::move(audio));
    }
    // The telephone number must reach some chunk whole rather than be divided between two.
    EXPECT_TRUE(std::any_of(chunks.begin(), chunks.end(),
                            [](const LiveChunker::Chunk &c) { return c.text.contains(u"555-1234"); }));

    const std::vector<float> reading = PcmJoiner::join(spoken, 24000, 5);
    size_t total = 0;
    for (const auto &piece : spoken)
        total += piece.size();
    // A 5 ms fade at 24 kHz overlaps 120 samples at each seam, and n pieces have n - 1 seams:
    // three pieces lose 240 samples. Every piece is longer than the fade, since one frame alone
    // has 600 samples.
    EXPECT_EQ(reading.size(), total - 120 * (spoken.size() - 1));

    const QString wav = m_dir.filePath("reading.wav");
    KokoroSynthesizer::writeWAV(reading, 24000, wav);
    // A 44-byte header followed by two bytes for each mono sample.
    EXPECT_EQ(QFileInfo(wav).size(), qint64(44 + 2 * reading.size()));

    const QString m4a = m_dir.filePath("reading.m4a");
    M4AAudioWriter writer(m4a, 24000, 1);
    writer.write(reading.data(), qsizetype(reading.size()));
    // The file has to be finished before the probe opens it.
    writer.finish();
    const auto probe = tolvex::testing::M4AProbe::read(m4a);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->audioCodec, AV_CODEC_ID_AAC);
    EXPECT_EQ(probe->sampleRate, 24000);
    EXPECT_EQ(probe->channels, 1);
    // AAC codes blocks of 1024 samples, about 0.043 s at 24 kHz, so the length can only be
    // compared with a tolerance.
    EXPECT_NEAR(probe->seconds, double(reading.size()) / 24000, 0.1);
}

TEST_F(NeuralChainTest, SpeechLongerThanTheLargestBucketIsSplitNotCut)
{
    // Long enough that its predicted frames (2–4 per token) exceed the 7 s bucket.
    const QString phonemes = m_synthesizer->phonemize(QStringLiteral(
        "The rain kept falling on the old tin roof while the two of them waited all night for a knock that never came."))
                                 .phonemes;
    // The line must fit the 128-token limit, so that its frames alone are what makes it too long.
    const auto encoding = KokoroPhonemeVocab::encode(phonemes, 128);
    ASSERT_TRUE(encoding);
    int frames = 0;
    for (const int d : expectedDurations(*encoding))
        frames += d;
    // Guards the premise: if the phonemes ever became shorter, the rest would pass or fail for the
    // wrong reason.
    ASSERT_GT(frames, 280) << phonemes.toStdString();

    // Calls the pipeline directly, without the synthesizer's splitting, to show that one run over
    // 280 frames throws instead of dropping the end.
    try {
        (void)synthesize(m_synthesizer->pipeline(), encoding->inputIds, encoding->attentionMask,
                         KokoroSynthesizer::loadVoicePack(voicePack()).style(1), 1);
        FAIL() << "a run past the largest bucket must not return cut speech";
    } catch (const PipelineError &error) {
        EXPECT_EQ(error.kind(), PipelineError::Kind::audioTooLong);
    }

    // The same phonemes through the synthesizer succeed, because it divides them into pieces that
    // each fit a bucket.
    const std::vector<float> audio = m_synthesizer->synthesize(phonemes, voicePack(), 1);
    // Two halves, each between its own boundary tokens: nothing of the line is cut off.
    EXPECT_GT(audio.size(), size_t(280) * 600);
    // Splitting once adds one more pair of boundary tokens, and a token takes at most 4 frames, so
    // the speech may grow by 8 frames or 4800 samples.
    EXPECT_LE(audio.size(), size_t(frames + 2 * 4) * 600);
}

TEST_F(NeuralChainTest, DamagedCompiledCopyIsRebuilt)
{
    const QDir compiled(m_dir.filePath("compiled"));
    // SetUp has already filled the cache; the pattern leaves the digest open because the test does
    // not know it.
    const QStringList copies = compiled.entryList({"kokoro_decoder_pre_3s-*"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile damaged(compiled.filePath(copies.first()));
    // The file keeps its name and only its content is ruined, so a check that the copy exists
    // would still accept it.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a model");
    damaged.close();

    // A second synthesizer over the same cache loads every model again.
    const KokoroSynthesizer again = KokoroSynthesizer::load(
        {QStringLiteral(TOLVEX_STAGE_MODELS_DIR), m_dir.filePath("hnsf_weights.json")},
        KokoroPhonemizer({QStringLiteral(TOLVEX_PHONEMIZER_VENV)}, 30), *m_runtime, compiled.path());
    // "Yes." is short enough for the 3 s bucket, so this run passes through the very model whose
    // copy was damaged.
    EXPECT_FALSE(again.synthesize(again.phonemize("Yes.").phonemes, voicePack(), 1).empty());
    // The damaged text was 11 bytes long, so a larger file under the same name shows that the copy
    // was written anew.
    EXPECT_GT(QFileInfo(compiled.filePath(copies.first())).size(), 100);
}

/// Every system-voice line as 0.2 s of a constant level at 16 kHz.
class ToneSynthesizer : public SystemSpeechSynthesizer
{
public:
    void render(const QString &text, const std::optional<SystemVoice> &, double, const Delivery &deliver) override
    {
        // Blank text delivers no buffer at all. Otherwise 3200 samples at 16000 a second make the
        // 0.2 s, whatever voice is asked for.
        if (!text.trimmed().isEmpty())
            deliver({16000, 1, std::vector<float>(3200, 0.25f)});
    }
};

TEST_F(NeuralChainTest, ExportMixesNeuralAndSystemLinesAndFallsBackForAMissingPack)
{
    const std::vector<SpeechUnit> units{
        SpeechUnit::speak("Hello there, Ben.", SpeechRole::dialogue, QString("ANNA")),
        SpeechUnit::speak("Fine.", SpeechRole::dialogue, QString("BEN")),
        SpeechUnit::rehearsalGap(2.0),
        SpeechUnit::speak("Again.", SpeechRole::dialogue, QString("ANNA")),
    };
    ToneSynthesizer system;
    MultiProviderExport::Sources sources;
    // Three routes come out of this: BEN goes to the system voice, ANNA's first line to the neural
    // one, and "Again." to a neural voice whose pack does not exist.
    sources.resolveVoice = [](const SpeechUnit &unit) {
        if (unit.character() == QString("BEN"))
            return Voice{"apple", ""};
        return Voice{"kokoro", unit.text() == QString("Again.") ? "af_missing" : "af_heart"};
    };
    // Sources holds plain pointers to the synthesizer and to the local tone synthesizer, so both
    // must live until the export returns.
    sources.kokoro = &*m_synthesizer;
    sources.phonemizerLocation = {QStringLiteral(TOLVEX_PHONEMIZER_VENV)};
    // Returns a path without looking for the file, so "af_missing" fails during synthesis and
    // exercises the fallback there.
    sources.voicePackFor = [this](const Voice &voice) -> std::optional<QString> {
        return m_dir.filePath(voice.identifier + ".bin");
    };
    sources.systemVoiceFor = [](const Voice &) { return std::optional<SystemVoice>(); };
    sources.system = &system;

    QStringList log;
    std::vector<std::pair<int, int>> progress;
    const QString m4a = m_dir.filePath("mixed.m4a");
    MultiProviderExport::exportAudio(
        units, sources, m4a, true, [&](int step, int total) { progress.emplace_back(step, total); }, nullptr,
        [&](const QString &line) { log.append(line); });

    // Steps: Anna, Ben, the cue tone, Anna again.
    ASSERT_EQ(progress.size(), 5u);
    // Five reports cover four steps, and the last must say that all are done. The gap counts as a
    // step like a spoken line.
    EXPECT_EQ(progress.back(), std::pair(4, 4));
    // A single log line also proves that ANNA's first line did not fall back.
    ASSERT_EQ(log.size(), 1) << log.join("\n").toStdString();
    EXPECT_TRUE(log[0].startsWith("[ReadAloud export] Kokoro synth failed (")) << log[0].toStdString();
    // The unit number counts from zero here, so the fourth unit reads 3/4. The reason between the
    // parentheses is left unchecked.
    EXPECT_TRUE(log[0].endsWith("); Apple-fallback for unit 3/4: Again.")) << log[0].toStdString();
    const auto probe = tolvex::testing::M4AProbe::read(m4a);
    ASSERT_TRUE(probe);
    // The system lines arrive at 16 kHz but the file has one rate, so their 3200 samples must
    // become about 4800.
    EXPECT_EQ(probe->sampleRate, 24000);
    EXPECT_EQ(probe->channels, 1);
    // A neural line, two 0.2 s system lines and the 2 s gap.
    EXPECT_GT(probe->seconds, 2.4 + 0.5);
}

TEST(MultiProviderExportTest, CueToneIsAShortSoftMallet)
{
    const std::vector<float> tone = MultiProviderExport::cueToneSamples(24000);
    // 0.32 s at 24 kHz is 7680 samples.
    ASSERT_EQ(tone.size(), 7680u);
    EXPECT_EQ(tone[0], 0.0f);
    float peak = 0;
    for (const float sample : tone)
        peak = std::max(peak, std::abs(sample));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 0.34f);
    // At one sample a second, 0.32 s does not fill a single sample, so the result is empty.
    EXPECT_TRUE(MultiProviderExport::cueToneSamples(1).empty());
}

} // namespace

#endif
