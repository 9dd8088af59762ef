// Plain-text screenplay files (Fountain, and text or Markdown files holding Fountain) to an
// import payload.
#pragma once

#include "document/file_limits.h"
#include "document/import_error.h"
#include "document/import_payload.h"

namespace tolvex::FountainImporter {

/// Why a Fountain file could not be imported; `message()` is the text shown to the user.
class ImportError : public ::tolvex::ImportError
{
public:
    enum class Kind { notARegularFile, invalidEncoding, unsupportedFormat };

    explicit ImportError(Kind kind) : ::tolvex::ImportError(description(kind)), m_kind(kind) {}
    /// The error about the file `fileName`, which the message names where it can.
    ImportError(Kind kind, const QString &fileName) : ::tolvex::ImportError(description(kind, fileName)), m_kind(kind) {}

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] static QString description(Kind kind);
    [[nodiscard]] static QString description(Kind kind, const QString &fileName);

    friend bool operator==(const ImportError &a, const ImportError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

/// Files above this size are refused with a FileLimitError rather than decoded and parsed in full:
/// the most a document's script may take, so that the Fountain export of any document imports.
inline constexpr qint64 maxFileSize = FileLimits::maximumScriptFileSize;

/// The file's text, cleaned of legacy transition markup (every line break becomes "\n"), split
/// into title page and body; the name "<file> (Fountain Imported)"; no imported resources.
/// A leading byte-order mark is dropped. Throws ImportError: `notARegularFile` for a directory or
/// link, `invalidEncoding` for text that is not strict UTF-8 or holds a NUL character,
/// and FileLimitError (naming the limit) for a file above `maxFileSize` or a line longer than
/// FileLimits::maximumDocumentLineLength (what a document holds, so that what Tolvex exports
/// imports again).
[[nodiscard]] ImportPayload importFile(const FileNode &node);

} // namespace tolvex::FountainImporter
