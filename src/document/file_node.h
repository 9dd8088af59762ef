// A small tree of named directories, regular files and symbolic links: the in-memory form of a
// document package and of the files a document carries (assets, imported sources).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace tolvex {

/// A file-system operation on a node tree failed; the message names the path and the cause.
class FileError : public std::runtime_error
{
public:
    explicit FileError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    [[nodiscard]] const QString &message() const { return m_message; }

private:
    QString m_message;
};

class DiskFile;
struct DiskFileIdentity;

/// One node of a file tree: a regular file holding bytes, a directory of named children, or a
/// symbolic link holding its target text.
///
/// Nodes are values. Copies share their bytes and child maps until one of them changes, so
/// handing a large asset or a whole imported folder from one tree to another costs nothing.
/// Every node carries a preferred file name; a directory sets it to the entry name of each
/// child it is given.
///
/// A regular file may also be left on disk (isOnDisk()): the node then knows only where its
/// bytes are and what that file was when it was read (size, inode, modification time, and what
/// its bytes hash to). Writing or reading such a node takes the bytes from there, and fails with
/// a FileError when that file was changed or removed since: its bytes are never replaced by
/// others, nor dropped, unseen (DiskFile::refresh looks, and takes a file as it now stands).
class FileNode
{
public:
    enum class Kind { File, Directory, SymbolicLink };
    using Entries = std::map<QString, FileNode>;
    /// Whether readFrom leaves the regular file at `pathInTree` ("a/b.json", relative to the
    /// root read) of `size` bytes on disk instead of reading it.
    using LeaveOnDisk = std::function<bool(const QString &pathInTree, qint64 size)>;

    /// An empty directory.
    FileNode();

    [[nodiscard]] static FileNode file(QByteArray contents, QString preferredName = {});
    [[nodiscard]] static FileNode directory(Entries entries = {}, QString preferredName = {});
    [[nodiscard]] static FileNode symbolicLink(QString target, QString preferredName = {});
    /// A regular file left on disk at the absolute `path`, taken to be the file `identity`
    /// describes: one read before and named again (a recovery copy names such files instead of
    /// holding them). Nothing is looked at here; every use checks the file as for one read.
    [[nodiscard]] static FileNode fileOnDisk(const QString &path, const DiskFileIdentity &identity,
                                             QString preferredName = {});
    /// The regular file at the absolute `path`, left there: checked to open, and read through
    /// once on a pool thread for what its bytes hash to (DiskFile::look). Throws FileError when
    /// it cannot be opened.
    [[nodiscard]] static FileNode lookedAt(const QString &path, QString preferredName = {});

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool isFile() const { return m_kind == Kind::File; }
    [[nodiscard]] bool isDirectory() const { return m_kind == Kind::Directory; }
    [[nodiscard]] bool isSymbolicLink() const { return m_kind == Kind::SymbolicLink; }

    [[nodiscard]] const QString &preferredName() const { return m_preferredName; }
    void setPreferredName(const QString &name) { m_preferredName = name; }

    /// The bytes of a regular file held in memory; empty for other kinds and for a file left on
    /// disk, whose bytes readContents() or readPieces() give.
    [[nodiscard]] const QByteArray &contents() const { return m_contents; }
    /// True for a regular file whose bytes stay on disk.
    [[nodiscard]] bool isOnDisk() const { return m_disk != nullptr; }
    /// What a regular file's bytes are, the same for every copy of one node (with its size,
    /// enough to tell whether a file is still the one seen before without reading it).
    [[nodiscard]] const void *bytesIdentity() const
    {
        return m_disk ? static_cast<const void *>(m_disk.get()) : static_cast<const void *>(m_contents.constData());
    }
    /// Where the bytes of a file left on disk are and what that file was when read; nullptr for
    /// every other node.
    [[nodiscard]] const DiskFile *diskFile() const { return m_disk.get(); }
    /// The same, for a look at what became of that file (DiskFile::refresh), which every copy
    /// of the node then shares.
    [[nodiscard]] DiskFile *sharedDiskFile() const { return m_disk.get(); }
    /// The size of a regular file, in memory or on disk; 0 for other kinds.
    [[nodiscard]] qint64 size() const;
    /// The bytes of a regular file, read from disk for one left there. Throws FileError when that
    /// file changed since it was read.
    [[nodiscard]] QByteArray readContents() const;
    /// Hands the bytes of a regular file to `piece` in order, a megabyte at a time for a file left
    /// on disk, which is never read whole. Throws FileError when that file changed since it was
    /// read (possibly after some pieces were handed on).
    void readPieces(const std::function<void(QByteArrayView)> &piece) const;
    /// The target of a symbolic link; empty for other kinds.
    [[nodiscard]] const QString &linkTarget() const { return m_linkTarget; }

    /// The children of a directory by exact (case-sensitive) name; empty for other kinds.
    [[nodiscard]] const Entries &entries() const;
    /// The child called `name`, or nullptr when there is none or this is not a directory.
    [[nodiscard]] const FileNode *entry(const QString &name) const;
    /// Puts `node` under `name`, replacing any child of that name, and gives it that name as its
    /// preferred name. Throws std::logic_error when this node is not a directory.
    void setEntry(const QString &name, FileNode node);
    /// The child called `name` for changing in place (this directory's entries are unshared
    /// first), or nullptr when there is none or this is not a directory.
    [[nodiscard]] FileNode *mutableEntry(const QString &name);
    /// Removes the child called `name`, if any.
    void removeEntry(const QString &name);

    /// Reads the tree rooted at `path`. A symbolic link at `path` itself is followed (the node
    /// keeps the link's name); links inside the tree are kept as links and never followed;
    /// sockets, pipes and devices are left out. A regular file for which `leaveOnDisk` answers
    /// true is not held: it is read through once for what its bytes hash to (DiskFile::look) and
    /// its node stays on disk. Throws FileError when something cannot be read.
    [[nodiscard]] static FileNode readFrom(const QString &path, const LeaveOnDisk &leaveOnDisk = {});

    /// Creates the tree at `path`, which must not exist yet. Every file goes through QSaveFile;
    /// a file left on disk is copied piece by piece (or cloned where the file system can), after
    /// checking that it is still what was read. One that lies below `replacedTree` (the folder
    /// this tree is about to replace, which the caller then removes) is linked instead of copied
    /// where the file system allows. Names that would leave their directory (empty, ".", "..",
    /// or holding "/" or NUL) are refused before anything is written. Throws FileError; a failure
    /// part-way leaves what was written so far for the caller to remove (AtomicPackageSave
    /// writes into a scratch folder).
    void writeTo(const QString &path, const QString &replacedTree = {}) const;

    /// Once this tree stands at `path` (written there by writeTo, then moved into place), every
    /// file of it left on disk is taken from there from now on, in every copy of its node: the
    /// file it was read from may be about to go (the package the save replaced).
    void takeDiskFilesFrom(const QString &path) const;

    /// Throws the FileError writeTo would throw, naming `where`, when a name below this node
    /// cannot be put on disk; writes nothing.
    void checkWritableNames(const QString &where) const;

    /// True when `name` can be used as one entry of a directory on disk.
    [[nodiscard]] static bool isSafeEntryName(const QString &name);

    /// Same kind, same bytes or link target, same children recursively. Preferred names are
    /// not compared: they only matter when a node is put on disk without a parent. A file left
    /// on disk equals its copies without a look at its bytes; against another file, it is read
    /// piece by piece, and one that cannot be read equals nothing else.
    friend bool operator==(const FileNode &, const FileNode &);

private:
    [[nodiscard]] Entries &mutableEntries();
    static void writeNode(const FileNode &node, const QString &path, const QString &replacedTree);
    [[nodiscard]] static FileNode readNode(const QString &path, const QString &name, const QString &pathInTree,
                                           const LeaveOnDisk &leaveOnDisk);

    Kind m_kind = Kind::Directory;
    QString m_preferredName;
    QByteArray m_contents;
    QString m_linkTarget;
    std::shared_ptr<Entries> m_entries;   // shared between copies until one of them changes
    std::shared_ptr<DiskFile> m_disk;     // shared by every copy, so that a save moves them all
};

} // namespace tolvex
