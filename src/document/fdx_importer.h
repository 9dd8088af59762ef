// Final Draft (FDX) files to Fountain text: title page, paragraph types, styles, dual dialogue
// and script notes.
#pragma once

#include "document/file_limits.h"
#include "document/import_error.h"
#include "document/import_payload.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tolvex::FDXImporter {

/// The file is not a Final Draft document this importer will read.
class FDXError : public ImportError
{
public:
    enum class Kind { invalidStructure };

    explicit FDXError(Kind kind = Kind::invalidStructure)
        : ImportError(QStringLiteral("Invalid Final Draft file structure.")), m_kind(kind) {}

    [[nodiscard]] Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

/// The bytes are not well-formed XML; the message is the XML reader's, with the byte offset.
class XmlError : public ImportError
{
public:
    using ImportError::ImportError;
};

/// Files above this size are refused as invalid rather than parsed into memory.
inline constexpr qint64 maxFileSize = FileLimits::maximumImportFileSize;
/// Element nesting deeper than this is refused; real files nest fewer than ten levels.
inline constexpr int maxElementDepth = 64;

/// The converted script split into title page and body, the name "<file> (FDX Imported)", and
/// under "fdx" a folder holding the source file's bytes unchanged. Throws FileError when the node
/// is not a regular file, else the errors of fountainText.
[[nodiscard]] ImportPayload importFile(const FileNode &node);

/// The Fountain text of an FDX file, lines joined with "\n". Throws FDXError when the file holds
/// a DOCTYPE or ENTITY declaration anywhere (no DTD is ever read, let alone expanded), has no root
/// element, is too large or too deeply nested; throws XmlError when it is not well-formed XML.
[[nodiscard]] QString fountainText(QByteArrayView fdx);

/// True when "<!DOCTYPE" or "<!ENTITY" occurs anywhere, in any letter case, in the bytes read as
/// ASCII-compatible text or, with a UTF-16 byte-order mark, as UTF-16.
[[nodiscard]] bool hasDoctypeOrEntity(QByteArrayView bytes);

/// Wraps the text between its leading and trailing spaces and tabs in Fountain emphasis for the
/// "+"-separated style names Bold, Italic and Underline (any case); blank text and other styles
/// are returned unchanged.
[[nodiscard]] QString applyStyle(const QString &text, const std::optional<QString> &style);

/// "Key: value", or for a multi-line value "Key:" and each line indented by four spaces.
[[nodiscard]] QString titlePageLine(const QString &key, const QString &value);

} // namespace tolvex::FDXImporter
