// The recovery copy of an edited document: the whole package tree in one file, written after a
// pause in editing so that a crash or a kill loses at most the last few seconds of work.
#pragma once

#include "document/file_node.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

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
    /// The name the document's window showed.
    QString displayName;
    /// When the copy was taken (UTC, whole milliseconds).
    QDateTime savedAt;
    /// The document's package tree, as a save would have written it.
    FileNode package = FileNode::directory();

    /// The file's bytes: a magic line, a JSON header, every node of the tree in path order, and a
    /// CRC-32 of all that precedes it. Throws RecoveryCopyError when a node cannot be stored.
    [[nodiscard]] QByteArray encode() const;
    /// Reads bytes made by encode(). Throws RecoveryCopyError for anything else, never reading
    /// outside `bytes` and never building a tree with a name that could leave its folder.
    [[nodiscard]] static RecoveryCopy decode(QByteArrayView bytes);

    /// Writes the copy to `path` through QSaveFile, so a failed or interrupted write leaves the
    /// previous copy whole. Throws FileError.
    void writeTo(const QString &path) const;
    /// Reads and decodes the file at `path`. Throws FileError or RecoveryCopyError.
    [[nodiscard]] static RecoveryCopy readFrom(const QString &path);

    /// The largest copy that readFrom() accepts; a bigger file is damaged, not read into memory.
    static constexpr qint64 maximumFileSize = qint64(2) * 1024 * 1024 * 1024;
};

} // namespace tolvex
