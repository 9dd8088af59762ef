// Write beside, swap in, remove the old: the save path of every package.
#include "document/atomic_package_save.h"

#include "document/disk_calls.h"
#include "document/held_files.h"
#include "document/in_place_package_save.h"
#include "document/save_scratch_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>

namespace tolvex {

namespace {

using DiskCalls::systemError;
using DiskCalls::renamed;
using DiskCalls::syncFolder;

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

void syncTree(const QString &path, const FileNode &node)
{
    if (!node.isDirectory())
        return;
    for (const auto &[name, child] : node.entries())
        syncTree(path + u'/' + name, child);
    syncFolder(path);
}

/// syncTree for a folder whose tree is known only on disk.
void syncFoldersBelow(const QString &path)
{
    QDirIterator folders(path, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    while (folders.hasNext())
        syncFolder(folders.next());
    syncFolder(path);
}

/// Swaps two existing paths in one step; returns 0 or the error number.
int exchange(const QString &a, const QString &b)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD,
                       QFile::encodeName(b).constData(), RENAME_EXCHANGE) == 0
        ? 0
        : errno;
}

/// A folder of the package at `package` (the package itself included) whose entries this process
/// may not take out, with the reason; nothing when the whole package can be taken apart.
struct LockedFolder
{
    QString inPackage;   ///< empty for the package itself
    int error = 0;
};
std::optional<LockedFolder> lockedFolderIn(const QString &package)
{
    const auto locked = [](const QString &folder) {
        return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0 ? 0 : errno;
    };
    if (const int error = locked(package))
        return LockedFolder{QString(), error};
    // Links are not followed: a link goes with the folder it stands in, whatever it leads to.
    QDirIterator folders(package, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString folder = folders.next();
        struct stat info {};
        if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;   // a link, to a folder or to nothing
        if (const int error = locked(folder))
            return LockedFolder{folder.mid(package.size() + 1), error};
    }
    return std::nullopt;
}

QStringList hiddenEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

/// The entries of `folder` named as the scratch folders a save of `name` makes there:
/// ".NAME.saving-ID" and, where the old package was moved aside, ".NAME.saving-ID.old".
QStringList scratchNames(const QString &folder, const QString &name)
{
    QStringList found;
    for (const QString &entry : hiddenEntries(folder)) {
        if (SaveScratchFolder::belongsTo(entry, name))
            found.append(entry);
    }
    return found;
}

/// The package names that entries of `folder` named as scratch folders belong to.
QStringList scratchOwners(const QString &folder)
{
    QStringList owners;
    for (const QString &entry : hiddenEntries(folder)) {
        const std::optional<QString> owner = SaveScratchFolder::ownerOf(entry);
        if (owner && !owners.contains(*owner))
            owners.append(*owner);
    }
    return owners;
}

/// The second half of a save in place: what InPlacePackageSave wrote into `scratch` goes into the
/// package, what the package no longer holds but a node still does is kept aside, and the rest of
/// what it no longer holds goes with `scratch`. Says which folders were left as they stand.
QStringList putInPlace(InPlacePackageSave &inPlace, const FileNode &root, const QString &package,
                       const QString &scratch)
{
    const QString name = QFileInfo(package).fileName();
    QString old;
    try {
        old = inPlace.putInPlace(scratch);
    } catch (const FileError &error) {
        removeTree(scratch);
        throw FileError(QStringLiteral("Could not save \u201c%1\u201d: %2.").arg(name, error.message()));
    }
    root.takeDiskFilesFrom(package);
    HeldFiles::keepStillHeld(package, old);
    removeTree(scratch);
    QStringList notes;
    for (const QString &folder : inPlace.unchangeable()) {
        notes << QStringLiteral("The folder \u201c%1\u201d in \u201c%2\u201d can\u2019t be changed, so it was left "
                                "exactly as it stands, with every file in it; the rest of \u201c%2\u201d was saved "
                                "around it, file by file.")
                     .arg(folder, name);
    }
    return notes;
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
    HeldFiles::removeAbandoned(folder, name);
    QStringList leftovers = scratchNames(folder, name);
    // A save under way (another window's, another program's) is left to finish.
    const qsizetype held =
        leftovers.removeIf([&folder](const QString &entry) { return SaveScratchFolder::Lock::isHeld(folder + u'/' + entry); });
    // Only a folder carrying the mark is Tolvex's own. Anything else of the same name, another
    // program's file or folder or one a build that did not mark them left, stays as it stands:
    // a stray folder kept costs some room, someone's file removed cannot be undone.
    leftovers.removeIf([&folder](const QString &entry) { return !SaveScratchFolder::isMarked(folder + u'/' + entry); });
    if (leftovers.isEmpty())
        return;

    if (!exists(finalPath)) {
        // The old package was moved aside to ".ID.old" only once the new one was written in full
        // and synced to ".ID": with both there, the new one is the document as last saved.
        for (const QString &entry : leftovers) {
            if (!SaveScratchFolder::isAside(entry))
                continue;
            const QString written = SaveScratchFolder::scratchNameOf(entry);
            const QString restore = folder + u'/' + (leftovers.contains(written) ? written : entry);
            if (renamed(restore, finalPath) == 0) {
                syncFolder(folder);
                break;
            }
        }
    }
    const bool movedAside = std::any_of(leftovers.begin(), leftovers.end(), SaveScratchFolder::isAside);
    if (!exists(finalPath) && movedAside)
        return;   // nothing could be put back: the leftovers are all there is, so they stay
    // The package carries the mark when the swap was cut short, or when it was put back just now.
    if (held == 0)
        SaveScratchFolder::unmark(finalPath);
    // Without a package moved aside, a scratch folder with no package of its name beside it is a
    // first save or a Save As cut short before its rename: never the document as last saved.
    for (const QString &entry : leftovers)
        removeTree(folder + u'/' + entry);
}

void AtomicPackageSave::recoverInterruptedSaves(const QString &folder)
{
    for (const QString &name : scratchOwners(folder))
        recoverInterruptedSave(folder + u'/' + name);
}

QStringList AtomicPackageSave::save(const FileNode &root, const QString &destination)
{
    const QFileInfo target(destination);
    const QString folder = target.absolutePath();
    const QString name = target.fileName();
    if (name.isEmpty())
        throw FileError(QStringLiteral("No file name was given to save to."));
    if (!QFileInfo(folder).isDir())
        throw FileError(QStringLiteral("The folder %1 does not exist.").arg(folder));

    const QString finalPath = folder + u'/' + name;
    const bool stoodThere = exists(finalPath);
    recoverInterruptedSaves(folder);
    // A package a save cut short had moved aside is the document as it was last saved there,
    // put back under its name just now: the writer chose the name not knowing it was there, so
    // it is not replaced unasked. A plain Save goes on to the document's own file, which need not
    // be this one: replacing it takes a Save As, whose panel now asks about it.
    if (!stoodThere && exists(finalPath))
        throw FileError(QStringLiteral("Could not save “%1”: a copy saved there before, which a save cut short "
                                       "had left hidden, was put back under that name. Nothing was saved over it. "
                                       "To replace it, choose Save As and that name again; or choose another name.")
                            .arg(name));
    // The package saved there before goes once the new one stands, and what something still
    // holds of it is moved out first: a folder of it that cannot be changed (made read-only by
    // the writer, or by a program that put it there) would leave it half there, under a hidden
    // name, with the files still held in it. A package that cannot be changed at all is left
    // whole and not saved over; one holding such a folder is saved in place around it.
    std::optional<InPlacePackageSave> inPlace;
    if (exists(finalPath)) {
        if (const std::optional<LockedFolder> locked = lockedFolderIn(finalPath)) {
            if (locked->inPackage.isEmpty())
                throw FileError(QStringLiteral("Could not save \u201c%1\u201d: %2. The copy saved there before is unchanged.")
                                    .arg(name, systemError(locked->error)));
            try {
                inPlace.emplace(root, finalPath);
            } catch (const FileError &error) {
                throw FileError(QStringLiteral("Could not save \u201c%1\u201d: %2. The copy saved there before is unchanged.")
                                    .arg(name, error.message()));
            }
        }
    }
    const QString scratch = folder + u'/' + SaveScratchFolder::newName(name);
    std::optional<SaveScratchFolder::Lock> lock;
    try {
        lock.emplace(SaveScratchFolder::Lock::made(scratch));
        // Marked at once, so that whatever a save cut short leaves is known as Tolvex's own.
        if (!SaveScratchFolder::mark(scratch))
            throw FileError(QStringLiteral("Could not create a file in %1: %2").arg(scratch, systemError(errno)));
        if (inPlace) {
            inPlace->writeInto(scratch);
        } else {
            // Files the document left on disk in the package being replaced are linked, not
            // copied: that package goes once the new one stands.
            const QString replaced = exists(finalPath) ? finalPath : QString();
            for (const auto &[entryName, entry] : root.entries()) {
                if (!FileNode::isSafeEntryName(entryName))
                    throw FileError(
                        QStringLiteral("The name \"%1\" in %2 cannot be used as a file name.").arg(entryName, scratch));
                entry.writeTo(scratch + u'/' + entryName, replaced);
            }
        }
        if (inPlace)
            syncFoldersBelow(scratch);
        else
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

    if (inPlace)
        return putInPlace(*inPlace, root, finalPath, scratch);

    if (!exists(finalPath)) {
        if (const int error = renamed(scratch, finalPath)) {
            removeTree(scratch);
            throw FileError(QStringLiteral("Could not save %1: %2").arg(finalPath, systemError(error)));
        }
        SaveScratchFolder::unmark(finalPath);
        syncFolder(folder);
        root.takeDiskFilesFrom(finalPath);
        return {};
    }

    // The package being replaced is marked too: whichever of the two a swap cut short leaves
    // under a scratch name is then known as Tolvex's, and the mark the one under the package's
    // name carries is taken out here or by the next open or save.
    SaveScratchFolder::mark(finalPath);
    int error = exchange(scratch, finalPath);
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
        // A file system without atomic exchange: move the old package aside first and put it
        // back if the new one cannot take its place.
        const QString aside = SaveScratchFolder::asideName(scratch);
        error = renamed(finalPath, aside);
        if (error == 0) {
            error = renamed(scratch, finalPath);
            if (error != 0)
                renamed(aside, finalPath);
            else
                renamed(aside, scratch);   // so that the old package is removed below
        }
    }
    SaveScratchFolder::unmark(finalPath);
    if (error != 0) {
        removeTree(scratch);
        throw FileError(QStringLiteral("Could not save %1: %2").arg(finalPath, systemError(error)));
    }
    syncFolder(folder);
    // Before the previous package goes: what the document left on disk is in the new one now,
    // and what the new one left out but something still holds (a removal an Undo may take back)
    // is kept aside rather than removed with it.
    root.takeDiskFilesFrom(finalPath);
    HeldFiles::keepStillHeld(finalPath, scratch);
    removeTree(scratch);   // now the previous package
    return {};
}

} // namespace tolvex
