// Highland files (a ZIP archive holding a Fountain text bundle) to an import payload: the script,
// its title page, and the other files of its folder kept as an imported resource, of which only
// the script is unpacked when the bundle is large.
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

/// What becomes of the files beside the script.
enum class Resources {
    keep,    ///< kept in the payload's "highland" folder
    leave,   ///< not read: the folder is empty (for a caller that only compares scripts)
};

/// makePayload over the archive in the node's bytes, named after the node or
/// "Untitled.highland". Throws HighlandImportError `notARegularFile` for a directory or link, and
/// what makePayload throws.
[[nodiscard]] ImportPayload importFile(const FileNode &node);

/// makePayload over the Highland file at `path`, of which only the directory and the entries the
/// payload needs are read (the whole file only when it has no usable directory, or when its
/// bytes are kept). `fileName` names it (the path's own name when empty). Throws FileError when
/// the file cannot be read, HighlandImportError `notARegularFile` for a folder or a device, and
/// what makePayload throws.
[[nodiscard]] ImportPayload importFile(const QString &path, const QString &fileName = {},
                                       Resources resources = Resources::keep);

/// "text.fountain" or "text.md" as the bundle manifest's "type" names a Fountain or a Markdown
/// flavour; nullopt without a readable manifest. The manifest is the root "info.json", else the
/// first entry (in name order) ending in "/info.json".
[[nodiscard]] std::optional<QString> preferredScreenplayName(const ZipEntryTable &entries);

/// Finds the script ("text.fountain", then "text.md", the manifest's preference first; at the
/// root or in a folder, the shallowest first), unpacks only it, decodes it as strict UTF-8 (a
/// byte-order mark is dropped), cleans legacy markup and splits off the title page. The other
/// files of the script's folder are kept under "highland" as they stand while they take no more
/// than FileLimits::maximumUnpackedBundleSize unpacked; past that the archive's own bytes are kept
/// there whole, under `fileName`. When the bundle holds more than one script the payload's notice
/// names the one taken. Throws HighlandImportError: `noScreenplayFound` when there is no
/// readable, non-blank script, `damagedScreenplay` when the script cannot be unpacked (corrupt,
/// failing its checksum, dishonest sizes); FileLimitError when it is larger than a script may be.
[[nodiscard]] ImportPayload makePayload(ZipArchive &archive, const QString &fileName,
                                        Resources resources = Resources::keep);

/// A directory tree of relative paths: empty components are dropped, a folder replaces a file of
/// the same name, and a path with a component that cannot be a file name on disk (".", "..", or
/// one holding NUL) is left out, so the tree never reaches outside its folder; so is a path of
/// more than 64 components.
[[nodiscard]] FileNode directoryWrapper(const ZipEntryTable &files);

} // namespace tolvex::HighlandImporter
