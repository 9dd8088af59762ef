// Asset manifest decoding: required members and types, ignored extras, unsafe names.
#include "speech/kokoro_asset_manifest.h"

#include "core/decoding_error.h"
#include "core/json_coding.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Splices raw JSON text, so a case can spoil one part and keep the rest valid. The ios argument
// carries its own key and can therefore be replaced by another member or followed by a linux one;
// the version carries its own quotes, so passing 3 yields a number.
QByteArray manifestWith(const QByteArray &macFiles, const QByteArray &iosPart = R"("ios": {"files": []})",
                        const QByteArray &version = R"("release")")
{
    return R"({"version": )" + version + R"(, "macos": {"files": )" + macFiles + "}, " + iosPart + "}";
}

TEST(KokoroAssetManifest, DecodesBothPlatformsAndIgnoresExtraMembers)
{
    const QByteArray json = R"({
        "version": "2025.1", "published": "2025-01-01", "comment": "x",
        "macos": {"files": [{"name": "coreml/a.bin", "sha256": "AB12", "bytes": 10, "extra": true}]},
        "ios": {"files": [{"name": "b.bin", "sha256": "cd", "bytes": 0}]}
    })";
    const KokoroAssetManifest manifest = KokoroAssetManifest::decode(json);
    EXPECT_EQ(manifest.version, "2025.1");
    ASSERT_EQ(manifest.files(KokoroAssetManifest::Platform::macOS).size(), 1u);
    // The hash comes back in the upper case it was written in.
    EXPECT_EQ(manifest.files(KokoroAssetManifest::Platform::macOS)[0],
              (KokoroAssetManifest::File{"coreml/a.bin", "AB12", 10}));
    EXPECT_EQ(manifest.files(KokoroAssetManifest::Platform::iOS)[0].name, "b.bin");
    // The round trip compares decoded values, so member order and spacing in the encoded text do
    // not matter.
    EXPECT_EQ(KokoroAssetManifest::decode(json::encode(manifest.toJson())), manifest);
    EXPECT_TRUE(KokoroAssetManifest::decode(manifestWith("[]")).macos.files.empty());
    // This JSON has no linux member: the optional stays empty and files() answers with an empty
    // list instead of failing.
    EXPECT_FALSE(manifest.linuxAssets);
    EXPECT_TRUE(manifest.files(KokoroAssetManifest::Platform::linuxDesktop).empty());
}

TEST(KokoroAssetManifest, OptionalLinuxListHoldsTheOnnxModels)
{
    const KokoroAssetManifest manifest = KokoroAssetManifest::decode(R"({
        "version": "2026.1", "macos": {"files": []}, "ios": {"files": []},
        "linux": {"files": [{"name": "onnx/kokoro_duration_t128.onnx", "sha256": "ab", "bytes": 5}]}
    })");
    ASSERT_EQ(manifest.files(KokoroAssetManifest::Platform::linuxDesktop).size(), 1u);
    EXPECT_EQ(manifest.files(KokoroAssetManifest::Platform::linuxDesktop)[0].name, "onnx/kokoro_duration_t128.onnx");
    // Repeats the round trip with the linux list present, which fails if toJson() leaves the
    // optional member out.
    EXPECT_EQ(KokoroAssetManifest::decode(json::encode(manifest.toJson())), manifest);
}

TEST(KokoroAssetManifest, UnreadableManifests)
{
    // The cases cover wrong shapes first, then names and versions that could lead outside a folder
    // or hide it. In the raw string, a\\..\\b reaches the parser as JSON escapes and decodes to
    // a\..\b. The last case shows that the linux list may be absent but not malformed.
    const std::pair<const char *, QByteArray> cases[] = {
        {"not JSON", "<html>502</html>"},
        {"an array", "[]"},
        {"no ios", manifestWith("[]", R"("other": 1)")},
        {"bytes as text", manifestWith(R"([{"name": "a", "sha256": "00", "bytes": "10"}])")},
        {"fractional bytes", manifestWith(R"([{"name": "a", "sha256": "00", "bytes": 1.5}])")},
        {"missing sha256 on ios", manifestWith("[]", R"("ios": {"files": [{"name": "a", "bytes": 1}]})")},
        {"files not an array", manifestWith(R"({"name": "a"})")},
        {"version a number", manifestWith("[]", R"("ios": {"files": []})", "3")},
        {"parent folder in a name", manifestWith(R"([{"name": "../../.bashrc", "sha256": "00", "bytes": 1}])")},
        {"absolute name", manifestWith(R"([{"name": "/etc/passwd", "sha256": "00", "bytes": 1}])")},
        {"empty segment", manifestWith(R"([{"name": "a//b", "sha256": "00", "bytes": 1}])")},
        {"backslash", manifestWith(R"([{"name": "a\\..\\b", "sha256": "00", "bytes": 1}])")},
        {"version climbing out", manifestWith("[]", R"("ios": {"files": []})", R"("..")")},
        {"version with a folder", manifestWith("[]", R"("ios": {"files": []})", R"("a/b")")},
        {"hidden version folder", manifestWith("[]", R"("ios": {"files": []})", R"(".v2")")},
        {"linux list malformed", manifestWith("[]", R"("ios": {"files": []}, "linux": {"files": 3})")},
    };
    // An exception of another type fails the case too, so callers can rely on catching
    // DecodingError for these inputs.
    for (const auto &[name, json] : cases)
        EXPECT_THROW((void)KokoroAssetManifest::decode(json), DecodingError) << name;
}

} // namespace
