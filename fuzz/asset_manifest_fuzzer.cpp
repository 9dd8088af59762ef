// Any bytes as the speech asset manifest: a manifest or a decoding error, never a crash; and a
// manifest that decodes never names a file outside its version folder.
#include "core/decoding_error.h"
#include "speech/kokoro_asset_manifest.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool staysInside(const QString &path)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\'))
        return false;
    for (const QStringView part : QStringView(path).split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    tolvex::KokoroAssetManifest manifest;
    try {
        manifest = tolvex::KokoroAssetManifest::decode(bytes);
    } catch (const tolvex::DecodingError &) {
        return 0;
    }
    if (!staysInside(manifest.version))
        std::abort();
    for (const auto platform : {tolvex::KokoroAssetManifest::Platform::macOS, tolvex::KokoroAssetManifest::Platform::iOS,
                                tolvex::KokoroAssetManifest::Platform::linuxDesktop}) {
        for (const auto &file : manifest.files(platform)) {
            if (!staysInside(file.name))
                std::abort();
        }
    }
    const QByteArray again = QJsonDocument(manifest.toJson()).toJson();
    if (!(tolvex::KokoroAssetManifest::decode(again) == manifest))
        std::abort();
    return 0;
}
