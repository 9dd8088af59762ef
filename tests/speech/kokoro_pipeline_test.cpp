// The model set: duration choices, selection, per-bucket loading and the compiled-model cache.
#include "speech/kokoro_pipeline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/time.h>

using namespace tolvex;

namespace {

/// A model that only remembers where it was loaded from.
class RecordedModel : public SpeechModel
{
public:
    RecordedModel(QString path, ComputeUnits units) : path(std::move(path)), units(units) {}
    std::vector<ModelInputDescription> inputDescriptions() const override { return {}; }
    // Predictions are empty because these tests look at which models get loaded and how, not at
    // what they compute.
    FeatureMap predict(const FeatureMap &) const override { return {}; }

    // The folder and the compute units are kept as load() received them, so a test can tell which
    // copy was loaded and for which hardware.
    QString path;
    ComputeUnits units;
};

/// "Compiles" a package into a temporary folder holding the package's name, and "loads" any
/// folder whose marker file is intact.
class RecordingRuntime : public ModelRuntime
{
public:
    // Stands in for a costly compile. The list of package names doubles as a counter, so tests
    // read its size to tell a cache hit from a fresh compile.
    QString compile(const QString &packagePath) override
    {
        compiled.append(QFileInfo(packagePath).fileName());
        // The name was appended just before, so numbering starts at 1 (out1.mlmodelc) and a later
        // compile never reuses an earlier output folder.
        const QString output = scratch.filePath(QStringLiteral("out%1.mlmodelc").arg(compiled.size()));
        QDir().mkpath(output + "/weights");
        QFile marker(output + "/weights/source");
        marker.open(QIODevice::WriteOnly);
        // The marker must not be empty, because load() takes an empty one for damage. The file is
        // flushed and closed when it goes out of scope on return.
        marker.write(QFileInfo(packagePath).fileName().toUtf8());
        return output;
    }

    std::shared_ptr<const SpeechModel> load(const QString &compiledPath, ComputeUnits units) override
    {
        // A missing marker and an empty one both count as damage. The cache test relies on this:
        // it cuts the file to zero bytes to make a load fail.
        QFile marker(compiledPath + "/weights/source");
        if (!marker.open(QIODevice::ReadOnly) || marker.readAll().isEmpty())
            throw ModelRuntimeError("damaged compiled model " + compiledPath);
        // Reached only after the marker was read, so failed loads do not appear in the list.
        loaded.append(QFileInfo(compiledPath).fileName());
        return std::make_shared<RecordedModel>(compiledPath, units);
    }

    // Compiled output lands here, apart from the cache folder, and is deleted together with the
    // runtime.
    QTemporaryDir scratch;
    QStringList compiled;
    QStringList loaded;
};

// Empty folders are enough, since packages are found by name and the fake compiler reads nothing
// inside them. The helper returns void because ASSERT macros need that; a failed assertion leaves
// this helper but not the test that called it.
void makePackages(const QString &directory, const QStringList &names)
{
    for (const QString &name : names)
        ASSERT_TRUE(QDir().mkpath(QDir(directory).filePath(name)));
}

// Keeps the order of the choices, so a comparison checks the sorting as well as the contents.
QStringList keysOf(const std::vector<DurationModelChoice> &choices)
{
    QStringList keys;
    for (const DurationModelChoice &choice : choices)
        keys.append(choice.cacheKey);
    return keys;
}

// Casting to a reference throws std::bad_cast for a model of another type instead of giving null.
// The result does not keep the model alive, so use it within the same expression or while a shared
// pointer is held.
const RecordedModel &recorded(const std::shared_ptr<const SpeechModel> &model)
{
    return dynamic_cast<const RecordedModel &>(*model);
}

TEST(KokoroPipeline, DurationChoicesAreSortedWithExactBeforePadded)
{
    struct Case { const char *name; QStringList packages; bool exact; QStringList keys; };
    // Order goes by length first and puts exact before padded only where lengths tie: 20, 32, then
    // both 64s. The older package without a length stands for 128 and yields a single entry even
    // beside a padded 128 package. Exact names with a missing, negative or non-numeric length are
    // skipped, and a padded length such as 100 that is not on the fixed list is ignored.
    const Case cases[] = {
        {"older model alone", {"kokoro_duration.mlpackage"}, false, {"padded_t128"}},
        {"older model beside padded 128", {"kokoro_duration.mlpackage", "kokoro_duration_t128.mlpackage"}, false,
         {"padded_t128"}},
        {"exact and padded", {"kokoro_duration_exact_t20.mlpackage", "kokoro_duration_exact_t64.mlpackage",
                              "kokoro_duration_t32.mlpackage", "kokoro_duration_t64.mlpackage"},
         true, {"exact_t20", "padded_t32", "exact_t64", "padded_t64"}},
        {"exact switched off", {"kokoro_duration_exact_t20.mlpackage", "kokoro_duration_t32.mlpackage"}, false,
         {"padded_t32"}},
        {"unparsable exact names", {"kokoro_duration_exact_tx.mlpackage", "kokoro_duration_exact_t-5.mlpackage",
                                    "kokoro_duration_exact_t.mlpackage", "kokoro_duration_t512.mlpackage"},
         true, {"padded_t512"}},
        {"lengths outside the list", {"kokoro_duration_t100.mlpackage"}, false, {}},
    };
    for (const Case &c : cases) {
        QTemporaryDir models;
        makePackages(models.path(), c.packages);
        EXPECT_EQ(keysOf(KokoroPipeline::durationModelChoices(models.path(), c.exact)), c.keys) << c.name;
    }
    QTemporaryDir models;
    makePackages(models.path(), {"kokoro_duration.mlpackage", "kokoro_duration_exact_t9.mlpackage"});
    const auto choices = KokoroPipeline::durationModelChoices(models.path(), true);
    ASSERT_EQ(choices.size(), 2u);
    // Length 9 is accepted although the padded models keep to a fixed list, since an exact model
    // may have any positive length.
    EXPECT_EQ(choices[0], (DurationModelChoice{"exact_t9", 9, models.filePath("kokoro_duration_exact_t9.mlpackage"),
                                               false, false}));
    // The key is the same as for a real padded 128 package, but the path must still lead to the
    // older file.
    EXPECT_EQ(choices[1], (DurationModelChoice{"padded_t128", 128, models.filePath("kokoro_duration.mlpackage"),
                                               true, true}));
}

TEST(KokoroPipeline, SelectionPrefersAnExactFitThenTheSmallestPaddedModel)
{
    const std::vector<DurationModelChoice> choices{
        {"exact_t20", 20, "", false, false}, {"padded_t32", 32, "", true, true},
        {"exact_t64", 64, "", false, false}, {"padded_t64", 64, "", true, true}};
    // With 21 tokens neither exact model matches, so the smallest padded length that holds them,
    // 32, wins. One token also goes to padded 32, as exact 20 fits only 20 tokens. At 64 both
    // kinds fit and the exact one is taken; at 33 padded 32 is too small, which leaves padded 64.
    const std::pair<int, const char *> cases[] = {
        {20, "exact_t20"}, {21, "padded_t32"}, {1, "padded_t32"}, {64, "exact_t64"}, {33, "padded_t64"}};
    for (const auto &[tokens, key] : cases)
        EXPECT_EQ(KokoroPipeline::selectDurationModel(choices, tokens).cacheKey, key) << tokens;

    std::vector<DurationModelChoice> standard;
    // The choices are built from the pipeline's own length list, whose largest entry is 512, so
    // 513 is the first count that fits nowhere.
    for (const int length : PipelineConstants::durationTokenLengths())
        standard.push_back({QStringLiteral("padded_t%1").arg(length), length, "", true, true});
    try {
        (void)KokoroPipeline::selectDurationModel(standard, 513);
        ADD_FAILURE();
    } catch (const PipelineError &error) {
        EXPECT_EQ(error.kind(), PipelineError::Kind::inputTooLong);
        EXPECT_EQ(error.description(), "Input has 513 tokens, but the largest loaded duration model supports 512");
    }
    // An empty list must raise the error as well, not read a first or last element that is not
    // there.
    EXPECT_THROW((void)KokoroPipeline::selectDurationModel({}, 1), PipelineError);
}

TEST(KokoroPipeline, ExactModelsNeedTheSwitchSetToOne)
{
    // The environment belongs to the whole process, so the value is saved and put back for later
    // tests. A null result means the variable was unset and differs from an empty value, which is
    // why the end checks isNull(). The checks between use EXPECT, so a failure does not skip the
    // restoring.
    const QByteArray previous = qgetenv("KOKORO_USE_EXACT_DURATION_MODELS");
    const std::pair<const char *, bool> cases[] = {{"1", true}, {"true", false}, {"yes", false}, {"01", false}, {"", false}};
    for (const auto &[value, enabled] : cases) {
        qputenv("KOKORO_USE_EXACT_DURATION_MODELS", value);
        EXPECT_EQ(KokoroPipeline::exactDurationModelsEnabled(), enabled) << value;
    }
    qunsetenv("KOKORO_USE_EXACT_DURATION_MODELS");
    EXPECT_FALSE(KokoroPipeline::exactDurationModelsEnabled());
    if (!previous.isNull())
        qputenv("KOKORO_USE_EXACT_DURATION_MODELS", previous);
}

TEST(KokoroPipeline, LoadsEveryPresentModelOfEachBucket)
{
    QTemporaryDir models;
    QTemporaryDir cache;
    // The sets are uneven on purpose: 3 s has both decoder stages and a matching f0ntrain package,
    // 7 s has only the later stage, and 20 s has both.
    makePackages(models.path(), {"kokoro_duration_t128.mlpackage", "kokoro_f0ntrain_t120.mlpackage",
                                 "kokoro_f0ntrain_t280.mlpackage", "kokoro_decoder_pre_3s.mlpackage",
                                 "kokoro_decoder_pre_20s.mlpackage", "kokoro_decoder_har_post_3s.mlpackage",
                                 "kokoro_decoder_har_post_7s.mlpackage", "kokoro_decoder_har_post_20s.mlpackage"});
    RecordingRuntime runtime;
    const KokoroPipeline pipeline(models.path(), {3, 7, 20}, {1, 2}, 0.5f, runtime, cache.path());

    // 7 s lacks its decoder pre-stage and 20 s has no frame count: a reading must not pick them.
    EXPECT_EQ(pipeline.availableBuckets(), (std::vector<int>{3}));
    EXPECT_EQ(keysOf(pipeline.durationChoices()), QStringList{"padded_t128"});
    // The compute units differ by stage: f0ntrain and the generator are loaded for CPU and GPU,
    // the decoder pre-stage for CPU and neural engine.
    EXPECT_EQ(recorded(pipeline.f0ntrainModel(280)).units, ComputeUnits::cpuAndGPU);
    EXPECT_EQ(recorded(pipeline.decoderPreModel(3)).units, ComputeUnits::cpuAndNeuralEngine);
    // The 20 s generator can be fetched although that bucket is not on offer: loading goes model
    // by model, while availability asks for the full set.
    EXPECT_EQ(recorded(pipeline.generatorModel(20)).units, ComputeUnits::cpuAndGPU);
    EXPECT_EQ(pipeline.linearWeights(), (std::vector<float>{1, 2}));
    EXPECT_EQ(pipeline.linearBias(), 0.5f);

    // Each lookup is wrapped in a lambda so that one loop can run them all. The descriptions pin
    // down the key for each stage, with a "t" before frame or token counts and an "s" after
    // seconds.
    struct Missing { std::function<void()> lookup; const char *description; };
    const Missing missing[] = {
        {[&] { (void)pipeline.durationModel("padded_t64"); }, "Model not loaded: padded_t64"},
        {[&] { (void)pipeline.f0ntrainModel(400); }, "Model not loaded: f0ntrain_t400"},
        {[&] { (void)pipeline.decoderPreModel(7); }, "Model not loaded: decoder_pre_7s"},
        {[&] { (void)pipeline.generatorModel(10); }, "Model not loaded: decoder_har_post_10s"},
    };
    for (const Missing &m : missing) {
        try {
            m.lookup();
            ADD_FAILURE() << m.description;
        } catch (const PipelineError &error) {
            EXPECT_EQ(error.description(), m.description);
        }
    }
}

TEST(KokoroPipeline, NoDurationPackageMeansNoPipeline)
{
    QTemporaryDir models;
    QTemporaryDir cache;
    // The only duration package is an exact one, which gives no choice while exact models are off.
    // The decoder package beside it does not help.
    makePackages(models.path(), {"kokoro_duration_exact_t20.mlpackage", "kokoro_decoder_har_post_3s.mlpackage"});
    RecordingRuntime runtime;
    try {
        KokoroPipeline pipeline(models.path(), {3}, {}, 0, runtime, cache.path());
        ADD_FAILURE();
    } catch (const PipelineError &error) {
        EXPECT_EQ(error.description(), "Model not loaded: duration");
    }
    UnavailableModelRuntime unavailable;
    // With a padded duration package added, the search for models succeeds and construction gets
    // as far as the runtime. Its refusal must come through as a ModelRuntimeError, not as a
    // missing model.
    makePackages(models.path(), {"kokoro_duration_t32.mlpackage"});
    EXPECT_THROW(KokoroPipeline(models.path(), {3}, {}, 0, unavailable, cache.path()), ModelRuntimeError);
}

TEST(KokoroPipeline, EmptyBucketListLoadsOnlyDurationModels)
{
    QTemporaryDir models;
    QTemporaryDir cache;
    makePackages(models.path(), {"kokoro_duration_t32.mlpackage", "kokoro_decoder_har_post_3s.mlpackage"});
    RecordingRuntime runtime;
    const KokoroPipeline pipeline(models.path(), {}, {}, 0, runtime, cache.path());
    EXPECT_TRUE(pipeline.availableBuckets().empty());
    // The 3 s decoder package is in the folder but was not compiled, because no bucket asked for
    // it.
    EXPECT_EQ(runtime.compiled, QStringList{"kokoro_duration_t32.mlpackage"});
}

TEST(KokoroPipeline, CompiledModelsAreCachedByContent)
{
    QTemporaryDir models;
    QTemporaryDir cache;
    const QString package = models.filePath("kokoro_decoder_pre_3s.mlpackage");
    makePackages(models.path(), {"kokoro_decoder_pre_3s.mlpackage/weights"});
    // Truncating replaces the old content completely. The file closes when the lambda returns, so
    // the bytes are on disk before the package is next digested.
    const auto writeWeights = [&](const QByteArray &content) {
        QFile weights(package + "/weights/weight.bin");
        ASSERT_TRUE(weights.open(QIODevice::WriteOnly | QIODevice::Truncate));
        weights.write(content);
    };
    // Sets the time of the package folder itself, not of the weight file inside. That lets the
    // test change time and content independently and show that only content decides.
    const auto setTime = [&](time_t seconds) {
        const timeval times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimes(QFile::encodeName(package).constData(), times), 0);
    };
    writeWeights("first");
    setTime(1'700'000'000);

    RecordingRuntime runtime;
    const auto model = KokoroPipeline::compileAndLoad(package, ComputeUnits::cpuAndNeuralEngine, runtime, cache.path());
    // A cached copy is named after the package's base name and the first 32 characters of its
    // content digest, so changed content leads to a different folder.
    const QString compiled = cache.filePath("kokoro_decoder_pre_3s-" +
                                            KokoroPipeline::packageDigest(package).left(32) + ".mlmodelc");
    // The model must be loaded from the cache folder, not from the runtime's own output folder,
    // where the compile had put it.
    EXPECT_EQ(recorded(model).path, compiled);
    EXPECT_TRUE(QFileInfo::exists(compiled + "/weights/source"));

    // Same content, another time: the cached copy serves.
    setTime(1'600'000'000);
    (void)KokoroPipeline::compileAndLoad(package, ComputeUnits::cpuAndGPU, runtime, cache.path());
    // Still one compile, although this call also asks for other compute units: they take no part
    // in the cache key.
    EXPECT_EQ(runtime.compiled.size(), 1);

    // New content with the old time (a restored backup, a copied asset set): compiled afresh.
    writeWeights("second");
    setTime(1'700'000'000);
    (void)KokoroPipeline::compileAndLoad(package, ComputeUnits::cpuAndGPU, runtime, cache.path());
    EXPECT_EQ(runtime.compiled.size(), 2);
    const QString second = cache.filePath("kokoro_decoder_pre_3s-" +
                                          KokoroPipeline::packageDigest(package).left(32) + ".mlmodelc");
    EXPECT_NE(second, compiled);
    EXPECT_TRUE(QFileInfo::exists(second));
    // Hidden entries are listed too, so a leftover with a leading dot would be found. Any match
    // would be a half-finished copy left behind in the cache.
    EXPECT_TRUE(QDir(cache.path()).entryList({"*.partial-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());

    // A damaged copy is dropped and rebuilt once, and the model loads.
    QFile::resize(second + "/weights/source", 0);
    // The emptied marker makes the first load throw, after which the copy is compiled again,
    // bringing the total to three. The content has not changed, so the digest and the path stay
    // the same.
    const auto rebuilt = KokoroPipeline::compileAndLoad(package, ComputeUnits::cpuAndGPU, runtime, cache.path());
    EXPECT_EQ(runtime.compiled.size(), 3);
    EXPECT_EQ(recorded(rebuilt).path, second);
}

TEST(KokoroPipeline, UnavailableRuntimeRefusesEverything)
{
    // Neither path exists, and the refusal does not depend on it: both calls must throw, so that a
    // pipeline built on this runtime fails at once.
    UnavailableModelRuntime runtime;
    EXPECT_THROW((void)runtime.compile("/models/a.mlpackage"), ModelRuntimeError);
    EXPECT_THROW((void)runtime.load("/cache/a.mlmodelc", ComputeUnits::cpuAndGPU), ModelRuntimeError);
}

} // namespace
