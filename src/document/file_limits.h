// The sizes a file may have to be opened or imported, checked before the work starts, and the
// error that tells the writer which limit a file went past.
#pragma once

#include "document/file_node.h"
#include "document/import_error.h"

#include <QString>

namespace tolvex {

/// A file was refused for its size or shape before it was read or laid out; `message()` names
/// the file, what it measured and the limit.
class FileLimitError : public ImportError
{
public:
    using ImportError::ImportError;
};

namespace FileLimits {

/// The largest script file (Fountain, Final Draft, Highland) that is imported.
inline constexpr qint64 maximumScriptFileSize = qint64(64) * 1024 * 1024;

/// The largest document package that is opened: its script and every supporting material
/// together, all of which are held in memory while the document is open.
inline constexpr qint64 maximumDocumentSize = qint64(1) * 1024 * 1024 * 1024;

/// The most characters of script an import takes in: about 3,500 pages, many times any
/// screenplay. A script this long opens in a few seconds and a few hundred megabytes; the
/// window's time and memory grow with every page beyond.
inline constexpr qsizetype maximumScriptLength = 4000000;

/// The most characters of script a document package may hold: twice an import's, so that a
/// script grown in the editor past maximumScriptLength and saved opens again.
inline constexpr qsizetype maximumDocumentScriptLength = 8000000;

/// The longest line (paragraph) a script may hold: about fourteen pages of unbroken text. Every
/// page of a paragraph is laid out against what is left of it, so a line of megabytes would hold
/// the window for minutes.
inline constexpr qsizetype maximumLineLength = 50000;

/// The longest line a document package may hold. Much longer than an imported script's: a
/// paragraph the writer pasted past maximumLineLength was saved by Tolvex and must open again
/// (slowly, if need be). Only a line no writing session makes is refused.
inline constexpr qsizetype maximumDocumentLineLength = 1000000;

/// Throws FileLimitError when the file at `path` is larger than maximumScriptFileSize. A file
/// that cannot be looked at passes: the read that follows reports why.
void checkScriptFile(const QString &path);

/// checkScriptFile, then the file read into a node (FileNode::readFrom, whose FileError passes on).
[[nodiscard]] FileNode readScriptFile(const QString &path);

/// Throws FileLimitError when the files of the package at `path` (links not followed) add up
/// to more than maximumDocumentSize, or its script file has more bytes than
/// maximumDocumentScriptLength characters can take. Nothing is read.
void checkDocument(const QString &path);

/// Throws FileLimitError when `text` holds more than `limit` characters. `fileName` is the name
/// the message gives the file.
void checkScriptLength(const QString &text, const QString &fileName, qsizetype limit = maximumScriptLength);

/// Throws FileLimitError when `bytes` of UTF-8 script hold more than `limit` characters for
/// certain (more than three bytes each), so that the text need not be decoded to be refused.
void checkScriptBytes(qint64 bytes, const QString &fileName, qsizetype limit = maximumScriptLength);

/// Throws FileLimitError naming the line when a line of `text` is longer than `limit`.
/// `fileName` is the name the message gives the file.
void checkLineLengths(const QString &text, const QString &fileName, qsizetype limit = maximumLineLength);

} // namespace FileLimits

} // namespace tolvex
