// Source links: content hash, a path-and-inode bookmark, and the JSON form.
#include "document/source_link.h"

#include "core/json_coding.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <sys/stat.h>

namespace tolvex {

namespace {

// make writes these keys; storedPath and resolveURL read them back, so a changed name would make
// bookmarks already saved unreadable.
constexpr QLatin1StringView kPathKey("path");
constexpr QLatin1StringView kDeviceKey("device");
constexpr QLatin1StringView kInodeKey("inode");

// An inode number is unique only within one device, so a file is recognised by the two together.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
};

/// The identity of the regular file at `path` (links followed), or nothing.
std::optional<FileIdentity> regularFileIdentity(const QString &path)
{
    struct stat info {};
    // A folder or other special file gives the same empty result as a missing one, so callers
    // cannot tell them apart.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
}

} // namespace

const QString &SourceLink::highlandFormat()
{
    // Built once on first use, so the reference handed out stays valid while the program runs.
    static const QString format = QStringLiteral("highland");
    return format;
}

const QString &SourceLink::fdxFormat()
{
    static const QString format = QStringLiteral("fdx");
    return format;
}

const QSet<QString> &SourceLink::supportedFormats()
{
    static const QSet<QString> formats{highlandFormat(), fdxFormat()};
    return formats;
}

QString SourceLink::contentHash(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

std::optional<SourceLink> SourceLink::make(const QUrl &url, const QString &format,
                                           const QString &scriptBody)
{
    if (!url.isLocalFile())
        return std::nullopt;
    // Made absolute before it is stored, because a relative path would depend on the working
    // directory, and the readers refuse one.
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    const auto identity = regularFileIdentity(path);
    if (!identity)
        return std::nullopt;

    // Stored as text so that the path survives in a readable form; device and inode as strings
    // because JSON numbers lose precision above 2^53.
    const QJsonObject bookmark{{kPathKey, path},
                               {kDeviceKey, QString::number(identity->device)},
                               {kInodeKey, QString::number(identity->inode)}};
    // The hash is taken of the script text given, not of the bytes of the source file.
    return SourceLink{format, QFileInfo(path).fileName(),
                      QJsonDocument(bookmark).toJson(QJsonDocument::Compact),
                      contentHash(scriptBody)};
}

QString SourceLink::storedPath() const
{
    const QJsonDocument document = QJsonDocument::fromJson(bookmark);
    const QString path = document.isObject() ? document.object().value(kPathKey).toString() : QString();
    // An unreadable bookmark leaves the path empty, which is not absolute either, so both cases
    // end in an empty string.
    return QDir::isAbsolutePath(path) ? path : QString();
}

std::optional<QUrl> SourceLink::resolveURL() const
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bookmark, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString path = object.value(kPathKey).toString();
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    // Device and inode are not compared here: a file saved anew under the same name may have a new
    // inode and still resolves.
    if (regularFileIdentity(path))
        return QUrl::fromLocalFile(path);

    // A missing or non-numeric value also converts to 0, so the flags are what tells a failure
    // from a number.
    bool deviceOk = false;
    bool inodeOk = false;
    const quint64 device = object.value(kDeviceKey).toString().toULongLong(&deviceOk);
    const quint64 inode = object.value(kInodeKey).toString().toULongLong(&inodeOk);
    if (!deviceOk || !inodeOk)
        return std::nullopt;
    const QDir folder = QFileInfo(path).dir();
    // Hidden files are listed too, so a rename to a dot name is found; subfolders are not
    // searched.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString candidate = folder.filePath(name);
        const auto identity = regularFileIdentity(candidate);
        if (identity && identity->device == device && identity->inode == inode)
            return QUrl::fromLocalFile(candidate);
    }
    return std::nullopt;
}

QJsonObject SourceLink::toJson() const
{
    // The bookmark is raw bytes, and JSON strings hold text, so it goes in as Base64.
    return {{QStringLiteral("format"), format},
            {QStringLiteral("originalFilename"), originalFilename},
            {QStringLiteral("bookmark"), json::base64Text(bookmark)},
            {QStringLiteral("lastSyncedContentHash"), lastSyncedContentHash}};
}

SourceLink SourceLink::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("source link"));
    // The values fill the fields by position, so their order must stay that of the struct. The
    // format is not checked against supportedFormats here.
    return SourceLink{reader.requiredString(QStringLiteral("format")),
                      reader.requiredString(QStringLiteral("originalFilename")),
                      reader.requiredData(QStringLiteral("bookmark")),
                      reader.requiredString(QStringLiteral("lastSyncedContentHash"))};
}

} // namespace tolvex
