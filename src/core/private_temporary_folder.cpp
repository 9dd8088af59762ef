#include "core/private_temporary_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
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

/// The mark inside each folder that says its process still runs: the process holds a lock on
/// it for as long as it lives, and the system lets go of the lock when the process ends, however
/// it ends.
const QString ownerMarkName = QStringLiteral(".owner");

/// Takes the lock on `folder`'s owner mark for the rest of the process's life; the descriptor is
/// left open on purpose, since closing it would release the lock.
void markAsOurs(const QString &folder)
{
    const QByteArray mark = QFile::encodeName(QDir(folder).filePath(ownerMarkName));
    const int descriptor = ::open(mark.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        ::close(descriptor);
}

/// Whether the process that made `folder` has ended: its owner mark's lock can be taken. A folder
/// without a mark counts as ended once nothing in it has changed for a day.
bool ownerHasEnded(const QString &folder)
{
    const QString mark = QDir(folder).filePath(ownerMarkName);
    const QFileInfo markInfo(mark);
    if (!markInfo.exists() || markInfo.isSymLink()) {
        const QDateTime changed = QFileInfo(folder).lastModified();
        return changed.isValid() && changed.secsTo(QDateTime::currentDateTime()) > 24 * 60 * 60;
    }
    const int descriptor = ::open(QFile::encodeName(mark).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    const bool free = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::close(descriptor);
    return free;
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
    markAsOurs(folder->path());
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

int PrivateTemporaryFolder::removeStaleFolders(const QString &directory)
{
    static const QRegularExpression ourName(QStringLiteral("^tolvex-[A-Za-z0-9]{6}$"));
    const QDir parent(directory.isEmpty() ? QDir::tempPath() : directory);
    int removed = 0;
    const QStringList names = parent.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (!ourName.match(name).hasMatch())
            continue;
        const QString folder = parent.filePath(name);
        if (!isIntact(folder) || !ownerHasEnded(folder))
            continue;
        if (QDir(folder).removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace tolvex
