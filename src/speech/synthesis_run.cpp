// The synthesis run: model order, bucket padding, the harmonic source, trimming and silencing,
// with stage timings and optional tensor dumps.
#include "speech/synthesis_run.h"

#include "speech/harmonic_source.h"
#include "speech/punctuation_silencer.h"
#include "speech/tensor_operations.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace tolvex {

namespace {

double wallClock()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The reference points into `outputs`, so the caller has to keep that map in a named variable for
// as long as it uses the array.
const MultiArray &output(const FeatureMap &outputs, const QString &name)
{
    const auto found = outputs.find(name);
    if (found == outputs.end())
        throw PipelineError::invalidModelOutput(name, QStringLiteral("is missing"));
    return found->second;
}

// Fits the values to the model's fixed width: three ids at width 5 write positions 0 to 2, and ids
// past the width are dropped.
MultiArray int32Array(const std::vector<std::int32_t> &values, int width)
{
    MultiArray array({1, width}, MultiArrayDataType::int32);
    const auto count = std::min<std::int64_t>(width, std::int64_t(values.size()));
    for (std::int64_t i = 0; i < count; ++i)
        array.setValue({0, i}, values[size_t(i)]);
    return array;
}

// Takes at most the reference style length from the front of the voice style, so a longer style is
// cut and not refused.
MultiArray styleArray(const std::vector<float> &refS)
{
    MultiArray array = makeZeroMultiArray(PipelineConstants::referenceStyleLength);
    copyFloatsIntoMultiArray(
        array, std::vector<float>(refS.begin(), refS.begin() + std::min<size_t>(refS.size(), PipelineConstants::referenceStyleLength)));
    return array;
}

// Takes the last dimension from the vector, so a curve must already have the length the model
// expects.
MultiArray curveArray(const std::vector<float> &values)
{
    MultiArray array({1, 1, std::int64_t(values.size())}, MultiArrayDataType::float32);
    copyFloatsIntoMultiArray(array, values);
    return array;
}

// Counts the marks wherever they stand, but callers use the result as the length of a prefix, so
// the marked tokens must come first. A mask of 1, 1, 1, 0 gives 3, or 2 with a cap of 2.
int validTokenCount(const std::vector<std::int32_t> &mask, std::int64_t cap)
{
    const auto nonZero = std::count_if(mask.begin(), mask.end(), [](std::int32_t value) { return value != 0; });
    return int(std::min<std::int64_t>(nonZero, cap));
}

// One pitch value stands for 300 samples, rounded to the nearest whole count.
int fullF0LengthOf(int bucketSeconds)
{
    return int(std::lround(double(bucketSeconds) * PipelineConstants::sampleRate / 300.0));
}

int chosenBucket(const KokoroModelProvider &provider, double seconds)
{
    const std::optional<int> bucket = chooseBucketSeconds(provider.availableBuckets(), seconds);
    if (!bucket)
        throw PipelineError::noBucketAvailable();
    return *bucket;
}

// A bucket the provider offers but the frame table lacks is an error, because the pitch model is
// looked up by this frame count.
int framesOfBucket(int bucketSeconds)
{
    const auto frames = PipelineConstants::secondsToFrames().constFind(bucketSeconds);
    if (frames == PipelineConstants::secondsToFrames().constEnd())
        throw PipelineError::modelNotLoaded(QStringLiteral("f0ntrain bucket %1").arg(bucketSeconds));
    return *frames;
}

// The override replaces the predicted length for the choice of bucket alone; the reported audio
// length still comes from the prediction. Infinity and NaN are refused before they reach that
// choice.
double bucketSeconds(const KokoroSynthesisRequest &request, double predictedSeconds)
{
    if (!request.bucketDurationOverrideSeconds)
        return predictedSeconds;
    if (!std::isfinite(*request.bucketDurationOverrideSeconds))
        throw PipelineError::invalidRequest(QStringLiteral("the bucket duration override is not a finite number"));
    return *request.bucketDurationOverrideSeconds;
}

// Returns the whole shape, not just its last dimension. The rank check is what allows callers to
// use back() or index 1 on the result without looking again.
TensorShape lastDimensionShape(const MultiArray &array, const QString &name, size_t minimumRank)
{
    if (array.shape().size() < minimumRank)
        throw PipelineError::invalidModelOutput(name, QStringLiteral("has shape %1").arg(shapeText(array.shape())));
    return array.shape();
}

// Sends one throw-away prediction through the models this request will use, so that their
// first-call cost falls before the timed run. The duration model has to run for real first, since
// its output decides which bucket's models to warm. Errors are not caught and end the run.
void warmUp(const KokoroSynthesisRequest &request, const KokoroModelProvider &provider, const SpeechModel &duration,
            const FeatureMap &durationInputs, int tokenLength)
{
    const int warmValid = request.attentionMask.empty() ? 0 : validTokenCount(request.attentionMask, tokenLength);
    const FeatureMap first = duration.predict(durationInputs);
    std::int64_t frames = 0;
    for (const int value : readPredictedDurations(output(first, "pred_dur"), warmValid))
        frames += value;
    // Uses the same formula as the timed run, two pitch frames for one duration frame, so that
    // both arrive at the same bucket.
    const int bucket = chosenBucket(provider, bucketSeconds(request, 2.0 * double(frames) / PipelineConstants::f0FramesPerSecond));
    const int bucketFrames = framesOfBucket(bucket);
    provider.prepareBucket(bucket, bucketFrames);
    const int fullF0 = fullF0LengthOf(bucket);
    (void)duration.predict(durationInputs);

    (void)provider.f0ntrainModel(bucketFrames)
        ->predict({{"en", makeZeroMultiArray(PipelineConstants::prosodyFeatureWidth, bucketFrames)},
                   {"s", makeZeroMultiArray(PipelineConstants::styleHalfLength)}});
    (void)provider.decoderPreModel(bucket)->predict(
        {{"asr", makeZeroMultiArray(PipelineConstants::textFeatureWidth, (fullF0 - 1) / 2 + 1)},
         {"f0", MultiArray({1, 1, fullF0}, MultiArrayDataType::float32)},
         {"n_input", MultiArray({1, 1, fullF0}, MultiArrayDataType::float32)},
         {"ref_s", makeZeroMultiArray(PipelineConstants::referenceStyleLength)}});
    const auto generator = provider.generatorModel(bucket);
    FeatureMap generatorInputs;
    // Builds the inputs from the shapes the model declares, with a leading dimension of 1; an
    // input of any other rank than 2 or 3 gets no array.
    for (const auto &[name, shape] : modelInputShapes(generator->inputDescriptions()).toStdMap()) {
        if (shape.size() == 2)
            generatorInputs.emplace(name, MultiArray({1, shape[1]}, MultiArrayDataType::float32));
        else if (shape.size() == 3)
            generatorInputs.emplace(name, MultiArray({1, shape[1], shape[2]}, MultiArrayDataType::float32));
    }
    (void)generator->predict(generatorInputs);
}

} // namespace

// Passes one utterance through the duration, pitch, decoder and generator models, with the
// harmonic source computed natively between the last two. Work up to the frame expansion follows
// the token durations; from there on arrays are padded to the chosen bucket, and the end trims the
// audio back to the predicted length. A null `tensorDump` skips the dumps. Failures leave as
// exceptions, with no partial result.
SynthesisResult runSynthesis(const KokoroSynthesisRequest &request, const KokoroModelProvider &provider,
                             const std::vector<float> &linearWeights, float linearBias, TensorDumpWriter *tensorDump)
{
    using namespace PipelineConstants;
    // Later steps slice the style by iterator up to this length, which would read past the end of
    // a shorter vector.
    if (request.refS.size() < size_t(referenceStyleLength))
        throw PipelineError::invalidRequest(QStringLiteral("the voice style holds fewer than 256 values"));

    SynthesisResult result;
    StageTimings &timings = result.timings;

    // 1–2. Duration model and its inputs.
    int tokenCount = validTokenCount(request.attentionMask, std::numeric_limits<std::int64_t>::max());
    // An empty or all-zero mask falls back to the number of ids, so that a model can still be
    // chosen; the run is refused further down, where no valid token is found.
    if (tokenCount == 0)
        tokenCount = int(request.inputIds.size());
    // The choice fixes the width that ids and mask are fitted to, and whether the model is given a
    // mask at all.
    const DurationModelChoice choice = KokoroPipeline::selectDurationModel(provider.durationChoices(), tokenCount);
    const int tokenLength = choice.tokenLength;
    FeatureMap durationInputs;
    durationInputs.emplace("input_ids", int32Array(request.inputIds, tokenLength));
    if (choice.requiresAttentionMask)
        durationInputs.emplace("attention_mask", int32Array(request.attentionMask, tokenLength));
    durationInputs.emplace("ref_s", styleArray(request.refS));
    MultiArray speed({1}, MultiArrayDataType::float32);
    speed.setValue({0}, request.speed);
    // Copies the array and does not move it, because the dump below still reads `speed`.
    durationInputs.emplace("speed", speed);
    const auto durationModel = provider.durationModel(choice.cacheKey);
    if (tensorDump) {
        tensorDump->write("tokens", durationInputs.at("input_ids"));
        if (choice.requiresAttentionMask)
            tensorDump->write("attention_mask", durationInputs.at("attention_mask"));
        tensorDump->write("ref_s", durationInputs.at("ref_s"));
        tensorDump->write("speed", speed);
    }

    // 3. Warm-up, outside every timed interval.
    if (request.warmModelsBeforeTiming)
        warmUp(request, provider, *durationModel, durationInputs, tokenLength);

    // 4. Duration prediction.
    const double runStart = wallClock();
    const FeatureMap durationOutputs = durationModel->predict(durationInputs);
    double clock = wallClock();
    timings.durationCoreML = clock - runStart;
    // These three references point into durationOutputs, which therefore has to live until the
    // frame expansion and the dumps are done.
    const MultiArray &predictedDurations = output(durationOutputs, "pred_dur");
    const MultiArray &prosody = output(durationOutputs, "d");
    const MultiArray &textFeatures = output(durationOutputs, "t_en");

    // 5. Durations.
    const std::int64_t tokenPositions = lastDimensionShape(predictedDurations, "pred_dur", 1).back();
    // Capped by the positions the model really predicted: 600 marks against 512 positions give
    // 512, so no duration is read past the output.
    const int valid = request.attentionMask.empty() ? 0 : validTokenCount(request.attentionMask, tokenPositions);
    // Without a valid token there is nothing to time, align or say.
    if (valid == 0)
        throw PipelineError::invalidRequest(QStringLiteral("the attention mask marks no token"));
    const std::vector<int> durations = readPredictedDurations(predictedDurations, valid);
    std::int64_t totalFrames = 0;
    for (const int value : durations)
        totalFrames += value;
    // Dividing the limit avoids an overflow in the test itself. Past this point both the frame
    // count and its number of samples fit an int.
    if (totalFrames > std::numeric_limits<int>::max() / samplesPerFrame)
        throw PipelineError::invalidModelOutput("pred_dur", QStringLiteral("asks for more frames than can be made"));
    const int frames = int(totalFrames);
    result.tokenDurationFrames = durations;
    result.predictedDurationFrames = totalFrames;
    result.predictedDurationTokens = valid;
    // A duration frame lasts two pitch frames, so 100 duration frames are 200 pitch frames long.
    result.audioDurationSeconds = 2.0 * double(totalFrames) / f0FramesPerSecond;
    const double secondsForBucket = bucketSeconds(request, result.audioDurationSeconds);
    if (tensorDump) {
        tensorDump->write("pred_dur", predictedDurations);
        tensorDump->writeInt32("pred_dur_valid", std::vector<std::int32_t>(durations.begin(), durations.end()),
                               {1, valid});
        tensorDump->write("duration_d", prosody);
        tensorDump->write("duration_t_en", textFeatures);
    }

    // 6. Alignment matrix, for the dump only.
    clock = wallClock();
    if (tensorDump) {
        const std::vector<float> matrix = buildAlignmentMatrix(durations, int(tokenPositions), frames);
        timings.alignment = wallClock() - clock;
        tensorDump->writeFloat32("alignment", matrix, {1, tokenPositions, frames});
    } else {
        // Without a dump no matrix is built, so this stage reads as practically zero; the
        // expansion below works from the durations directly.
        timings.alignment = wallClock() - clock;
    }

    // 7. Frame expansion.
    clock = wallClock();
    // The two outputs come in different layouts, one token by token and one channel by channel,
    // hence the two helpers. Both results are later padded as channel-major arrays.
    const MultiArray en = alignTokenMajorToFrames(prosody, durations, prosodyFeatureWidth, frames);
    const MultiArray asr = alignChannelMajorToFrames(textFeatures, durations, textFeatureWidth, frames);
    timings.matrixOps = wallClock() - clock;
    if (tensorDump) {
        tensorDump->write("en", en);
        tensorDump->write("asr", asr);
    }

    // 8. Bucket and pitch/energy.
    clock = wallClock();
    const int bucket = chosenBucket(provider, secondsForBucket);
    // The generator makes exactly one bucket of audio; speech past it would be cut off unheard.
    if (!request.bucketDurationOverrideSeconds && result.audioDurationSeconds > bucket)
        throw PipelineError::audioTooLong(result.audioDurationSeconds, bucket);
    // With an override the length check above is skipped, so a bucket shorter than the speech is
    // accepted and the audio ends with the bucket.
    const int bucketFrames = framesOfBucket(bucket);
    // Comes before the first request for one of this bucket's models, in the same order as in the
    // warm-up.
    provider.prepareBucket(bucket, bucketFrames);
    const auto f0ntrain = provider.f0ntrainModel(bucketFrames);
    MultiArray enPadded = padChannelMajorFrames(en, prosodyFeatureWidth, bucketFrames);
    MultiArray style = makeZeroMultiArray(styleHalfLength);
    // The pitch model takes just the second half of the style, while the duration, decoder and
    // generator models take all of it.
    copyFloatsIntoMultiArray(style, std::vector<float>(request.refS.begin() + styleHalfLength,
                                                       request.refS.begin() + referenceStyleLength));
    // The dump has to come before the prediction, which moves both arrays away.
    if (tensorDump) {
        tensorDump->write("en_padded", enPadded);
        tensorDump->write("s", style);
    }
    const FeatureMap f0Outputs = f0ntrain->predict({{"en", std::move(enPadded)}, {"s", std::move(style)}});
    const MultiArray &f0Output = output(f0Outputs, "F0_pred");
    const MultiArray &energyOutput = output(f0Outputs, "N_pred");
    // Covers more than the prediction: choosing and preparing the bucket, padding and, when
    // enabled, the dump of the two inputs are included.
    timings.f0ntrainCoreML = wallClock() - clock;
    const std::vector<float> f0 = readFloatValues(f0Output);
    const std::vector<float> energy = readFloatValues(energyOutput);
    if (tensorDump) {
        tensorDump->writeFloat32("f0", f0, {1, std::int64_t(f0.size())});
        tensorDump->writeFloat32("n", energy, {1, std::int64_t(energy.size())});
    }

    // 9. Padding to the bucket.
    clock = wallClock();
    const int fullF0Length = fullF0LengthOf(bucket);
    // Half the pitch length, rounded up: 600 values give 599 / 2 + 1 = 300 frames and 601 give
    // 301, so an odd last value still has a frame.
    const int decoderFrameCount = (fullF0Length - 1) / 2 + 1;
    // Both curves must have exactly this length, because curveArray() takes its shape from them
    // and the decoder receives them side by side.
    const std::vector<float> f0Padded = fitLength(f0, fullF0Length);
    const std::vector<float> energyPadded = fitLength(energy, fullF0Length);
    MultiArray asrPadded = padChannelMajorFrames(asr, textFeatureWidth, decoderFrameCount);
    timings.padding = wallClock() - clock;
    if (tensorDump) {
        tensorDump->writeFloat32("f0_padded", f0Padded, {1, fullF0Length});
        tensorDump->writeFloat32("n_padded", energyPadded, {1, fullF0Length});
        tensorDump->write("asr_padded", asrPadded);
    }

    // 10. Decoder front.
    clock = wallClock();
    const auto decoderPre = provider.decoderPreModel(bucket);
    const FeatureMap decoderOutputs = decoderPre->predict({{"asr", std::move(asrPadded)},
                                                           {"f0", curveArray(f0Padded)},
                                                           {"n_input", curveArray(energyPadded)},
                                                           {"ref_s", styleArray(request.refS)}});
    const MultiArray &xPre = output(decoderOutputs, "x_pre");
    timings.decoderPre = wallClock() - clock;
    if (tensorDump)
        tensorDump->write("x_pre", xPre);

    // 11. Harmonic source.
    clock = wallClock();
    // Starts from the padded pitch, not the raw one, so the harmonic source spans the bucket like
    // the decoder's output that joins it in the generator.
    const HarDebugComponents harmonic = computeHarDebugComponents(f0Padded, linearWeights, request.seed, linearBias);
    timings.hnsfNative = wallClock() - clock;
    const int harFrames = harmonic.nFrames;
    if (tensorDump) {
        tensorDump->writeFloat32("har_source", harmonic.harSource, {1, std::int64_t(harmonic.harSource.size())});
        tensorDump->writeFloat32("har_magnitude", harmonic.magnitude, {1, 11, harFrames});
        tensorDump->writeFloat32("har_phase", harmonic.phase, {1, 11, harFrames});
        // The 22 rows match the 11 of magnitude plus the 11 of phase; the generator input below is
        // built with the same 22.
        tensorDump->writeFloat32("har", harmonic.har, {1, 22, harFrames});
    }

    // 12. Generator.
    clock = wallClock();
    const auto generator = provider.generatorModel(bucket);
    MultiArray harArray({1, 22, harFrames}, MultiArrayDataType::float32);
    copyFloatsIntoMultiArray(harArray, harmonic.har);
    const QMap<QString, TensorShape> declared = modelInputShapes(generator->inputDescriptions());
    // Rank 3 is required because index 1 is used below as the channel count and the last dimension
    // as the time length.
    const TensorShape xPreShape = lastDimensionShape(xPre, "x_pre", 3);
    // An input without a declared shape yields an empty one here, and the actual length is then
    // used. With 480 harmonic frames, a declared length of 500 pads to 500, and no declaration
    // leaves 480.
    const TensorShape declaredXPre = declared.value("x_pre");
    const TensorShape declaredHar = declared.value("har");
    const int xPreExpectedTime = int(declaredXPre.empty() ? xPreShape.back() : declaredXPre.back());
    const int harExpectedTime = declaredHar.empty() ? harFrames : int(declaredHar.back());
    MultiArray xPrePadded = padChannelMajorFrames(xPre, int(xPreShape[1]), xPreExpectedTime);
    MultiArray harPadded = padChannelMajorFrames(harArray, 22, harExpectedTime);
    if (tensorDump) {
        tensorDump->write("x_pre_padded", xPrePadded);
        tensorDump->write("har_padded", harPadded);
    }
    const FeatureMap generatorOutputs = generator->predict(
        {{"x_pre", std::move(xPrePadded)}, {"ref_s", styleArray(request.refS)}, {"har", std::move(harPadded)}});
    // The same instant ends the generator stage and starts the trim stage, so no time is lost
    // between the two.
    const double generatorEnd = wallClock();
    timings.generatorCoreML = generatorEnd - clock;

    // 13. Trim to the predicted length and silence the punctuation.
    if (generatorOutputs.empty())
        throw PipelineError::invalidModelOutput("waveform", QStringLiteral("is missing"));
    // A model that names its output differently is still accepted: the first output in name order
    // then serves as the waveform.
    const auto named = generatorOutputs.find("waveform");
    const MultiArray &waveform = named != generatorOutputs.end() ? named->second : generatorOutputs.begin()->second;
    const std::int64_t wanted = std::llround(result.audioDurationSeconds * sampleRate);
    // The waveform may be shorter than wanted, for instance under a bucket override: 60000 wanted
    // samples against 48000 made give 48000.
    const int trimCount = int(std::min(waveform.count(), wanted));
    const std::vector<float> trimmed = readFloatValues(waveform, trimCount);
    // Cut to the valid tokens, so that ids and durations pair up index by index; a request with
    // fewer ids than marks keeps the ids it has.
    const std::vector<std::int32_t> tokenIds(request.inputIds.begin(),
                                             request.inputIds.begin() + std::min<size_t>(valid, request.inputIds.size()));
    // Trimming removes samples from the end alone, so the token positions counted from the start
    // still hold. The length stays trimCount, which the dump shape below relies on.
    result.audio = silencePunctuationSpans(trimmed, tokenIds, durations, samplesPerFrame, rampSamples);
    const double runEnd = wallClock();
    timings.trim = runEnd - generatorEnd;
    if (tensorDump) {
        tensorDump->write("waveform_full", waveform);
        tensorDump->writeFloat32("waveform_raw_trimmed", trimmed, {1, trimCount});
        tensorDump->writeFloat32("waveform", result.audio, {1, trimCount});
    }

    result.bucketSeconds = bucket;
    // Spans the duration prediction to the silencing, including dumps written between the stages,
    // but neither the warm-up nor the final waveform dumps.
    result.wallTimeSeconds = runEnd - runStart;
    result.durationModelCacheKey = choice.cacheKey;
    result.durationModelAllowsPadding = choice.allowsPadding;
    result.durationTokenLength = tokenLength;
    result.tFrames = bucketFrames;
    result.fullF0Length = fullF0Length;
    result.decoderFrameCount = decoderFrameCount;
    result.xPreExpectedTime = xPreExpectedTime;
    result.harExpectedTime = harExpectedTime;
    result.trimSampleCount = trimCount;
    return result;
}

SynthesisResult synthesize(const KokoroPipeline &pipeline, const std::vector<std::int32_t> &inputIds,
                           const std::vector<std::int32_t> &attentionMask, const std::vector<float> &refS, float speed)
{
    // The values follow the request's field order: a fixed seed of 42, no warm-up and no bucket
    // override. Speech longer than the chosen bucket is thus refused and not cut.
    const KokoroSynthesisRequest request{inputIds, attentionMask, refS, speed, 42, false, std::nullopt};
    return runSynthesis(request, pipeline, pipeline.linearWeights(), pipeline.linearBias());
}

} // namespace tolvex
