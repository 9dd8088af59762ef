// The published manifest of the speech asset set: its version and, per platform, the files with
// their SHA-256 digests and sizes.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

struct KokoroAssetManifest
{
    /// `linuxDesktop` is this application's platform; its files hold ONNX stage models.
    enum class Platform { macOS, iOS, linuxDesktop };

    struct File
    {
        QString name;     ///< path below the version directory, "/" between folders
        QString sha256;   ///< hexadecimal, either case
        qint64 bytes = 0; ///< weights download progress only

        friend bool operator==(const File &, const File &) = default;
    };

    struct PlatformAssets
    {
        std::vector<File> files;

        friend bool operator==(const PlatformAssets &, const PlatformAssets &) = default;
    };

    QString version;
    PlatformAssets macos;
    PlatformAssets ios;
    /// The optional "linux" list; none when the manifest has no such member.
    std::optional<PlatformAssets> linuxAssets;

    /// `ios` files for iOS, the "linux" files (none when absent) for Linux, `macos` otherwise.
    [[nodiscard]] const std::vector<File> &files(Platform platform) const;

    /// Throws DecodingError for anything but a JSON object with every member in place and of the
    /// right type, and for a version or file name that is not a plain relative path (empty
    /// segments, ".", "..", a leading "/" or a backslash), so a manifest can never place files
    /// outside its version directory. A version beginning with "." is refused too: it would be
    /// installed as a hidden folder that the cache never lists. Unknown members are ignored.
    [[nodiscard]] static KokoroAssetManifest decode(const QByteArray &json);
    [[nodiscard]] QJsonObject toJson() const;

    friend bool operator==(const KokoroAssetManifest &, const KokoroAssetManifest &) = default;
};

} // namespace tolvex
