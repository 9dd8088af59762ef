#include "core/private_temporary_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>
#include <mutex>
#include <unistd.h>

namespace tolvex {

namespace {

constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QString randomPart()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

/// Still the folder made for us: there, a real folder (no link), ours, closed to everyone else.
bool isIntact(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isDir() && !info.isSymLink() && info.ownerId() == ::getuid()
           && (info.permissions() & ~(ownerOnly | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) == 0;
}

} // namespace

QString PrivateTemporaryFolder::path()
{
    // One folder for the process, removed with its contents at exit. A folder that went away
    // meanwhile (a cleaner of old temporary files) is replaced by a new one under a new name,
    // never made again under the old name, which others could have seen and taken.
    static std::mutex lock;
    static std::unique_ptr<QTemporaryDir> folder;
    const std::lock_guard<std::mutex> guard(lock);
    if (folder && folder->isValid() && isIntact(folder->path()))
        return folder->path();
    if (folder)
        folder->setAutoRemove(false);   // not ours any more, or already gone: left alone
    folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("tolvex-XXXXXX")));
    // QTemporaryDir makes it 0700 already; say so here so that no platform default can widen it.
    if (!folder->isValid() || !QFile::setPermissions(folder->path(), ownerOnly))
        return {};
    return folder->path();
}

QString PrivateTemporaryFolder::newFilePath(const QString &stem, const QString &suffix)
{
    const QString folder = path();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(stem + randomPart() + suffix);
}

QString PrivateTemporaryFolder::newFolder()
{
    const QString folder = path();
    if (folder.isEmpty())
        return {};
    const QString made = QDir(folder).filePath(randomPart());
    if (!QDir().mkdir(made, ownerOnly))
        return {};
    return made;
}

} // namespace tolvex
