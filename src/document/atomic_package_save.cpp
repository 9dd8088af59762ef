// Write beside, swap in, remove the old: the save path of every package.
#include "document/atomic_package_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvex {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool exists(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

/// Removes a file, link or whole folder without following links; best effort.
void removeTree(const QString &path)
{
    struct stat info {};
    const QByteArray encoded = QFile::encodeName(path);
    if (::lstat(encoded.constData(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode)) {
        QDir(path).removeRecursively();
        return;
    }
    ::unlink(encoded.constData());
}

/// Makes the renames in `directory` durable; a file system that cannot sync folders is no error.
void syncDirectory(const QString &directory)
{
    const int descriptor = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

void syncTree(const QString &path, const FileNode &node)
{
    if (!node.isDirectory())
        return;
    for (const auto &[name, child] : node.entries())
        syncTree(path + u'/' + name, child);
    syncDirectory(path);
}

int renameFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
        ? 0
        : errno;
}

/// Swaps two existing paths in one step; returns 0 or the error number.
int exchange(const QString &a, const QString &b)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD,
                       QFile::encodeName(b).constData(), RENAME_EXCHANGE) == 0
        ? 0
        : errno;
}

/// The hidden scratch folders a save of `name` makes in `folder`: ".NAME.saving-ID" and, where
/// the old package was moved aside, ".NAME.saving-ID.old".
QStringList scratchNames(const QString &folder, const QString &name)
{
    const QString prefix = u'.' + name + QStringLiteral(".saving-");
    QStringList found;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.startsWith(prefix))
            found.append(entry);
    }
    return found;
}

} // namespace

void AtomicPackageSave::recoverInterruptedSave(const QString &destination)
{
    const QFileInfo target(destination);
    const QString folder = target.absolutePath();
    const QString name = target.fileName();
    if (name.isEmpty())
        return;
    const QString finalPath = folder + u'/' + name;
    const QStringList leftovers = scratchNames(folder, name);
    if (leftovers.isEmpty())
        return;

    if (!exists(finalPath)) {
        // The old package was moved aside to ".ID.old" only once the new one was written in full
        // and synced to ".ID": with both there, the new one is the document as last saved.
        for (const QString &entry : leftovers) {
            if (!entry.endsWith(QStringLiteral(".old")))
                continue;
            const QString aside = folder + u'/' + entry;
            const QString written = aside.chopped(4);
            const QString restore = exists(written) ? written : aside;
            if (renameFile(restore, finalPath) == 0) {
                syncDirectory(folder);
                break;
            }
        }
    }
    if (!exists(finalPath))
        return;   // nothing could be put back: the leftovers are all there is, so they stay
    for (const QString &entry : scratchNames(folder, name))
        removeTree(folder + u'/' + entry);
}

void AtomicPackageSave::save(const FileNode &root, const QString &destination)
{
    const QFileInfo target(destination);
    const QString folder = target.absolutePath();
    const QString name = target.fileName();
    if (name.isEmpty())
        throw FileError(QStringLiteral("No file name was given to save to."));
    if (!QFileInfo(folder).isDir())
        throw FileError(QStringLiteral("The folder %1 does not exist.").arg(folder));

    recoverInterruptedSave(destination);
    const QString scratch = QStringLiteral("%1/.%2.saving-%3")
                                .arg(folder, name, QUuid::createUuid().toString(QUuid::Id128).left(12));
    const QString finalPath = folder + u'/' + name;
    try {
        // Files the document left on disk in the package being replaced are linked, not copied:
        // that package goes once the new one stands.
        root.writeTo(scratch, exists(finalPath) ? finalPath : QString());
        syncTree(scratch, root);
    } catch (const FileError &error) {
        removeTree(scratch);
        // Said of the document, not of the hidden copy the save was writing, which the person
        // never sees; and whether what was saved there before still stands.
        const QString &message = error.message();
        const qsizetype cause = message.lastIndexOf(QStringLiteral(": "));
        const QString reason = message.contains(scratch) && cause >= 0 ? message.mid(cause + 2) : message;
        throw FileError(QStringLiteral("Could not save \u201c%1\u201d: %2. %3")
                            .arg(name, reason,
                                 exists(finalPath) ? QStringLiteral("The copy saved there before is unchanged.")
                                                   : QStringLiteral("Nothing was saved there.")));
    } catch (...) {
        removeTree(scratch);
        throw;
    }

    if (!exists(finalPath)) {
        if (const int error = renameFile(scratch, finalPath)) {
            removeTree(scratch);
            throw FileError(QStringLiteral("Could not save %1: %2").arg(finalPath, systemError(error)));
        }
        syncDirectory(folder);
        root.takeDiskFilesFrom(finalPath);
        return;
    }

    int error = exchange(scratch, finalPath);
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
        // A file system without atomic exchange: move the old package aside first and put it
        // back if the new one cannot take its place.
        const QString aside = scratch + QStringLiteral(".old");
        error = renameFile(finalPath, aside);
        if (error == 0) {
            error = renameFile(scratch, finalPath);
            if (error != 0)
                renameFile(aside, finalPath);
            else
                renameFile(aside, scratch);   // so that the old package is removed below
        }
    }
    if (error != 0) {
        removeTree(scratch);
        throw FileError(QStringLiteral("Could not save %1: %2").arg(finalPath, systemError(error)));
    }
    syncDirectory(folder);
    // Before the previous package goes: what the document left on disk is in the new one now.
    root.takeDiskFilesFrom(finalPath);
    removeTree(scratch);   // now the previous package
}

} // namespace tolvex
