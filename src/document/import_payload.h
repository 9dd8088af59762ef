// What every importer makes of a foreign script file: Fountain text, title page, a name for the
// new document and the source material the document keeps.
#pragma once

#include "core/title_page_info.h"
#include "document/file_node.h"
#include "document/script_counts.h"
#include "document/title_block_as_read.h"

#include <QByteArrayView>
#include <QString>

#include <map>
#include <optional>

namespace tolvex {

/// What the writer is told about an import once its document's window is up: an alert's
/// message and the text under it.
struct ImportNotice
{
    QString message;
    QString details;

    friend bool operator==(const ImportNotice &, const ImportNotice &) = default;
};

struct ImportPayload
{
    QString scriptBody;          ///< the Fountain text that becomes the document's text
    TitlePageInfo titlePage;
    QString suggestedName;       ///< "<source name> (Fountain Imported)" and the like
    /// Directory nodes kept in the package's imported resources: "highland" (the other files of
    /// a Highland bundle), "fdx" (the Final Draft source itself); empty for Fountain.
    std::map<QString, FileNode> importedResources;
    /// What `scriptBody` held when the importer checked it against the script limits, so that
    /// opening it need not parse it again to count.
    std::optional<ScriptCounts> bodyCounts;
    /// A choice the importer made that the writer should know of (which of two scripts a
    /// Highland bundle held was taken); nothing when there is none.
    std::optional<ImportNotice> notice;
    /// The title-page block as the source file held it, when Tolvex would write it otherwise.
    std::optional<TitleBlockAsRead> titleBlockAsRead;

    friend bool operator==(const ImportPayload &, const ImportPayload &) = default;
};

namespace ImportNaming {

/// The last component of the node's preferred name, or `fallback` when it has none (or one that
/// cannot be a file name).
[[nodiscard]] QString sourceFileName(const FileNode &node, const QString &fallback);
/// The same for a file's path or name.
[[nodiscard]] QString sourceFileName(const QString &path, const QString &fallback);

/// The file name without its last extension (the text from the last dot; a name without a dot,
/// or whose only dot starts it, stays whole), followed by `suffix`.
[[nodiscard]] QString suggestedName(const QString &fileName, const QString &suffix);

} // namespace ImportNaming

namespace ImportText {

/// Strict UTF-8 text: nullopt when any sequence is invalid or the bytes hold a NUL (binary data
/// that happens to be valid UTF-8 is no script). A leading byte-order mark is dropped.
[[nodiscard]] std::optional<QString> decodeUtf8(QByteArrayView bytes);

} // namespace ImportText

} // namespace tolvex
