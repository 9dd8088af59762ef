/*
 * Adds, removes, restores and edits a document's materials, each held as a record in
 * `attachments.items` whose filename is the key to its bytes in `assetFiles`. Adding, removing and
 * restoring touch both containers so that record and file stay paired, while the small setters
 * change the record alone. Edits find their record by id, and an id that is not there leaves the
 * document unchanged. The lookups return pointers into the document, so use them before either
 * container changes.
 */
#include "app/materials/material_edits.h"

#include "app/materials/material_kind.h"

#include <algorithm>

namespace tolvex::MaterialEdits {

namespace {

Attachment *findMutable(TolvexDocument &value, const QUuid &id)
{
    for (Attachment &record : value.attachments.items) {
        if (record.id == id)
            return &record;
    }
    return nullptr;
}

} // namespace

Attachment addMaterial(TolvexDocument &value, const QString &preferredName, const QByteArray &bytes,
                       Attachment::Kind kind, Attachment::Category category, const QString &title,
                       const std::optional<QString> &rendition)
{
    // The unique name is settled first because it serves as map key, file name and record filename
    // alike.
    const QString name = value.uniqueAssetFilename(preferredName);
    value.assetFiles[name] = FileNode::file(bytes, name);
    Attachment record;
    record.id = QUuid::createUuid();
    record.filename = name;
    record.kind = kind;
    record.category = category;
    record.title = title;
    record.isCoverArt = false;
    record.addedAt = QDateTime::currentDateTimeUtc();
    record.renditionMarkdown = rendition;
    value.attachments.items.push_back(record);
    // The caller gets a copy: changing it does not alter the document, but its id works with the
    // setters.
    return record;
}

Attachment addNewNote(TolvexDocument &value)
{
    // The last argument is an empty string, not `std::nullopt`, so the note starts with a
    // rendition that is present but blank.
    return addMaterial(value, QStringLiteral("Untitled Note.md"), {}, Attachment::Kind::other,
                       Attachment::Category::document, QStringLiteral("Untitled Note"), QString());
}

std::optional<RemovedMaterial> remove(TolvexDocument &value, const QUuid &id)
{
    const Attachment *record = find(value, id);
    if (!record)
        return std::nullopt;
    const FileNode *file = assetFile(value, record->filename);
    // Record and file are copied before anything is erased, since both pointers refer to entries
    // about to go.
    RemovedMaterial removed{*record, file ? std::optional<FileNode>(*file) : std::nullopt};
    if (const auto filename = value.attachments.remove(id))
        value.assetFiles.erase(*filename);
    return removed;
}

void restore(TolvexDocument &value, const RemovedMaterial &removed)
{
    Attachment record = removed.attachment;
    if (removed.file) {
        // The old name may have been taken since the removal, so a fresh one is asked for, and
        // record, node and map key all take it. A record removed without a file keeps its
        // filename.
        record.filename = value.uniqueAssetFilename(record.filename);
        FileNode file = *removed.file;
        file.setPreferredName(record.filename);
        value.assetFiles[record.filename] = std::move(file);
    }
    // The record returns at the end of the list, not at its former position.
    value.attachments.items.push_back(record);
}

void setCoverArt(TolvexDocument &value, const QUuid &id, bool on)
{
    if (on) {
        value.attachments.setCoverArt(id);
        return;
    }
    if (Attachment *record = findMutable(value, id))
        record->isCoverArt = false;
}

void setCategory(TolvexDocument &value, const QUuid &id, Attachment::Category category)
{
    if (Attachment *record = findMutable(value, id))
        record->category = category;
}

void setTitle(TolvexDocument &value, const QUuid &id, const QString &title)
{
    if (Attachment *record = findMutable(value, id))
        record->title = title;
}

void setCaption(TolvexDocument &value, const QUuid &id, const QString &caption)
{
    if (Attachment *record = findMutable(value, id))
        record->caption = caption;
}

void setRendition(TolvexDocument &value, const QUuid &id, const QString &markdown)
{
    if (Attachment *record = findMutable(value, id))
        record->renditionMarkdown = markdown;
}

void syncNoteSource(TolvexDocument &value, const QUuid &id, const QString &text)
{
    const Attachment *record = find(value, id);
    // Only the file's bytes are replaced here; the record's `renditionMarkdown` is changed
    // separately through `setRendition`.
    if (!record || !isEditableMaterialFile(record->filename))
        return;
    value.assetFiles[record->filename] = FileNode::file(text.toUtf8(), record->filename);
}

const Attachment *find(const TolvexDocument &value, const QUuid &id)
{
    for (const Attachment &record : value.attachments.items) {
        if (record.id == id)
            return &record;
    }
    return nullptr;
}

const FileNode *assetFile(const TolvexDocument &value, const QString &filename)
{
    const auto file = value.assetFiles.find(filename);
    // A folder under that name counts as no file.
    if (file == value.assetFiles.end() || !file->second.isFile())
        return nullptr;
    return &file->second;
}

std::optional<QByteArray> assetData(const TolvexDocument &value, const QString &filename)
{
    const FileNode *file = assetFile(value, filename);
    if (!file)
        return std::nullopt;
    try {
        // An empty file yields an empty array, which callers can tell apart from `std::nullopt`
        // for one that is missing or unreadable.
        return file->readContents();
    } catch (const FileError &) {
        return std::nullopt;   // changed or removed on disk since the document was opened
    }
}

qint64 totalAssetBytes(const TolvexDocument &value)
{
    qint64 total = 0;
    // Sums every entry in the map, whether or not a record names it.
    for (const auto &[name, node] : value.assetFiles)
        total += node.size();
    return total;
}

std::vector<Attachment::Category> presentCategories(const Attachments &attachments)
{
    std::vector<Attachment::Category> present;
    // Walking the fixed order rather than the records gives each category at most once: two
    // document records yield one `document` entry.
    for (const Attachment::Category category : materialCategoryOrder()) {
        const bool used = std::any_of(attachments.items.begin(), attachments.items.end(),
                                      [category](const Attachment &record) { return record.category == category; });
        if (used)
            present.push_back(category);
    }
    return present;
}

} // namespace tolvex::MaterialEdits
