// The recovery copy of an edited document: the whole package tree in one file, written after a
// pause in editing so that a crash or a kill loses at most the last few seconds of work.
#pragma once

#include "document/file_node.h"
#include "document/followed_folder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <stdexcept>

namespace tolvex {

/// A recovery copy that cannot be read back: wrong kind of file, cut short, altered, or holding a
/// tree that cannot be a package. Such a copy is set aside and never opened.
class RecoveryCopyError : public std::runtime_error
{
public:
    explicit RecoveryCopyError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    [[nodiscard]] const QString &message() const { return m_message; }

private:
    QString m_message;
};

struct RecoveryCopy
{
    /// The package the edits belong to; empty for a document that was never saved.
    QString originalPath;
    /// That package's folder, by which it is found again should another program rename or move
    /// it (before or after the copy was taken); nothing when not known.
    std::optional<FolderIdentity> originalFolder;
    /// The name the document's window showed.
    QString displayName;
    /// When the copy was taken (UTC, whole milliseconds).
    QDateTime savedAt;
    /// The document's package tree, as a save would have written it.
    FileNode package = FileNode::directory();

    /// The file's bytes: a magic line, a JSON header, every node of the tree in path order, and a
    /// CRC-32 of all that precedes it. A file left on disk is named (its path and what the file
    /// was when read), not read; but for one held aside by this session, which goes with it, whose
    /// bytes are stored. Throws RecoveryCopyError when a node cannot be stored, FileError when a
    /// held file can no longer be read.
    [[nodiscard]] QByteArray encode() const;
    /// Reads bytes made by encode(). Throws RecoveryCopyError for anything else, never reading
    /// outside `bytes` and never building a tree with a name that could leave its folder.
    [[nodiscard]] static RecoveryCopy decode(QByteArrayView bytes);

    /// When nothing stands at originalPath any longer and the package was renamed or moved on its
    /// disk (found by originalFolder), takes it where it now stands: the files the copy names in
    /// it are looked for there, and originalPath becomes its new place, unless it went to the
    /// desktop's trash, where a save puts it back. Call before reattachFilesOnDisk. Reads folders.
    void followOriginal();
    /// Whether followOriginal has a package to look for: nothing stands under originalPath any
    /// longer. Looks at that one name only.
    [[nodiscard]] bool originalMayHaveMoved() const;

    /// Looks up the files the copy names on disk instead of holding them (files the document had
    /// left on disk), before the copy is restored. One there and unchanged stays named, so the
    /// restored document holds none of its bytes. One changed since, inside `packagePath` (the
    /// package a save of the restored document replaces; empty when none), is named as it now
    /// stands, so that such a save carries it along instead of deleting it. Any other (gone,
    /// or changed elsewhere) is left out of the tree; the names of the supporting materials so
    /// left out are added to `droppedMaterials`, whose records must go too. Returns one sentence,
    /// fit to show, per file not found as it was.
    [[nodiscard]] QStringList reattachFilesOnDisk(const QString &packagePath, QStringList *droppedMaterials = nullptr);

    /// Writes the copy to `path` through QSaveFile, so a failed or interrupted write leaves the
    /// previous copy whole. Once `stop` (when given) is set, the write ends as soon as it can,
    /// leaving no file of its own behind, and gives false. Throws FileError.
    bool writeTo(const QString &path, const std::atomic<bool> *stop = nullptr) const;
    /// Reads and decodes the file at `path`. Throws FileError or RecoveryCopyError.
    [[nodiscard]] static RecoveryCopy readFrom(const QString &path);

    /// The largest copy that readFrom() accepts; a bigger file is damaged, not read into memory.
    static constexpr qint64 maximumFileSize = qint64(2) * 1024 * 1024 * 1024;
};

} // namespace tolvex
