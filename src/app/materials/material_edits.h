// The edits the supporting materials panel makes to a document value: adding a file or a note,
// removing and restoring a material, cover art, category and writing a note back into its file.
// Each works on a copy of the value that the panel then sets as one undo step.
#pragma once

#include "core/attachments.h"
#include "document/tolvex_document.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace tolvex::MaterialEdits {

/// Stores `bytes` under a name not yet taken (`preferredName`, else with "-2", "-3"… before its
/// extension) and appends a record naming it. Returns the new record.
Attachment addMaterial(TolvexDocument &value, const QString &preferredName, const QByteArray &bytes,
                       Attachment::Kind kind, Attachment::Category category, const QString &title,
                       const std::optional<QString> &rendition);

/// A new empty note "Untitled Note.md" with an empty text, so its text section shows at once.
Attachment addNewNote(TolvexDocument &value);

/// A removed record exactly as it was, with its file when it had one (in memory or still on
/// disk, so that taking a large material away and back never reads it).
struct RemovedMaterial
{
    Attachment attachment;
    std::optional<FileNode> file;
};

/// Removes the record with `id` and its file; nothing when no record has it.
std::optional<RemovedMaterial> remove(TolvexDocument &value, const QUuid &id);

/// Appends the removed record at the end of the list and puts its bytes back. When another file
/// has taken its name in the meantime the bytes go under a fresh name, which the record then
/// names, so neither file is overwritten.
void restore(TolvexDocument &value, const RemovedMaterial &removed);

/// On: the image becomes the one cover art. Off: only this record's flag is cleared.
void setCoverArt(TolvexDocument &value, const QUuid &id, bool on);
void setCategory(TolvexDocument &value, const QUuid &id, Attachment::Category category);
void setTitle(TolvexDocument &value, const QUuid &id, const QString &title);
void setCaption(TolvexDocument &value, const QUuid &id, const QString &caption);
void setRendition(TolvexDocument &value, const QUuid &id, const QString &markdown);
/// Writes `text` as UTF-8 into the record's file when it is an editable note (".txt", ".text",
/// ".md", ".markdown"); any other file is left as it is.
void syncNoteSource(TolvexDocument &value, const QUuid &id, const QString &text);

/// The record with `id`, or nullptr.
[[nodiscard]] const Attachment *find(const TolvexDocument &value, const QUuid &id);
/// The bytes of the record's file; nothing when the document has no regular file of that name.
[[nodiscard]] std::optional<QByteArray> assetData(const TolvexDocument &value, const QString &filename);
/// The file of the material `filename`, in memory or left on disk; nullptr when it has none.
[[nodiscard]] const FileNode *assetFile(const TolvexDocument &value, const QString &filename);

/// The bytes of every asset file, whether or not a record names it.
[[nodiscard]] qint64 totalAssetBytes(const TolvexDocument &value);
/// The categories some record has, in the grid's order.
[[nodiscard]] std::vector<Attachment::Category> presentCategories(const Attachments &attachments);

/// Above this many bytes in all asset files the count line warns (100 MiB).
inline constexpr qint64 assetWarningBytes = qint64(100) * 1024 * 1024;

} // namespace tolvex::MaterialEdits
