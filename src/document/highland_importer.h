// Highland files (a ZIP archive holding a Fountain text bundle) to an import payload: the script,
// its title page, and every other file of the bundle kept as an imported resource.
#pragma once

#include "document/import_error.h"
#include "document/import_payload.h"
#include "document/zip_archive_reader.h"

#include <optional>

namespace tolvex::HighlandImporter {

/// Why a Highland file could not be imported; `message()` is the text shown to the user.
class HighlandImportError : public ImportError
{
public:
    enum class Kind { notARegularFile, noScreenplayFound, damagedScreenplay };

    explicit HighlandImportError(Kind kind) : ImportError(description(kind)), m_kind(kind) {}

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] static QString description(Kind kind);

    friend bool operator==(const HighlandImportError &a, const HighlandImportError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

/// The archive's entries (ZipArchiveReader::readEntries: unsafe names, links, entries that fail
/// their checksum and entries beyond the decoded-size bound are left out), then makePayload with
/// the node's name or "Untitled.highland". Throws HighlandImportError: `notARegularFile` for a
/// directory or link, `damagedScreenplay` when no script could be read and a script entry could
/// not be unpacked (corrupt, failing its checksum, or past the decoded-size bound),
/// `noScreenplayFound` when the archive holds no readable, non-blank script.
[[nodiscard]] ImportPayload importFile(const FileNode &node);

/// "text.fountain" or "text.md" as the bundle manifest's "type" names a Fountain or a Markdown
/// flavour; nullopt without a readable manifest. The manifest is the root "info.json", else the
/// first entry (in name order) ending in "/info.json".
[[nodiscard]] std::optional<QString> preferredScreenplayName(const ZipEntryTable &entries);

/// Finds the script ("text.fountain", then "text.md", the manifest's preference first; at the
/// root or in a folder, the shallowest first), decodes it as strict UTF-8 (a byte-order mark is
/// dropped), cleans legacy markup, splits off the title page, and keeps every other entry of the
/// script's folder under "highland". Throws HighlandImportError `noScreenplayFound`.
[[nodiscard]] ImportPayload makePayload(const ZipEntryTable &entries, const QString &fileName);

/// A directory tree of relative paths: empty components are dropped, a folder replaces a file of
/// the same name, and a path with a component that cannot be a file name on disk (".", "..", or
/// one holding NUL) is left out, so the tree never reaches outside its folder; so is a path of
/// more than 64 components.
[[nodiscard]] FileNode directoryWrapper(const ZipEntryTable &files);

} // namespace tolvex::HighlandImporter
