// Decoding and encoding of the speech asset manifest.
#include "speech/kokoro_asset_manifest.h"

#include "core/decoding_error.h"
#include "core/json_coding.h"

#include <QJsonArray>

namespace tolvex {

namespace {

bool isPlainRelativePath(const QString &path)
{
    if (path.isEmpty() || path.contains(u'\\') || path.contains(QChar(0)))
        return false;
    // split keeps empty segments, so "/a", "a//b" and "a/" are all refused along with "a/../b".
    for (const QString &segment : path.split(u'/')) {
        if (segment.isEmpty() || segment == u"." || segment == u"..")
            return false;
    }
    return true;
}

KokoroAssetManifest::PlatformAssets platformFromJson(const QJsonObject &object, const QString &key)
{
    const json::ObjectReader platform(object.value(key), key);
    KokoroAssetManifest::PlatformAssets assets;
    for (const QJsonValue &entry : platform.requiredArray("files")) {
        const json::ObjectReader file(entry, key + QStringLiteral(".files"));
        KokoroAssetManifest::File decoded{file.requiredString("name"), file.requiredString("sha256"),
                                          file.requiredInt("bytes")};
        // Refused while decoding because the name is later joined to the version directory and to
        // the download address without another check.
        if (!isPlainRelativePath(decoded.name))
            throw DecodingError(QStringLiteral("asset file name is not a relative path: ") + decoded.name);
        assets.files.push_back(std::move(decoded));
    }
    return assets;
}

QJsonObject platformToJson(const KokoroAssetManifest::PlatformAssets &assets)
{
    QJsonArray files;
    for (const KokoroAssetManifest::File &file : assets.files)
        files.append(QJsonObject{{"name", file.name}, {"sha256", file.sha256}, {"bytes", file.bytes}});
    return {{"files", files}};
}

} // namespace

const std::vector<KokoroAssetManifest::File> &KokoroAssetManifest::files(Platform platform) const
{
    // Static, so that the returned reference stays valid after the call.
    static const std::vector<File> none;
    switch (platform) {
    case Platform::iOS: return ios.files;
    case Platform::linuxDesktop: return linuxAssets ? linuxAssets->files : none;
    case Platform::macOS: break;
    }
    return macos.files;
}

KokoroAssetManifest KokoroAssetManifest::decode(const QByteArray &json)
{
    const json::ObjectReader reader(json::parse(json), QStringLiteral("manifest"));
    KokoroAssetManifest manifest;
    manifest.version = reader.requiredString("version");
    // The version becomes a single folder name, so it is held to more than a file name is: "1.2"
    // passes, while "1/2" and ".2" are refused.
    if (!isPlainRelativePath(manifest.version) || manifest.version.contains(u'/') || manifest.version.startsWith(u'.'))
        throw DecodingError(QStringLiteral("asset version is not a visible folder name: ") + manifest.version);
    manifest.macos = platformFromJson(reader.object(), QStringLiteral("macos"));
    manifest.ios = platformFromJson(reader.object(), QStringLiteral("ios"));
    // Presence is tested separately so that only an absent "linux" member is tolerated; one that
    // is there but malformed still throws.
    if (reader.object().contains(QStringLiteral("linux")))
        manifest.linuxAssets = platformFromJson(reader.object(), QStringLiteral("linux"));
    return manifest;
}

QJsonObject KokoroAssetManifest::toJson() const
{
    QJsonObject object{{"version", version}, {"macos", platformToJson(macos)}, {"ios", platformToJson(ios)}};
    // The member is left out when there is no list, so that decoding the output gives none again
    // and not an empty list.
    if (linuxAssets)
        object.insert(QStringLiteral("linux"), platformToJson(*linuxAssets));
    return object;
}

} // namespace tolvex
