// Following a package wherever it goes, and listing what is in it.
#include "document/package_place.h"

#include "document/file_limits.h"
#include "document/package_format.h"
#include "document/save_scratch_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace tolvex {

namespace {

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString joined(const QString &trail, const QString &name)
{
    return trail.isEmpty() ? name : trail + u'/' + name;
}

/// Adds the path of every entry below `folder` on disk, reached by `trail`, to `paths`; links
/// are not followed.
void addListed(const QString &folder, const QString &trail, QSet<QString> &paths)
{
    for (const QString &name : entriesOf(folder)) {
        const QString path = joined(trail, name);
        paths.insert(path);
        const QString absolute = folder + u'/' + name;
        struct stat info {};
        if (::lstat(QFile::encodeName(absolute).constData(), &info) == 0 && S_ISDIR(info.st_mode))
            addListed(absolute, path, paths);
    }
}

void addWritten(const FileNode &node, const QString &trail, QSet<QString> &paths)
{
    for (const auto &[name, child] : node.entries()) {
        const QString path = joined(trail, name);
        paths.insert(path);
        addWritten(child, path, paths);
    }
}

/// The entry at `absolute`, `inPackage` in the package, as an open reads it.
FileNode readEntry(const QString &absolute, const QString &inPackage, const struct stat &info)
{
    if (S_ISLNK(info.st_mode)) {
        QByteArray target(qsizetype(info.st_size) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(QFile::encodeName(absolute).constData(), target.data(), size_t(target.size()));
        if (length < 0)
            throw FileError(QStringLiteral("Could not read the link %1: %2").arg(absolute, QString::fromLocal8Bit(std::strerror(errno))));
        target.truncate(length);
        return FileNode::symbolicLink(QFile::decodeName(target));
    }
    return FileNode::readFrom(absolute, [&inPackage, &info](const QString &pathInTree, qint64 size) {
        return FileLimits::staysOnDisk(S_ISDIR(info.st_mode) ? inPackage + u'/' + pathInTree : inPackage, size);
    });
}

QString assetsFolderOf(const QString &package)
{
    return package + u'/' + package::bundleName + u'/' + package::assetsFolderName;
}

/// Whether `info` is of a regular file or a link: what a material's file can be rewritten as.
bool isFileOrLink(const struct stat &info)
{
    return S_ISREG(info.st_mode) || S_ISLNK(info.st_mode);
}

/// What each regular file and link in the assets folder of the package at `package` is now.
QHash<QString, DiskFileIdentity> materialFiles(const QString &package)
{
    QHash<QString, DiskFileIdentity> files;
    const QString assets = assetsFolderOf(package);
    for (const QString &name : entriesOf(assets)) {
        struct stat info {};
        if (::lstat(QFile::encodeName(assets + u'/' + name).constData(), &info) == 0 && isFileOrLink(info))
            files.insert(name, DiskFileIdentity::of(info));
    }
    return files;
}

} // namespace

PackagePlace::PackagePlace(const QString &path, QSet<QString> own, QStringList others)
    : m_path(path), m_folder(path), m_own(std::move(own)), m_others(std::move(others))
{
}

PackagePlace PackagePlace::listed(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QSet<QString> own;
    addListed(absolute, QString(), own);
    PackagePlace place(absolute, std::move(own), {});
    place.m_materials = materialFiles(absolute);
    return place;
}

PackagePlace PackagePlace::written(const QString &path, const FileNode &written, const QStringList &others)
{
    QSet<QString> own;
    addWritten(written, QString(), own);
    // What another program put there stays its own, below it too: carried, never the document's.
    for (const QString &other : others) {
        own.remove(other);
        const QString below = other + u'/';
        own.removeIf([&below](const QString &entry) { return entry.startsWith(below); });
    }
    PackagePlace place(QFileInfo(path).absoluteFilePath(), std::move(own), others);
    place.m_materials = materialFiles(place.m_path);
    return place;
}

QStringList PackagePlace::materialsRewritten(const QString &where) const
{
    QStringList rewritten;
    const QString assets = assetsFolderOf(where);
    for (auto material = m_materials.cbegin(); material != m_materials.cend(); ++material) {
        struct stat info {};
        if (::lstat(QFile::encodeName(assets + u'/' + material.key()).constData(), &info) == 0
            && isFileOrLink(info) && DiskFileIdentity::of(info) != material.value())
            rewritten << material.key();
    }
    rewritten.sort();
    return rewritten;
}

FileNode PackagePlace::readAsAnOpenDoes(const QString &absolute, const QString &inPackage)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(absolute).constData(), &info) != 0)
        throw FileError(QStringLiteral("Could not read %1: %2").arg(absolute, QString::fromLocal8Bit(std::strerror(errno))));
    return readEntry(absolute, inPackage, info);
}

std::optional<QString> PackagePlace::whereNow() const
{
    return m_folder.whereNow();
}

std::vector<PackagePlace::Entry> PackagePlace::othersEntries(const QString &where, QStringList &unreadable) const
{
    std::vector<Entry> found;
    // The folder is walked down through the document's own folders; the first entry of another
    // program's is taken whole.
    std::vector<QString> folders{QString()};
    while (!folders.empty()) {
        const QString trail = folders.back();
        folders.pop_back();
        const QString folder = trail.isEmpty() ? where : where + u'/' + trail;
        for (const QString &name : entriesOf(folder)) {
            const QString path = joined(trail, name);
            const QString absolute = folder + u'/' + name;
            struct stat info {};
            if (::lstat(QFile::encodeName(absolute).constData(), &info) != 0)
                continue;
            if (m_own.contains(path)) {
                if (S_ISDIR(info.st_mode))
                    folders.push_back(path);
                continue;
            }
            // A save's own mark, left should it have been cut short, is no one's file.
            if (trail.isEmpty() && name == SaveScratchFolder::markFileName())
                continue;
            if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode))
                continue;   // a pipe or device is nothing a package can carry
            try {
                found.push_back({path, readEntry(absolute, path, info)});
            } catch (const FileError &error) {
                unreadable << QStringLiteral("\u201c%1\u201d, put in the package by another program, could not be read (%2); "
                                             "it is not in the saved package.")
                                  .arg(absolute, error.message());
            }
        }
    }
    return found;
}

void PackagePlace::keepAmongPreserved(FileNode &preservedEntries, const std::vector<Entry> &found) const
{
    const auto walkTo = [&preservedEntries](const QStringList &trail, bool make) -> FileNode * {
        FileNode *folder = &preservedEntries;
        for (qsizetype step = 0; folder && step + 1 < trail.size(); ++step) {
            if (make && !folder->entry(trail[step]))
                folder->setEntry(trail[step], FileNode::directory());
            FileNode *next = folder->mutableEntry(trail[step]);
            folder = next && next->isDirectory() ? next : nullptr;
        }
        return folder;
    };
    for (const QString &gone : m_others) {
        const bool foundAgain =
            std::any_of(found.begin(), found.end(), [&gone](const Entry &entry) { return entry.path == gone; });
        if (foundAgain)
            continue;
        const QStringList trail = gone.split(u'/');
        if (FileNode *folder = walkTo(trail, false))
            folder->removeEntry(trail.back());
    }
    for (const Entry &entry : found) {
        const QStringList trail = entry.path.split(u'/');
        if (FileNode *folder = walkTo(trail, true))
            folder->setEntry(trail.back(), entry.node);
    }
}

bool PackagePlace::isInTrash(const QString &path)
{
    // The desktop's trash keeps what it holds in a "files" folder of "Trash" (the home's) or of
    // ".Trash-UID" or ".Trash/UID" (another disk's).
    const QStringList parts = QFileInfo(path).absoluteFilePath().split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        if (parts[i] != u"files")
            continue;
        const QString &above = parts[i - 1];
        if (above == u"Trash" || above.startsWith(QStringLiteral(".Trash-"))
            || (i >= 2 && parts[i - 2] == u".Trash"))
            return true;
    }
    return false;
}

} // namespace tolvex
