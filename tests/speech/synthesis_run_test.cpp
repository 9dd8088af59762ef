// The synthesis run against scripted models: inputs handed to each model, the bucket choice,
// trimming and silencing, the warm-up, failures and the tensor dump.
#include "speech/synthesis_run.h"

#include "speech/tensor_operations.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tolvex;

namespace {

/// A model whose prediction is a function of its inputs; it keeps every input map it was given.
class ScriptedModel : public SpeechModel
{
public:
    using Script = std::function<FeatureMap(const FeatureMap &)>;
    // Without declared inputs the model reports an empty description list, which makes the run
    // work out the expected lengths by itself.
    ScriptedModel(Script script, std::vector<ModelInputDescription> declared = {})
        : m_script(std::move(script)), m_declared(std::move(declared))
    {
    }

    std::vector<ModelInputDescription> inputDescriptions() const override { return m_declared; }
    FeatureMap predict(const FeatureMap &inputs) const override
    {
        // Recorded before the script runs, so the call is counted whatever the script does. The
        // entries stay in call order, and tests index them by position.
        calls.push_back(inputs);
        return m_script(inputs);
    }

    // Mutable because predict() is const and the provider hands out its models as pointers to
    // const.
    mutable std::vector<FeatureMap> calls;

private:
    Script m_script;
    std::vector<ModelInputDescription> m_declared;
};

MultiArray filled(const TensorShape &shape, float value)
{
    MultiArray array(shape, MultiArrayDataType::float32);
    std::fill_n(array.floatData(), array.storageCount(), value);
    return array;
}

/// A provider of scripted models. The duration model gives every real token `framesPerToken`
/// frames (the last one `lastTokenFrames`); the generator says 1.0 for every sample it can.
class ScriptedProvider : public KokoroModelProvider
{
public:
    // The duration and generator scripts capture `this` and read the public fields when they are
    // called, so a test can change lastTokenFrames after construction. It also means the provider
    // must outlive its models and must not be copied or moved.
    explicit ScriptedProvider(std::vector<int> buckets = PipelineConstants::defaultBucketSeconds())
        : buckets(std::move(buckets))
    {
        duration = std::make_shared<ScriptedModel>([this](const FeatureMap &inputs) {
            // The width is taken from the input, so the outputs fit whichever padded size the run
            // has chosen.
            const std::int64_t width = inputs.at("input_ids").shape()[1];
            MultiArray predicted({1, width}, MultiArrayDataType::int32);
            // Padding positions get frames as well, and the run has to ignore them: at width 64
            // with 40 real tokens, the 24 others would add 240 frames to the expected 400. The
            // last real token is position 39, where t + 1 equals 40.
            for (std::int64_t t = 0; t < width; ++t)
                predicted.setValue({0, t}, t + 1 == realTokens ? lastTokenFrames : framesPerToken);
            MultiArray d({1, width, 640}, MultiArrayDataType::float32);
            MultiArray tEn({1, 512, width}, MultiArrayDataType::float32);
            for (std::int64_t t = 0; t < width; ++t) {
                // Channel 0 carries the token's own index, so a test can look at any frame after
                // the expansion and see which token it came from. The two arrays order their axes
                // differently: tokens come before channels in d and after them in t_en.
                d.setValue({0, t, 0}, float(t));
                tEn.setValue({0, 0, t}, float(t));
            }
            return FeatureMap{{"pred_dur", predicted}, {"d", d}, {"t_en", tEn}};
        });
        f0ntrain = std::make_shared<ScriptedModel>([](const FeatureMap &inputs) {
            // Pitch and energy come at two values per frame, so 400 frames give 800 values.
            const std::int64_t frames = inputs.at("en").shape()[2];
            return FeatureMap{{"F0_pred", filled({1, 2 * frames}, 120.0f)}, {"N_pred", filled({1, 2 * frames}, 0.5f)}};
        });
        decoderPre = std::make_shared<ScriptedModel>([](const FeatureMap &inputs) {
            return FeatureMap{{"x_pre", filled({1, 4, inputs.at("asr").shape()[2]}, 0.25f)}};
        });
        // A warm-up call has no har, since its shape is declared as unknown below, so the length
        // then comes from x_pre. Both ways agree for a 10 s bucket: (48001 - 1) * 5 and 400 * 600
        // are each 240000 samples.
        generator = std::make_shared<ScriptedModel>(
            [this](const FeatureMap &inputs) {
                // The spectrum has a frame every 5 samples of the bucket's audio, plus one.
                const std::int64_t samples = inputs.count("har") ? (inputs.at("har").shape()[2] - 1) * 5
                                                                 : inputs.at("x_pre").shape()[2] * 600;
                return FeatureMap{{generatorOutputName, filled({1, 1, samples}, 1.0f)}};
            },
            std::vector<ModelInputDescription>{{"x_pre", TensorShape{1, 4, 400}}, {"ref_s", TensorShape{1, 256}},
                                               {"har", std::nullopt}});
    }

    std::vector<DurationModelChoice> durationChoices() const override { return choices; }
    std::vector<int> availableBuckets() const override { return buckets; }
    std::shared_ptr<const SpeechModel> durationModel(const QString &key) const override
    {
        // The same model answers for every key, so the log is what shows which size was requested.
        log.append("duration " + key);
        return duration;
    }
    std::shared_ptr<const SpeechModel> f0ntrainModel(int frames) const override
    {
        log.append(QStringLiteral("f0ntrain %1").arg(frames));
        return f0ntrain;
    }
    std::shared_ptr<const SpeechModel> decoderPreModel(int seconds) const override
    {
        log.append(QStringLiteral("decoderPre %1").arg(seconds));
        return decoderPre;
    }
    std::shared_ptr<const SpeechModel> generatorModel(int seconds) const override
    {
        log.append(QStringLiteral("generator %1").arg(seconds));
        return generator;
    }
    void prepareBucket(int seconds, int frames) const override
    {
        log.append(QStringLiteral("prepare %1 %2").arg(seconds).arg(frames));
    }

    // Three widths let a test see the choice: 40 tokens do not fit 32 and take 64, and 129 exceed
    // them all.
    std::vector<DurationModelChoice> choices{{"padded_t32", 32, "", true, true},
                                             {"padded_t64", 64, "", true, true},
                                             {"padded_t128", 128, "", true, true}};
    std::vector<int> buckets;
    // Must agree with the request's token count for lastTokenFrames to take effect, as it is not
    // read from the request. A request of 4 tokens at width 32 never reaches position 40, so each
    // of its tokens gets framesPerToken.
    int realTokens = 40;
    int framesPerToken = 10;
    int lastTokenFrames = 10;
    QString generatorOutputName = "waveform";
    // Public and replaceable, so a test can swap in a model with another script before the run.
    std::shared_ptr<ScriptedModel> duration, f0ntrain, decoderPre, generator;
    mutable QStringList log;
};

const std::vector<float> weights{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};

// The ids and the mask are filled to the same width, with zeros after the real tokens. The style
// values count up from 0 to 255, so a slice of them can be recognised: its second half starts at
// 128. The default width of 128 is wider than the model chosen for 40 tokens, so the run has to
// cut the inputs down.
KokoroSynthesisRequest requestWithTokens(int realTokens, int width = 128)
{
    KokoroSynthesisRequest request;
    for (int i = 0; i < width; ++i) {
        request.inputIds.push_back(i < realTokens ? 43 : 0);
        request.attentionMask.push_back(i < realTokens ? 1 : 0);
    }
    for (int i = 0; i < 256; ++i)
        request.refS.push_back(float(i));
    return request;
}

std::vector<float> values(const MultiArray &array) { return readFloatValues(array); }

TEST(SynthesisRun, PaddedModelInputsAndResultOfAFortyTokenRequest)
{
    ScriptedProvider provider;
    const KokoroSynthesisRequest request = requestWithTokens(40);
    const SynthesisResult result = runSynthesis(request, provider, weights, 0.0f);

    // The smallest width that holds 40 tokens wins, and the ids and mask are cut from 128 entries
    // to 64. The cut may only remove padding.
    EXPECT_EQ(result.durationModelCacheKey, "padded_t64");
    EXPECT_EQ(result.durationTokenLength, 64);
    EXPECT_TRUE(result.durationModelAllowsPadding);
    const FeatureMap &durationInputs = provider.duration->calls.at(0);
    EXPECT_EQ(durationInputs.at("input_ids").shape(), (TensorShape{1, 64}));
    EXPECT_EQ(values(durationInputs.at("attention_mask")),
              std::vector<float>(request.attentionMask.begin(), request.attentionMask.begin() + 64));
    EXPECT_EQ(values(durationInputs.at("ref_s")), request.refS);

    // 40 tokens of 10 frames: 400 frames, 10 s, bucket 10.
    EXPECT_EQ(result.predictedDurationTokens, 40);
    EXPECT_EQ(result.predictedDurationFrames, 400);
    EXPECT_DOUBLE_EQ(result.audioDurationSeconds, 10.0);
    EXPECT_EQ(result.bucketSeconds, 10);
    EXPECT_EQ(result.tFrames, 400);
    EXPECT_EQ(result.fullF0Length, 800);
    EXPECT_EQ(result.decoderFrameCount, 400);
    EXPECT_EQ(result.xPreExpectedTime, 400);
    // Each of the 800 pitch values stands for 300 samples, and the spectrum has one frame per 5
    // samples plus one: 240000 / 5 + 1 = 48001.
    EXPECT_EQ(result.harExpectedTime, 800 * 300 / 5 + 1);
    // A frame is 600 samples, so 400 frames give 240000, which fills the 10 s bucket exactly.
    EXPECT_EQ(result.trimSampleCount, 240000);
    EXPECT_EQ(result.audio, std::vector<float>(240000, 1.0f));
    EXPECT_EQ(result.tokenDurationFrames, std::vector<int>(40, 10));

    const FeatureMap &f0Inputs = provider.f0ntrain->calls.at(0);
    EXPECT_EQ(f0Inputs.at("en").shape(), (TensorShape{1, 640, 400}));
    // Frame 395 belongs to token 395 / 10 = 39, and the duration script wrote that index into
    // channel 0. Another value here would mean that tokens were spread over the wrong frames.
    EXPECT_EQ(f0Inputs.at("en").value({0, 0, 395}), 39.0);   // the last token's frames
    // This model gets only the second half of the style, the values 128 to 255.
    EXPECT_EQ(values(f0Inputs.at("s")), std::vector<float>(request.refS.begin() + 128, request.refS.end()));
    const FeatureMap &decoderInputs = provider.decoderPre->calls.at(0);
    EXPECT_EQ(decoderInputs.at("f0").shape(), (TensorShape{1, 1, 800}));
    EXPECT_EQ(decoderInputs.at("asr").shape(), (TensorShape{1, 512, 400}));
    const FeatureMap &generatorInputs = provider.generator->calls.at(0);
    EXPECT_EQ(generatorInputs.at("har").shape(), (TensorShape{1, 22, 48001}));
    // The bucket depends on the predicted length, so it can be prepared only after the duration
    // model has run, and it is prepared before the models for that bucket are requested.
    EXPECT_EQ(provider.log, (QStringList{"duration padded_t64", "prepare 10 400", "f0ntrain 400", "decoderPre 10",
                                         "generator 10"}));
}

TEST(SynthesisRun, BucketFollowsThePredictedLengthOrTheOverride)
{
    struct Case { int lastTokenFrames; std::optional<double> override; int bucket; int samples; };
    // One more frame is enough to change the bucket: 39 * 10 + 11 = 401 frames are 240600 samples,
    // or 10.025 s, which no longer fits 10 s. The trimmed length follows the prediction and not
    // the bucket.
    const Case cases[] = {
        {10, std::nullopt, 10, 240000},
        {11, std::nullopt, 15, 240600},
        {10, 30.0, 30, 240000},            // the override picks the bucket, not the length
    };
    for (const Case &c : cases) {
        ScriptedProvider provider;
        provider.lastTokenFrames = c.lastTokenFrames;
        KokoroSynthesisRequest request = requestWithTokens(40);
        request.bucketDurationOverrideSeconds = c.override;
        const SynthesisResult result = runSynthesis(request, provider, weights, 0.0f);
        EXPECT_EQ(result.bucketSeconds, c.bucket) << c.lastTokenFrames;
        EXPECT_EQ(result.trimSampleCount, c.samples) << c.lastTokenFrames;
        EXPECT_EQ(result.audio.size(), size_t(c.samples));
    }

    // Over 30 s no bucket holds the speech: a clear failure instead of audio cut at 30 s.
    ScriptedProvider provider;
    // 39 * 10 + 850 = 1240 frames, and at 40 frames a second that is the 31.00 s named in the
    // message.
    provider.lastTokenFrames = 850;
    try {
        (void)runSynthesis(requestWithTokens(40), provider, weights, 0.0f);
        ADD_FAILURE() << "speech past the longest bucket must not be cut silently";
    } catch (const PipelineError &error) {
        EXPECT_EQ(error.kind(), PipelineError::Kind::audioTooLong);
        EXPECT_EQ(error.description(), "The speech would last 31.00 s, longer than the longest loaded bucket (30 s)");
    }
}

TEST(SynthesisRun, PunctuationTokensAreSilenced)
{
    ScriptedProvider provider;
    KokoroSynthesisRequest request = requestWithTokens(40);
    request.inputIds[1] = 3;   // a comma: frames 10 to 19
    const SynthesisResult result = runSynthesis(request, provider, weights, 0.0f);
    // Frames 10 to 19 cover samples 6000 to 11999, and the first and last of them are checked. The
    // voiced samples are taken a thousand away on either side, so the test does not fix what
    // happens right at the edges.
    EXPECT_EQ(result.audio[6000], 0.0f);
    EXPECT_EQ(result.audio[11999], 0.0f);
    EXPECT_EQ(result.audio[5000], 1.0f);
    EXPECT_EQ(result.audio[13000], 1.0f);
}

TEST(SynthesisRun, GeneratorOutputsUnderAnotherNameAndUndeclaredInputsStillServe)
{
    ScriptedProvider provider;
    provider.generatorOutputName = "var_1234";
    // This generator declares no inputs and returns a two-dimensional output of 1000 samples. The
    // run therefore has to accept its single output under an unfamiliar name and derive the
    // expected lengths from its own data.
    provider.generator = std::make_shared<ScriptedModel>(
        [](const FeatureMap &) { return FeatureMap{{"var_1234", filled({1, 1000}, 1.0f)}}; });
    const SynthesisResult result = runSynthesis(requestWithTokens(40), provider, weights, 0.0f);
    EXPECT_EQ(result.xPreExpectedTime, 400);   // the decoder's own time length
    EXPECT_EQ(result.harExpectedTime, 48001);
    // The prediction asks for 240000 samples, but the trim is capped at the 1000 that exist.
    EXPECT_EQ(result.trimSampleCount, 1000);   // never more than the generator gave
    EXPECT_EQ(result.audio.size(), 1000u);
}

TEST(SynthesisRun, WarmUpRunsEveryModelOnceMoreBeforeTiming)
{
    ScriptedProvider provider;
    KokoroSynthesisRequest request = requestWithTokens(40);
    request.warmModelsBeforeTiming = true;
    (void)runSynthesis(request, provider, weights, 0.0f);
    // With warm-up on, the duration model runs two extra times and the other models one, and the
    // bucket is prepared twice.
    EXPECT_EQ(provider.duration->calls.size(), 3u);
    EXPECT_EQ(provider.f0ntrain->calls.size(), 2u);
    EXPECT_EQ(provider.decoderPre->calls.size(), 2u);
    // Stops the test on a wrong count, because the checks below index the first call, which is the
    // warm one.
    ASSERT_EQ(provider.generator->calls.size(), 2u);
    EXPECT_EQ(provider.log.count("prepare 10 400"), 2);
    // Warm generator inputs are zero arrays of the declared array shapes.
    const FeatureMap &warm = provider.generator->calls[0];
    EXPECT_EQ(warm.at("x_pre").shape(), (TensorShape{1, 4, 400}));
    EXPECT_EQ(warm.at("ref_s").shape(), (TensorShape{1, 256}));
    // har is declared without a shape, so no zero array can be built for it and it is left out.
    EXPECT_EQ(warm.count("har"), 0u);
}

TEST(SynthesisRun, Failures)
{
    struct Case { const char *name; std::function<void(ScriptedProvider &, KokoroSynthesisRequest &)> setUp; QString description; };
    // Each setUp spoils one thing in an otherwise valid provider or request. The token case needs
    // a width of 200, because at the default 128 the mask could not mark 129 tokens. The style
    // case is one value short of the 256 required.
    const Case cases[] = {
        {"no bucket", [](ScriptedProvider &p, KokoroSynthesisRequest &) { p.buckets.clear(); },
         "No bucket available for the requested duration"},
        {"bucket without frames", [](ScriptedProvider &p, KokoroSynthesisRequest &) {
             p.buckets = {3, 7, 20};
             // 39 * 10 + 90 = 480 frames, or 12 s, so 3 and 7 are too short and 20 is picked. The
             // failure then comes from looking up the frames for 20, not from choosing a bucket.
             p.lastTokenFrames = 90;   // 12 s
         }, "Model not loaded: f0ntrain bucket 20"},
        {"too many tokens", [](ScriptedProvider &, KokoroSynthesisRequest &r) { r = requestWithTokens(129, 200); },
         "Input has 129 tokens, but the largest loaded duration model supports 128"},
        {"short style", [](ScriptedProvider &, KokoroSynthesisRequest &r) { r.refS.resize(255); },
         "Cannot synthesize this request: the voice style holds fewer than 256 values"},
        {"no valid token", [](ScriptedProvider &, KokoroSynthesisRequest &r) {
             // The ids stay as they are, which shows that tokens are counted from the mask alone.
             std::fill(r.attentionMask.begin(), r.attentionMask.end(), 0);
         }, "Cannot synthesize this request: the attention mask marks no token"},
        {"missing output", [](ScriptedProvider &p, KokoroSynthesisRequest &) {
             p.decoderPre = std::make_shared<ScriptedModel>([](const FeatureMap &) { return FeatureMap{}; });
         }, "Model output x_pre is missing"},
    };
    for (const Case &c : cases) {
        ScriptedProvider provider;
        KokoroSynthesisRequest request = requestWithTokens(40);
        c.setUp(provider, request);
        try {
            (void)runSynthesis(request, provider, weights, 0.0f);
            // Reached only when nothing was thrown; without it a run that wrongly succeeds would
            // pass.
            ADD_FAILURE() << c.name;
        } catch (const PipelineError &error) {
            EXPECT_EQ(error.description(), c.description) << c.name;
        }
    }
}

TEST(SynthesisRun, SameSeedSameNoise)
{
    ScriptedProvider provider;
    // Four tokens of 10 frames are one second of speech, which keeps the three runs short.
    KokoroSynthesisRequest request = requestWithTokens(4);
    (void)runSynthesis(request, provider, weights, 0.0f);
    (void)runSynthesis(request, provider, weights, 0.0f);
    request.seed = 7;
    (void)runSynthesis(request, provider, weights, 0.0f);
    // One provider serves all three runs, so the calls pile up: 0 and 1 used the default seed and
    // 2 used seed 7. The noise is visible in har, the input compared here.
    const auto &calls = provider.generator->calls;
    EXPECT_EQ(values(calls[0].at("har")), values(calls[1].at("har")));
    EXPECT_NE(values(calls[0].at("har")), values(calls[2].at("har")));
}

TEST(SynthesisRun, DumpRecordsEveryStageInOrder)
{
    QTemporaryDir temp;
    // The directory is declared before the writer and the reader, so it is removed only after both
    // are gone.
    TensorDumpWriter dump(temp.path());
    ScriptedProvider provider;
    const SynthesisResult result = runSynthesis(requestWithTokens(3), provider, weights, 0.0f, &dump);
    QStringList names;
    for (const QJsonObject &record : dump.records())
        names.append(record.value("name").toString());
    // Both the names and their order are compared, so adding, renaming or moving a dumped stage
    // means updating this list.
    EXPECT_EQ(names, (QStringList{"tokens", "attention_mask", "ref_s", "speed", "pred_dur", "pred_dur_valid",
                                  "duration_d", "duration_t_en", "alignment", "en", "asr", "en_padded", "s", "f0", "n",
                                  "f0_padded", "n_padded", "asr_padded", "x_pre", "har_source", "har_magnitude",
                                  "har_phase", "har", "x_pre_padded", "har_padded", "waveform_full",
                                  "waveform_raw_trimmed", "waveform"}));
    // Record 5 is pred_dur_valid, counted from zero in the list above.
    EXPECT_EQ(dump.records()[5].value("dtype").toString(), "int32");
    dump.writeManifest({});
    const TensorDumpReader reader(temp.path());
    // Three tokens take the model of width 32, and 3 * 10 frames give the last dimension. The
    // token axis keeps its padding here.
    EXPECT_EQ(reader.records().value("alignment").shape, (TensorShape{1, 32, 30}));
    EXPECT_EQ(reader.readFloat32("waveform"), result.audio);
}

} // namespace
