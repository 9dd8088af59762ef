// Saving over a package entry by entry, around the folders that cannot be changed.
#include "document/in_place_package_save.h"

#include "document/disk_calls.h"
#include "document/disk_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvex {

namespace {

using DiskCalls::systemError;
using DiskCalls::renamed;
using DiskCalls::syncFolder;

QString joined(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : folder + u'/' + name;
}

QString parentOf(const QString &inPackage)
{
    const qsizetype slash = inPackage.lastIndexOf(u'/');
    return slash < 0 ? QString() : inPackage.left(slash);
}

/// 0 when this process may add and take out entries of `folder`, else why not.
int changeability(const QString &folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0 ? 0 : errno;
}

std::optional<struct stat> statOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString linkTargetAt(const QString &path)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target.data(), size_t(target.size()));
    if (length < 0)
        return QString();
    return QFile::decodeName(target.left(qsizetype(length)));
}

/// Whether the file or link `node` stands at `path` already, as `info` finds it: a file the tree
/// left on disk there, untouched since; a file of the same bytes; a link to the same target.
bool standsAsIs(const FileNode &node, const QString &path, const struct stat &info)
{
    if (node.isSymbolicLink())
        return S_ISLNK(info.st_mode) && linkTargetAt(path) == node.linkTarget();
    if (!node.isFile() || !S_ISREG(info.st_mode))
        return false;
    if (const DiskFile *disk = node.diskFile()) {
        const DiskFile::Place place = disk->place();
        return place.path == path && place.identity == DiskFileIdentity::of(info);
    }
    if (qint64(info.st_size) != node.contents().size())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == node.contents();
}

/// The folders below `folder` (`inPackage` in the package) that cannot be changed, the highest of
/// each branch; links are not followed.
void collectUnchangeable(const QString &folder, const QString &inPackage, QStringList &found)
{
    const QStringList folders =
        QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : folders) {
        const QString path = folder + u'/' + name;
        const std::optional<struct stat> info = statOf(path);
        if (!info || !S_ISDIR(info->st_mode))
            continue;
        if (changeability(path) != 0)
            found << joined(inPackage, name);
        else
            collectUnchangeable(path, joined(inPackage, name), found);
    }
}

} // namespace

InPlacePackageSave::InPlacePackageSave(const FileNode &root, const QString &package)
    : m_package(QFileInfo(package).absoluteFilePath())
{
    collectUnchangeable(m_package, QString(), m_unchangeable);
    plan(root, QString());
    for (const Change &change : m_changes)
        checkChangeable(change);
}

void InPlacePackageSave::plan(const FileNode &folder, const QString &inPackage)
{
    const QString onDisk = inPackage.isEmpty() ? m_package : m_package + u'/' + inPackage;
    for (const auto &[name, node] : folder.entries()) {
        if (!FileNode::isSafeEntryName(name))
            throw FileError(QStringLiteral("The name \"%1\" cannot be used as a file name").arg(name));
        const QString path = onDisk + u'/' + name;
        const std::optional<struct stat> info = statOf(path);
        if (!info) {
            m_changes.push_back({joined(inPackage, name), &node, false});
            continue;
        }
        if (node.isDirectory() && S_ISDIR(info->st_mode)) {
            plan(node, joined(inPackage, name));
            continue;
        }
        if (!node.isDirectory() && standsAsIs(node, path, *info))
            continue;
        m_changes.push_back({joined(inPackage, name), &node, true});
    }
    // What the package holds that the tree does not was written by Tolvex and left out since: what
    // another program put there is carried in the tree (or, put there after the save looked, left
    // by the check below only when it could not be told from Tolvex's own).
    for (const QString &name : entriesOf(onDisk)) {
        if (!folder.entry(name))
            m_changes.push_back({joined(inPackage, name), nullptr, true});
    }
}

bool InPlacePackageSave::lockedInside(const QString &inPackage) const
{
    for (const QString &locked : m_unchangeable) {
        if (locked == inPackage || locked.startsWith(inPackage + u'/'))
            return true;
    }
    return false;
}

void InPlacePackageSave::checkChangeable(const Change &change) const
{
    const QString parent = parentOf(change.inPackage);
    const auto refuse = [](int error, const QString &folder) {
        return FileError(folder.isEmpty() ? systemError(error)
                                          : QStringLiteral("%1 for its folder \u201c%2\u201d").arg(systemError(error), folder));
    };
    if (const int error = changeability(parent.isEmpty() ? m_package : m_package + u'/' + parent))
        throw refuse(error, parent);
    if (!change.replaces)
        return;
    // A folder that goes, or gives way to a file, is moved out whole and removed after: every
    // folder below it has to let its entries go.
    const std::optional<struct stat> info = statOf(m_package + u'/' + change.inPackage);
    if (!info || !S_ISDIR(info->st_mode) || !lockedInside(change.inPackage))
        return;
    for (const QString &locked : m_unchangeable) {
        if (locked == change.inPackage || locked.startsWith(change.inPackage + u'/'))
            throw refuse(changeability(m_package + u'/' + locked), locked);
    }
}

void InPlacePackageSave::writeInto(const QString &scratch)
{
    const QString written = scratch + QStringLiteral("/new");
    if (::mkdir(QFile::encodeName(written).constData(), 0777) != 0)
        throw FileError(QStringLiteral("Could not create the folder %1: %2").arg(written, systemError(errno)));
    for (std::size_t i = 0; i < m_changes.size(); ++i) {
        if (m_changes[i].node)
            m_changes[i].node->writeTo(written + u'/' + QString::number(i), m_package);
    }
}

QString InPlacePackageSave::putInPlace(const QString &scratch)
{
    const QString written = scratch + QStringLiteral("/new");
    const QString old = scratch + QStringLiteral("/old");
    QSet<QString> changedFolders;
    for (std::size_t i = 0; i < m_changes.size(); ++i) {
        const Change &change = m_changes[i];
        const QString target = m_package + u'/' + change.inPackage;
        const QString fresh = written + u'/' + QString::number(i);
        const QString aside = old + u'/' + change.inPackage;
        const std::optional<struct stat> standing = change.replaces ? statOf(target) : std::nullopt;
        const auto failed = [&](int error) {
            return FileError(QStringLiteral("could not put \u201c%1\u201d in place: %2. What was saved before it is in "
                                            "the package; it and the rest are as they were")
                                 .arg(change.inPackage, systemError(error)));
        };
        changedFolders.insert(QFileInfo(target).path());
        if (!standing) {
            if (change.node) {
                if (const int error = renamed(fresh, target))
                    throw failed(error);
            }
            continue;
        }
        QDir().mkpath(QFileInfo(aside).path());
        // A file over a file is replaced in one step; the one replaced is linked aside first, as
        // a removed material an Undo may bring back may still hold it.
        if (change.node && !change.node->isDirectory() && !S_ISDIR(standing->st_mode)
            && ::link(QFile::encodeName(target).constData(), QFile::encodeName(aside).constData()) == 0) {
            if (const int error = renamed(fresh, target))
                throw failed(error);
            continue;
        }
        if (const int error = renamed(target, aside))
            throw failed(error);
        if (!change.node)
            continue;
        if (const int error = renamed(fresh, target)) {
            renamed(aside, target);
            throw failed(error);
        }
    }
    for (const QString &folder : std::as_const(changedFolders))
        syncFolder(folder);
    return old;
}

} // namespace tolvex
