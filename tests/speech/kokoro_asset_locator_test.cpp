/*
 * Checks which source supplies each of the four Kokoro asset paths and when the chosen set counts
 * as available. The tests build a temporary folder tree, pass its paths to resolve() as sources
 * and compare the result; the last one sets real process variables and calls resolve() without
 * arguments. The expectations give this order: environment variable, download root, resource copy,
 * then a checkout under the home folder. Choosing a path and being available are separate, so a
 * path can be chosen where nothing exists.
 */
#include "speech/kokoro_asset_locator.h"

#include "kokoro_assets_fixture.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tolvex;
using tolvex::testing::AssetTree;

namespace {

// The environment is empty and both optional roots are unset, so a test sees just the sources it
// adds and nothing from the machine's own variables or home folder.
KokoroAssetLocator::Sources sourcesIn(const AssetTree &tree)
{
    return {QProcessEnvironment(), std::nullopt, std::nullopt, tree.path("home")};
}

} // namespace

TEST(KokoroAssetLocatorTest, EachAssetComesFromTheFirstSourceThatHasIt)
{
    AssetTree tree;
    tree.makeCompleteSet("download");
    // Without this folder the download cannot supply the voices, so that one asset falls through
    // to the resource copy while the models and venv stay with the download.
    QDir(tree.path("download/voices")).removeRecursively();
    tree.makeCompleteSet("resources");

    auto sources = sourcesIn(tree);
    // No such file is created, yet the variable still wins over the weights file that does exist
    // in the download.
    sources.environment.insert("KOKORO_HNSF", tree.path("elsewhere/weights.json"));
    sources.downloadRoot = tree.path("download");
    sources.resourceCopy = tree.path("resources");

    const KokoroAssetLocator locator = KokoroAssetLocator::resolve(sources);
    EXPECT_EQ(locator.modelsDirectory, tree.path("download/onnx"));
    EXPECT_EQ(locator.hnsfWeightsPath, tree.path("elsewhere/weights.json"));
    EXPECT_EQ(locator.voiceBinDirectory, tree.path("resources/voices"));
    EXPECT_EQ(locator.venvRoot, tree.path("download/venv"));
    EXPECT_FALSE(locator.isAvailable());   // the weights file named by the variable is missing
}

TEST(KokoroAssetLocatorTest, WithoutAnySourceEveryAssetIsTheDeveloperFallback)
{
    AssetTree tree;
    const KokoroAssetLocator locator = KokoroAssetLocator::resolve(sourcesIn(tree));
    const QString checkout = tree.path("home/tolvex-dev/");
    EXPECT_EQ(locator.modelsDirectory, checkout + "kokoro-coreml/onnx");
    EXPECT_EQ(locator.hnsfWeightsPath, checkout + "kokoro-coreml/hnsf_weights.json");
    EXPECT_EQ(locator.voiceBinDirectory, checkout + "kokoro-coreml/kokoro.js/voices");
    EXPECT_EQ(locator.venvRoot, checkout + "phase2-venv-builder/build/kokoro-phonemizer-venv-1.0.0");
    EXPECT_FALSE(locator.isAvailable());
}

TEST(KokoroAssetLocatorTest, EnvironmentPathsAreExpandedButNotChecked)
{
    AssetTree tree;
    tree.makeCompleteSet("download");
    auto sources = sourcesIn(tree);
    sources.downloadRoot = tree.path("download");
    // The tilde stands for the home given in the sources, so this becomes home/missing/models
    // inside the tree, and a bare "~" becomes the home folder itself.
    sources.environment.insert("KOKORO_MODELS_DIR", "~/missing/models");
    sources.environment.insert("KOKORO_VENV_ROOT", "~");
    const KokoroAssetLocator locator = KokoroAssetLocator::resolve(sources);
    EXPECT_EQ(locator.modelsDirectory, tree.path("home/missing/models"));
    EXPECT_EQ(locator.venvRoot, tree.path("home"));
    EXPECT_EQ(locator.voiceBinDirectory, tree.path("download/voices"));
    EXPECT_FALSE(locator.isAvailable());
}

TEST(KokoroAssetLocatorTest, AvailabilityNeedsEveryAssetButNoVoicePack)
{
    struct Case
    {
        const char *name;
        void (*spoil)(const AssetTree &);
        bool available;
    };
    const Case cases[] = {
        {"complete, empty voice folder", [](const AssetTree &) {}, true},
        {"no models", [](const AssetTree &t) { QDir(t.path("set/onnx")).removeRecursively(); }, false},
        {"no weights", [](const AssetTree &t) { QFile::remove(t.path("set/hnsf_weights.json")); }, false},
        {"no voice folder", [](const AssetTree &t) { QDir(t.path("set/voices")).removeRecursively(); }, false},
        {"no phonemizer script", [](const AssetTree &t) { QFile::remove(t.path("set/venv/phonemize.py")); }, false},
        {"interpreter not executable",
         [](const AssetTree &t) {
             // The file stays in place and loses just its execute bit, so this case fails on
             // permissions and not on existence.
             QFile(t.path("set/venv/python/bin/python3")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
         },
         false},
    };
    for (const Case &c : cases) {
        // A fresh tree per case keeps the damage of one case out of the next.
        AssetTree tree;
        tree.makeCompleteSet("set");
        c.spoil(tree);
        auto sources = sourcesIn(tree);
        sources.downloadRoot = tree.path("set");
        EXPECT_EQ(KokoroAssetLocator::resolve(sources).isAvailable(), c.available) << c.name;
    }
}

TEST(KokoroAssetLocatorTest, ProcessResolutionReadsTheEnvironment)
{
    AssetTree tree;
    tree.makeCompleteSet("custom");
    // Both arrays follow the member order of KokoroAssetLocator, because the comparison below
    // fills its members by position.
    const char *variables[] = {"KOKORO_MODELS_DIR", "KOKORO_HNSF", "KOKORO_VOICE_DIR", "KOKORO_VENV_ROOT"};
    const QString paths[] = {tree.path("custom/onnx"), tree.path("custom/hnsf_weights.json"),
                             tree.path("custom/voices"), tree.path("custom/venv")};
    // An empty optional marks a variable that was unset, which has to be unset again afterwards
    // instead of being left as an empty string.
    std::vector<std::optional<QByteArray>> previous;
    for (int i = 0; i < 4; ++i) {
        previous.push_back(qEnvironmentVariableIsSet(variables[i]) ? std::optional(qgetenv(variables[i]))
                                                                    : std::nullopt);
        qputenv(variables[i], paths[i].toLocal8Bit());
    }
    const KokoroAssetLocator locator = KokoroAssetLocator::resolve();
    for (int i = 0; i < 4; ++i) {
        if (previous[static_cast<size_t>(i)])
            qputenv(variables[i], *previous[static_cast<size_t>(i)]);
        else
            qunsetenv(variables[i]);
    }
    EXPECT_EQ(locator, (KokoroAssetLocator{paths[0], paths[1], paths[2], paths[3]}));
    EXPECT_TRUE(locator.isAvailable());
}
