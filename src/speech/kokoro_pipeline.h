// The speech model set: finding the packages in a models directory, compiling them once into a
// cache, loading them per bucket, and serving them to the synthesis run.
#pragma once

#include "speech/speech_model.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tolvex {

namespace PipelineConstants {
inline constexpr int sampleRate = 24000;
inline constexpr double f0FramesPerSecond = 80.0;
inline constexpr int samplesPerFrame = 600;
inline constexpr int rampSamples = 120;
inline constexpr int styleHalfLength = 128;
inline constexpr int referenceStyleLength = 256;
inline constexpr int prosodyFeatureWidth = 640;
inline constexpr int textFeatureWidth = 512;
/// Duration frames of each bucket (seconds × 40): 3, 7, 10, 15, 30 and 45 s.
[[nodiscard]] const QMap<int, int> &secondsToFrames();
/// 3, 7, 10, 15 and 30 s: the buckets a reading asks for.
[[nodiscard]] const std::vector<int> &defaultBucketSeconds();
/// Token widths for which padded duration models are looked for, in order.
[[nodiscard]] const std::vector<int> &durationTokenLengths();
} // namespace PipelineConstants

/// One duration-model package the pipeline can use.
struct DurationModelChoice
{
    QString cacheKey;   ///< "exact_t<N>" or "padded_t<N>"
    int tokenLength = 0;
    QString packagePath;
    bool requiresAttentionMask = false;
    bool allowsPadding = false;

    friend bool operator==(const DurationModelChoice &, const DurationModelChoice &) = default;
};

class PipelineError : public std::runtime_error
{
public:
    enum class Kind { modelNotLoaded, inputTooLong, noBucketAvailable, invalidModelOutput, invalidRequest, audioTooLong };

    [[nodiscard]] static PipelineError modelNotLoaded(const QString &name);
    [[nodiscard]] static PipelineError inputTooLong(int tokens, int maxTokens);
    [[nodiscard]] static PipelineError noBucketAvailable();
    /// A model did not give an output the run reads, or gave it in a form it cannot use.
    [[nodiscard]] static PipelineError invalidModelOutput(const QString &name, const QString &problem);
    /// A request the run cannot synthesize (too short a style vector, no valid token ...).
    [[nodiscard]] static PipelineError invalidRequest(const QString &problem);
    /// The predicted speech is longer than the largest bucket: its end would be cut off.
    [[nodiscard]] static PipelineError audioTooLong(double seconds, int longestBucketSeconds);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &description() const { return m_description; }

private:
    PipelineError(Kind kind, const QString &description);

    Kind m_kind;
    QString m_description;
};

/// Seconds spent per stage of one synthesis run.
struct StageTimings
{
    double durationCoreML = 0;
    double alignment = 0;
    double matrixOps = 0;
    double f0ntrainCoreML = 0;
    double padding = 0;
    double decoderPre = 0;
    double hnsfNative = 0;
    double generatorCoreML = 0;
    double trim = 0;
};

struct SynthesisResult
{
    std::vector<float> audio;   ///< 24 kHz samples
    StageTimings timings;
    int bucketSeconds = 0;
    double audioDurationSeconds = 0;
    double wallTimeSeconds = 0;
    std::int64_t predictedDurationFrames = 0;
    int predictedDurationTokens = 0;
    QString durationModelCacheKey;
    bool durationModelAllowsPadding = false;
    int durationTokenLength = 0;
    int tFrames = 0;
    int fullF0Length = 0;
    int decoderFrameCount = 0;
    int xPreExpectedTime = 0;
    int harExpectedTime = 0;
    int trimSampleCount = 0;
    std::vector<int> tokenDurationFrames;
};

/// The model source of the synthesis run. Lookups throw when the model is missing.
class KokoroModelProvider
{
public:
    virtual ~KokoroModelProvider() = default;
    [[nodiscard]] virtual std::vector<DurationModelChoice> durationChoices() const = 0;
    [[nodiscard]] virtual std::vector<int> availableBuckets() const = 0;
    [[nodiscard]] virtual std::shared_ptr<const SpeechModel> durationModel(const QString &cacheKey) const = 0;
    [[nodiscard]] virtual std::shared_ptr<const SpeechModel> f0ntrainModel(int frames) const = 0;
    [[nodiscard]] virtual std::shared_ptr<const SpeechModel> decoderPreModel(int seconds) const = 0;
    [[nodiscard]] virtual std::shared_ptr<const SpeechModel> generatorModel(int seconds) const = 0;
    /// Called once the bucket is chosen, before its pitch-and-energy model is asked for.
    virtual void prepareBucket(int seconds, int frames) const = 0;
};

/// Every model of the chain, compiled and loaded at construction and immutable afterwards.
class KokoroPipeline : public KokoroModelProvider
{
public:
    /// Loads the duration models and, for each bucket, the pitch-and-energy, decoder pre-stage
    /// and generator models present in `modelsDirectory` (named with the runtime's package
    /// extension). A bucket is available when all three of its stage models are there. Throws PipelineError (modelNotLoaded
    /// "duration" when no duration package exists), ModelRuntimeError or the runtime's error.
    /// `compiledCacheDirectory` defaults to "KokoroCompiledModels" in the user's cache folder.
    KokoroPipeline(const QString &modelsDirectory, const std::vector<int> &bucketSeconds,
                   std::vector<float> linearWeights, float linearBias, ModelRuntime &runtime,
                   std::optional<QString> compiledCacheDirectory = std::nullopt);

    [[nodiscard]] std::vector<DurationModelChoice> durationChoices() const override { return m_durationChoices; }
    [[nodiscard]] std::vector<int> availableBuckets() const override { return m_availableBuckets; }
    [[nodiscard]] std::shared_ptr<const SpeechModel> durationModel(const QString &cacheKey) const override;
    [[nodiscard]] std::shared_ptr<const SpeechModel> f0ntrainModel(int frames) const override;
    [[nodiscard]] std::shared_ptr<const SpeechModel> decoderPreModel(int seconds) const override;
    [[nodiscard]] std::shared_ptr<const SpeechModel> generatorModel(int seconds) const override;
    void prepareBucket(int, int) const override {}

    [[nodiscard]] const std::vector<float> &linearWeights() const { return m_linearWeights; }
    [[nodiscard]] float linearBias() const { return m_linearBias; }

    /// True when the environment holds KOKORO_USE_EXACT_DURATION_MODELS=1 exactly.
    [[nodiscard]] static bool exactDurationModelsEnabled();
    /// The duration packages of a directory, by token length, exact before padded at equal
    /// length.
    [[nodiscard]] static std::vector<DurationModelChoice> durationModelChoices(
        const QString &modelsDirectory, bool useExactModels,
        const QString &packageExtension = QStringLiteral(".mlpackage"));
    /// An exact model of the very token count, else the smallest padded model that fits. Throws
    /// PipelineError (inputTooLong).
    [[nodiscard]] static DurationModelChoice selectDurationModel(const std::vector<DurationModelChoice> &choices,
                                                                 int tokenCount);
    /// Loads the compiled copy named after the package's stem and content digest from the cache,
    /// compiling and caching it first when there is none. A cached copy that fails to load is
    /// deleted and built again, once.
    [[nodiscard]] static std::shared_ptr<const SpeechModel> compileAndLoad(const QString &packagePath,
                                                                           ComputeUnits units, ModelRuntime &runtime,
                                                                           const QString &compiledCacheDirectory);
    /// "KokoroCompiledModels" in the user's cache folder.
    [[nodiscard]] static QString defaultCompiledCacheDirectory();
    /// SHA-256 (hex) over a package file, or over a package folder's files with their relative
    /// paths and sizes; empty when it cannot be read.
    [[nodiscard]] static QString packageDigest(const QString &packagePath);

private:
    std::map<QString, std::shared_ptr<const SpeechModel>> m_durationModels;
    std::vector<DurationModelChoice> m_durationChoices;
    std::map<int, std::shared_ptr<const SpeechModel>> m_f0ntrainModels;
    std::map<int, std::shared_ptr<const SpeechModel>> m_decoderPreModels;
    std::map<int, std::shared_ptr<const SpeechModel>> m_generatorModels;
    std::vector<float> m_linearWeights;
    float m_linearBias = 0;
    std::vector<int> m_availableBuckets;
};

} // namespace tolvex
