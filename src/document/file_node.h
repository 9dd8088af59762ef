// A small tree of named directories, regular files and symbolic links: the in-memory form of a
// document package and of the files a document carries (assets, imported sources).
#pragma once

#include <QByteArray>
#include <QString>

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

/// One node of a file tree: a regular file holding bytes, a directory of named children, or a
/// symbolic link holding its target text.
///
/// Nodes are values. Copies share their bytes and child maps until one of them changes, so
/// handing a large asset or a whole imported folder from one tree to another costs nothing.
/// Every node carries a preferred file name; a directory sets it to the entry name of each
/// child it is given.
class FileNode
{
public:
    enum class Kind { File, Directory, SymbolicLink };
    using Entries = std::map<QString, FileNode>;

    /// An empty directory.
    FileNode();

    [[nodiscard]] static FileNode file(QByteArray contents, QString preferredName = {});
    [[nodiscard]] static FileNode directory(Entries entries = {}, QString preferredName = {});
    [[nodiscard]] static FileNode symbolicLink(QString target, QString preferredName = {});

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool isFile() const { return m_kind == Kind::File; }
    [[nodiscard]] bool isDirectory() const { return m_kind == Kind::Directory; }
    [[nodiscard]] bool isSymbolicLink() const { return m_kind == Kind::SymbolicLink; }

    [[nodiscard]] const QString &preferredName() const { return m_preferredName; }
    void setPreferredName(const QString &name) { m_preferredName = name; }

    /// The bytes of a regular file; empty for other kinds.
    [[nodiscard]] const QByteArray &contents() const { return m_contents; }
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
    /// sockets, pipes and devices are left out. Throws FileError when something cannot be read.
    [[nodiscard]] static FileNode readFrom(const QString &path);

    /// Creates the tree at `path`, which must not exist yet. Every file goes through QSaveFile.
    /// Names that would leave their directory (empty, ".", "..", or holding "/" or NUL) are
    /// refused before anything is written. Throws FileError; a failure part-way leaves what was
    /// written so far for the caller to remove (AtomicPackageSave writes into a scratch folder).
    void writeTo(const QString &path) const;

    /// Throws the FileError writeTo would throw, naming `where`, when a name below this node
    /// cannot be put on disk; writes nothing.
    void checkWritableNames(const QString &where) const;

    /// True when `name` can be used as one entry of a directory on disk.
    [[nodiscard]] static bool isSafeEntryName(const QString &name);

    /// Same kind, same bytes or link target, same children recursively. Preferred names are
    /// not compared: they only matter when a node is put on disk without a parent.
    friend bool operator==(const FileNode &, const FileNode &);

private:
    [[nodiscard]] Entries &mutableEntries();

    Kind m_kind = Kind::Directory;
    QString m_preferredName;
    QByteArray m_contents;
    QString m_linkTarget;
    std::shared_ptr<Entries> m_entries;   // shared between copies until one of them changes
};

} // namespace tolvex
