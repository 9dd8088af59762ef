// Node tree values and their reading from and writing to disk.
#include "document/file_node.h"

#include "document/disk_calls.h"

#include "core/atomic_file.h"
#include "document/disk_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvex {

namespace {

using DiskCalls::systemError;

// Adds a slash only when the directory lacks one, so the root "/" and "a" give "/a", not "//a".
QString joined(const QString &directory, const QString &name)
{
    return directory.endsWith(u'/') ? directory + name : directory + u'/' + name;
}

// Walks the whole tree ahead of writeNode, so a bad name deep inside is refused while the disk is
// still untouched. `where` grows with the descent: for a bad name in folder "a" of a tree bound
// for "/d/p", the message names "/d/p/a". The root's own name is not checked, as the caller's path
// stands for it.
void checkNames(const FileNode &node, const QString &where)
{
    for (const auto &[name, child] : node.entries()) {
        if (!FileNode::isSafeEntryName(name))
            throw FileError(QStringLiteral("The name \"%1\" in %2 cannot be used as a file name.")
                                .arg(name, where));
        if (child.isDirectory())
            checkNames(child, joined(where, name));
    }
}

} // namespace

// Recurses with `replacedTree` unchanged and stops at the first failure by throwing; nothing
// already created is taken back here.
void FileNode::writeNode(const FileNode &node, const QString &path, const QString &replacedTree)
{
    switch (node.kind()) {
    case FileNode::Kind::File: {
        // This has to come before the in-memory write: contents() is empty for a node left on
        // disk, so falling through would write an empty file.
        if (node.m_disk) {
            // A file of the package being replaced, or one Tolvex holds aside, is no other
            // program's to write: the new package may share its bytes.
            const bool inReplacedTree = !replacedTree.isEmpty() && node.m_disk->path().startsWith(replacedTree + u'/');
            // The slash in the prefix keeps "/d/a2/x" from counting as inside "/d/a". With an
            // empty `replacedTree` the prefix would be "/", which every absolute path begins with,
            // hence the separate test for it.
            node.m_disk->putAt(path, inReplacedTree || node.m_disk->isHeld());
            return;
        }
        QString reason;
        if (!writeFileAtomically(path, node.contents(), &reason))
            throw FileError(QStringLiteral("Could not write %1: %2").arg(path, reason));
        return;
    }
    case FileNode::Kind::SymbolicLink: {
        const QByteArray target = QFile::encodeName(node.linkTarget());
        // The target goes down as plain text and is not resolved, so a link pointing nowhere is
        // written as it was read.
        if (::symlink(target.constData(), QFile::encodeName(path).constData()) != 0)
            throw FileError(QStringLiteral("Could not create the link %1: %2").arg(path, systemError(errno)));
        return;
    }
    case FileNode::Kind::Directory:
        // The folder must exist before its children are written. mkdir also fails on an existing
        // path, so a tree is not merged into a folder already there.
        if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
            throw FileError(QStringLiteral("Could not create the folder %1: %2").arg(path, systemError(errno)));
        for (const auto &[name, child] : node.entries())
            writeNode(child, joined(path, name), replacedTree);
        return;
    }
}

FileNode FileNode::readNode(const QString &path, const QString &name, const QString &pathInTree,
                            const LeaveOnDisk &leaveOnDisk)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    // lstat describes a link itself; stat would follow it and the link branch below would not be
    // reached.
    if (::lstat(encoded.constData(), &info) != 0)
        throw FileError(QStringLiteral("Could not read %1: %2").arg(path, systemError(errno)));

    if (S_ISLNK(info.st_mode)) {
        QByteArray target(qsizetype(info.st_size) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(encoded.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            throw FileError(QStringLiteral("Could not read the link %1: %2").arg(path, systemError(errno)));
        // readlink adds no terminating NUL and returns the bytes it wrote. For the target "a/b"
        // the buffer has 4 bytes, 3 are filled, and the spare uninitialised one is cut off here.
        target.truncate(length);
        return FileNode::symbolicLink(QFile::decodeName(target), name);
    }
    if (S_ISREG(info.st_mode)) {
        // An empty std::function throws when called, so it is tested first; without a callback
        // every regular file is read into memory.
        if (leaveOnDisk && leaveOnDisk(pathInTree, qint64(info.st_size))) {
            // Read through once, for what its bytes are: a later save tells a file another
            // program only touched from one whose bytes it changed.
            return FileNode::lookedAt(QFileInfo(path).absoluteFilePath(), name);
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw FileError(QStringLiteral("Could not open %1: %2").arg(path, file.errorString()));
        return FileNode::file(file.readAll(), name);
    }
    if (!S_ISDIR(info.st_mode))
        throw FileError(QStringLiteral("%1 is neither a file nor a folder.").arg(path));

    const QDir directory(path);
    // entryList gives an empty list for a folder it cannot read, which would otherwise pass for an
    // empty one and lose its files.
    if (!directory.isReadable())
        throw FileError(QStringLiteral("Could not list the folder %1.").arg(path));
    FileNode::Entries entries;
    const QStringList names =
        directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &childName : names) {
        const QString childPath = joined(path, childName);
        // Only a child known to be of another kind is skipped. If this lstat fails, readNode
        // repeats it and throws, so an unreadable child is not silently dropped.
        struct stat childInfo {};
        if (::lstat(QFile::encodeName(childPath).constData(), &childInfo) == 0
            && !S_ISREG(childInfo.st_mode) && !S_ISDIR(childInfo.st_mode) && !S_ISLNK(childInfo.st_mode))
            continue;   // a pipe or device inside a package is nothing a document can hold
        const QString childInTree = pathInTree.isEmpty() ? childName : pathInTree + u'/' + childName;
        entries.emplace(childName, readNode(childPath, childName, childInTree, leaveOnDisk));
    }
    return FileNode::directory(std::move(entries), name);
}

// A directory has a map, even when empty, because entries() dereferences it unchecked; the
// factories for files and links reset it.
FileNode::FileNode() : m_entries(std::make_shared<Entries>()) {}

FileNode FileNode::file(QByteArray contents, QString preferredName)
{
    FileNode node;
    node.m_kind = Kind::File;
    node.m_entries.reset();
    node.m_contents = std::move(contents);
    node.m_preferredName = std::move(preferredName);
    return node;
}

FileNode FileNode::directory(Entries entries, QString preferredName)
{
    FileNode node;
    // `entries` is the function's own copy, so renaming the children leaves the caller's nodes as
    // they were.
    for (auto &[name, child] : entries)
        child.m_preferredName = name;
    node.m_entries = std::make_shared<Entries>(std::move(entries));
    node.m_preferredName = std::move(preferredName);
    return node;
}

FileNode FileNode::symbolicLink(QString target, QString preferredName)
{
    FileNode node;
    node.m_kind = Kind::SymbolicLink;
    node.m_entries.reset();
    node.m_linkTarget = std::move(target);
    node.m_preferredName = std::move(preferredName);
    return node;
}

FileNode FileNode::fileOnDisk(const QString &path, const DiskFileIdentity &identity, QString preferredName)
{
    FileNode node = file({}, std::move(preferredName));
    node.m_disk = std::make_shared<DiskFile>(path, identity);
    return node;
}

FileNode FileNode::lookedAt(const QString &path, QString preferredName)
{
    FileNode node = file({}, std::move(preferredName));
    node.m_disk = DiskFile::look(path);
    return node;
}

// The shared empty map lets recursive walks loop over any node without asking its kind first.
const FileNode::Entries &FileNode::entries() const
{
    static const Entries none;
    return isDirectory() ? *m_entries : none;
}

// The pointer leads into a map that copies may share. After a change unshares that map, it may no
// longer lead to this node's child.
const FileNode *FileNode::entry(const QString &name) const
{
    if (!isDirectory())
        return nullptr;
    const auto found = m_entries->find(name);
    return found == m_entries->end() ? nullptr : &found->second;
}

FileNode::Entries &FileNode::mutableEntries()
{
    if (!isDirectory())
        throw std::logic_error("FileNode: only a directory has entries");
    // Copies one level only: the children in the new map still share their own maps and bytes.
    // Changing "a/b" thus unshares the root's map, then that of "a", and leaves the siblings
    // shared.
    if (m_entries.use_count() > 1)
        m_entries = std::make_shared<Entries>(*m_entries);
    return *m_entries;
}

// Taking `node` by value makes it possible to put a directory into itself: the argument shares the
// map, so mutableEntries copies it first and no cycle forms.
void FileNode::setEntry(const QString &name, FileNode node)
{
    node.m_preferredName = name;
    mutableEntries().insert_or_assign(name, std::move(node));
}

FileNode *FileNode::mutableEntry(const QString &name)
{
    // Asking first keeps a missing name from unsharing the map for nothing. The child is then
    // looked up again, since unsharing may have replaced the map.
    if (!entry(name))
        return nullptr;
    return &mutableEntries().find(name)->second;
}

void FileNode::removeEntry(const QString &name)
{
    // Without this test, a node that is not a directory would make mutableEntries throw instead of
    // being left alone.
    if (entry(name))
        mutableEntries().erase(name);
}

// A slash would lead into another folder, and a NUL would end the name early in the C calls. Names
// that merely begin with dots, such as "..x", pass.
bool FileNode::isSafeEntryName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/')
        && !name.contains(QChar(0));
}

FileNode FileNode::readFrom(const QString &path, const LeaveOnDisk &leaveOnDisk)
{
    // The path given is what the person chose, so a link there is followed (to a file or a
    // package); the node keeps the name chosen. Links below it are kept as links.
    const QFileInfo info(path);
    // canonicalFilePath is empty for a link whose target does not exist. The path itself is then
    // read, and gives a symbolic link node rather than an error.
    const QString target = info.isSymLink() ? info.canonicalFilePath() : QString();
    return readNode(target.isEmpty() ? path : target, info.fileName(), QString(), leaveOnDisk);
}

void FileNode::writeTo(const QString &path, const QString &replacedTree) const
{
    checkNames(*this, path);
    writeNode(*this, path, replacedTree);
}

// Builds each path just as writeNode does, so the two must stay in step. It can be const because
// it changes the shared DiskFile, not the node.
void FileNode::takeDiskFilesFrom(const QString &path) const
{
    if (m_disk) {
        m_disk->moveTo(QFileInfo(path).absoluteFilePath());
        return;
    }
    for (const auto &[name, child] : entries())
        child.takeDiskFilesFrom(joined(path, name));
}

qint64 FileNode::size() const
{
    // This is the recorded size, not a fresh look at the disk.
    if (m_disk)
        return m_disk->identity().size;
    return isFile() ? m_contents.size() : 0;
}

QByteArray FileNode::readContents() const
{
    if (!m_disk)
        return m_contents;
    QByteArray bytes;
    bytes.reserve(qsizetype(size()));
    m_disk->readPieces([&bytes](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}

void FileNode::readPieces(const std::function<void(QByteArrayView)> &piece) const
{
    if (m_disk) {
        m_disk->readPieces(piece);
        return;
    }
    // Bytes in memory arrive as one piece, and an empty file gives no call at all, so a caller
    // cannot count on at least one.
    if (!m_contents.isEmpty())
        piece(m_contents);
}

void FileNode::checkWritableNames(const QString &where) const
{
    checkNames(*this, where);
}

bool operator==(const FileNode &a, const FileNode &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case FileNode::Kind::File:
        if (a.m_disk && b.m_disk)
            return a.m_disk == b.m_disk || a.m_disk->sameBytes(*b.m_disk);
        // With just one side on disk, that side's DiskFile compares itself with the bytes the
        // other holds.
        if (a.m_disk || b.m_disk)
            return a.m_disk ? a.m_disk->sameBytes(b.m_contents) : b.m_disk->sameBytes(a.m_contents);
        // Copies share their bytes: the same buffer needs no byte-by-byte look (a document's
        // assets may run to hundreds of megabytes).
        if (a.m_contents.constData() == b.m_contents.constData())
            return a.m_contents.size() == b.m_contents.size();
        return a.m_contents == b.m_contents;
    case FileNode::Kind::SymbolicLink:
        return a.m_linkTarget == b.m_linkTarget;
    case FileNode::Kind::Directory:
        // Two copies sharing a map are equal without a descent. Otherwise the maps compare names
        // and children through this same operator, so after one change only the unshared branches
        // are walked.
        return a.m_entries == b.m_entries || *a.m_entries == *b.m_entries;
    }
    return false;
}

} // namespace tolvex
