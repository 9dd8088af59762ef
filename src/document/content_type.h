// The kinds of file the application reads and writes, by identifier, file extension and MIME type.
#pragma once

#include <QString>
#include <QStringList>

namespace tolvex {

/// One kind of file. `identifier` is the stable reverse-domain name stored in packages (the
/// "type" of "info.json"); `mimeType` and `extensions` are how the desktop recognises it, as
/// declared in data/tolvex-mime.xml.
struct ContentType
{
    QString identifier;
    QString mimeType;
    QStringList extensions;   ///< lower case, without the dot; the first is the one written
    bool isPackage = false;   ///< a folder rather than a single file

    /// The native package, the only kind a document is saved as: ".qndl".
    [[nodiscard]] static const ContentType &nativeDocument();
    /// The older native package, still opened (by any folder name) but never written.
    [[nodiscard]] static const ContentType &legacyNativeDocument();
    [[nodiscard]] static const ContentType &fountain();
    [[nodiscard]] static const ContentType &fdx();
    [[nodiscard]] static const ContentType &highland();
    /// Any folder that is not a known package; opened as a package all the same.
    [[nodiscard]] static const ContentType &genericPackage();

    /// The type of the file or folder at `path`: a known extension (case-insensitive) first; a
    /// folder of any other name is a generic package; anything else has an empty identifier.
    [[nodiscard]] static ContentType forPath(const QString &path);

    friend bool operator==(const ContentType &, const ContentType &) = default;
};

} // namespace tolvex
