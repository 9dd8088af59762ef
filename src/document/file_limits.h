// The sizes a file may have to be opened or imported, checked before the work starts, and the
// error that tells the writer which limit a file went past.
#pragma once

#include "document/file_node.h"
#include "document/import_error.h"
#include "document/zip_archive_reader.h"

#include <QString>

#include <optional>

namespace tolvex {

/// A file was refused for its size or shape before it was read or laid out; `message()` names
/// the file, what it measured and the limit.
class FileLimitError : public ImportError
{
public:
    using ImportError::ImportError;
};

namespace FileLimits {

/// The largest script a document package may hold, in bytes of UTF-8: the encoding of its
/// "text.md" (the title block and the script, as a Fountain export writes them) and of every
/// script file that is imported, so that the limits of both are told in the unit both are
/// measured in. A 300-page screenplay takes some 340 KB; a script near this limit opens slowly,
/// which is better than not at all. Checked before the package is read.
inline constexpr qint64 maximumDocumentScriptSize = qint64(8) * 1024 * 1024;

/// The largest plain script file (Fountain, text, Markdown) that is imported, and the most a
/// Final Draft or Highland script may take in UTF-8 once converted: what a document may hold, so
/// that a script Tolvex saved and exported imports again. A lower import limit made the export of
/// every script between the two a file Tolvex refused. Opening builds the editor's text and the
/// pages in step with the script's size, and the sidebar's rows in step with its scenes, notes and
/// speaking characters, which are held to their own limits (maximumScriptCounts).
inline constexpr qint64 maximumScriptFileSize = maximumDocumentScriptSize;

/// The largest Final Draft file that is imported. Its markup makes it several times larger than
/// the script it holds, which must stay within maximumScriptFileSize once converted.
inline constexpr qint64 maximumImportFileSize = 8 * maximumScriptFileSize;

/// The largest Highland file that is imported. Beside its script (held to the script limits) a
/// bundle carries pictures and other files, which the document keeps: the archive is held to
/// what the archive reader unpacks in all, since a larger one could not be read whole anyway.
inline constexpr qint64 maximumHighlandFileSize = ZipArchiveReader::maxTotalDecodedSize;

/// The most the files beside a Highland script may take, unpacked, to be kept in the document as
/// they stand in the bundle. Nothing reads them (an export writes a bundle of its own); past this
/// the bundle's own bytes are kept instead, undecoded, so that a bundle carrying a picture of
/// hundreds of megabytes is never unpacked into memory.
inline constexpr qint64 maximumUnpackedBundleSize = qint64(32) * 1024 * 1024;

/// The largest document package that is opened: its script and every supporting material
/// together. Materials past maximumHeldCarriedFileSize wait on disk while it is open.
inline constexpr qint64 maximumDocumentSize = qint64(1) * 1024 * 1024 * 1024;

/// The most files and folders a document package may hold, the package itself included: every
/// one is looked at before opening and listed while the document is open. Thousands of
/// supporting materials stay far below it.
inline constexpr qint64 maximumDocumentEntries = 100000;

/// The largest side file of a document package ("comments.json", "schedule.json" and the rest)
/// that is decoded. Each is read whole and decoded into lists the window shows; a few thousand
/// notes, shots or cues take well under a megabyte. A larger one is set aside, not decoded.
inline constexpr qint64 maximumSideFileSize = qint64(32) * 1024 * 1024;

/// The largest manifest ("info.json") that is decoded: it holds a few identifiers and dates, some
/// hundred bytes. A larger one is set aside like a side file past its limit.
inline constexpr qint64 maximumManifestSize = qint64(1) * 1024 * 1024;

/// The largest file a document only carries that is held in memory while the document is open:
/// the kept bytes of a side file that did not read (".corrupt"), a file of another tool. Nothing
/// reads them; a larger one stays on disk and each save copies it from there.
inline constexpr qint64 maximumHeldCarriedFileSize = qint64(1) * 1024 * 1024;

/// Whether the file at `pathInPackage` ("Document.textbundle/info.json") of `size` bytes stays
/// on disk when the package is opened (FileNode::LeaveOnDisk): a side file or manifest past its
/// limit, which is set aside undecoded, and a carried file, a supporting material or a file of the
/// imported source past maximumHeldCarriedFileSize (a material is read when it is shown, played or
/// exported). The script is always read.
[[nodiscard]] bool staysOnDisk(const QString &pathInPackage, qint64 size);

/// The largest draft history ("history.json") that is opened: it holds a compressed copy of the
/// script for every kept draft, room for hundreds of drafts of the longest script.
inline constexpr qint64 maximumHistoryFileSize = qint64(256) * 1024 * 1024;

/// The most review notes a document may hold: each is a row of the comments list and a mark on
/// its scene. Many readers' copies of a long script stay far below it.
inline constexpr qsizetype maximumReviewNotes = 100000;

/// The largest supporting material that is added, one file: the document holds every one in
/// memory while it is open.
inline constexpr qint64 maximumMaterialFileSize = qint64(256) * 1024 * 1024;

/// The size limit of the side file `name` ("history.json", "comments.json", "info.json", …).
[[nodiscard]] qint64 sideFileLimit(const QString &name);

/// Why the side file `name` of `size` bytes is not decoded when the document `documentName` is
/// opened ("“comments.json” in “Notes.qndl” is 40 MB. …"); nothing when it is within its limit.
[[nodiscard]] std::optional<QString> sideFileExcess(const QString &name, qint64 size, const QString &documentName);

/// Throws FileLimitError naming the side file and the document when `notes` review notes are
/// more than maximumReviewNotes. `documentName` is the name the message gives the document.
void checkReviewNoteCount(qsizetype notes, const QString &documentName);

/// The longest line (paragraph) a document package, or a script file of any kind that is
/// imported, may hold. Every page of a paragraph is laid out against what is left of it, so a
/// paragraph of many pages opens slowly; but one the writer pasted was saved by Tolvex and must
/// open again, and its export (Fountain, Final Draft or Highland) import again. Only a line no
/// writing session makes is refused.
inline constexpr qsizetype maximumDocumentLineLength = 1000000;

/// A size as the messages give it ("512 kB", "3.1 GB").
[[nodiscard]] QString sizeText(qint64 bytes);
/// The size of something measured against `limit`: as sizeText, or in bytes where that would
/// read the same as the limit.
[[nodiscard]] QString sizeText(qint64 bytes, qint64 limit);

/// Throws FileLimitError when the file at `path` is larger than what is imported of its kind:
/// maximumScriptFileSize for plain text (Fountain, text, Markdown), maximumHighlandFileSize for
/// Highland, maximumImportFileSize for the others. A file that cannot be looked at passes: the
/// read that follows reports why.
void checkScriptFile(const QString &path);

/// checkScriptFile, then the file read into a node (FileNode::readFrom, whose FileError passes on).
[[nodiscard]] FileNode readScriptFile(const QString &path);

/// Throws FileLimitError when the files of the package at `path` (links not followed) add up
/// to more than maximumDocumentSize, it holds more than maximumDocumentEntries files and
/// folders, or its script is larger than maximumDocumentScriptSize. Nothing is read. A side file
/// past its own limit does not refuse the document: the read sets it aside.
void checkDocument(const QString &path);

/// Throws the FileLimitError checkDocument gives for a script of `bytes` past
/// maximumDocumentScriptSize.
void checkDocumentScriptSize(qint64 bytes, const QString &documentName);
/// The same for a script of `bytes` as a save writes it (its title page as Tolvex writes one),
/// saying so.
void checkSavedScriptSize(qint64 bytes, const QString &documentName);

/// As above, for a package made in memory: what it would measure once written.
void checkDocument(const FileNode &package, const QString &documentName);

/// The bytes of the files of `package`, a package made in memory, as checkDocument counts them.
[[nodiscard]] qint64 packageBytes(const FileNode &package);

/// The package part of checkDocument for a package measured elsewhere: `bytes` in all its files,
/// `entries` files and folders, the package included.
void checkPackageSize(qint64 bytes, qint64 entries, const QString &documentName);

/// Throws FileLimitError when a script converted from `fileName` takes more than
/// maximumScriptFileSize in UTF-8.
void checkConvertedScript(const QString &text, const QString &fileName);

/// The most lines (paragraphs, blank ones included) an imported script may hold. The editor lays
/// out every paragraph, and the cost of that grows faster than their number: half a million
/// one-letter paragraphs, well within the size limit, held the window for minutes. A 300-page
/// screenplay has some 13,000 lines.
inline constexpr qsizetype maximumScriptLines = 100000;

/// The most lines a document package's script may hold: what is imported. Each line is a
/// paragraph the editor lays out, so a package of more lines held the window as long as an
/// import past the limit would (twice the import limit took minutes and gigabytes to open).
inline constexpr qsizetype maximumDocumentLines = maximumScriptLines;

/// How `text` measures against the line limits of checkLineLengths. A line break that ends the
/// text opens no line: the text is as many lines as it holds line ends then.
struct LineMeasure
{
    qsizetype lines = 1;
    qsizetype longLine = 0;     ///< the number of the first line longer than the limit, 0 when none is
    qsizetype longLength = 0;   ///< its length
};
[[nodiscard]] LineMeasure measureLines(QStringView text, qsizetype limit);

/// Throws FileLimitError naming the count when `lines` are more than `lineLimit`.
void checkLineCount(qsizetype lines, const QString &fileName, qsizetype lineLimit);

/// Throws FileLimitError naming the line `measure` found longer than `limit`, when it found one:
/// what an edit or a save refused for that line says, with no advice to open anything again.
void checkLongLine(const LineMeasure &measure, const QString &fileName, qsizetype limit);

/// Throws FileLimitError naming the line when a line of `text` is longer than `limit`, or naming
/// the count when `text` has more than `lineLimit` lines. Lines end at every break the parser
/// reads: LF, CR, CR LF (one break), U+000B, U+000C, U+0085, U+2028 and U+2029. `fileName` is the
/// name the message gives the file; the message about a long line says how to open it.
void checkLineLengths(const QString &text, const QString &fileName, qsizetype limit = maximumDocumentLineLength,
                      qsizetype lineLimit = maximumScriptLines);

} // namespace FileLimits

} // namespace tolvex
