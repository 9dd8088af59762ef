// The Markdown rendition kept beside a supporting material: plain-text files as they are, and
// RTF, Word, OpenDocument and HTML documents reduced to paragraphs with bold and italic. Only the
// bytes given are read; a damaged or hostile document gives a message, never a crash.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex::MaterialTextRendition {

/// "txt", "text", "md", "markdown": files whose text is the rendition and can be edited back.
[[nodiscard]] bool isEditableExtension(const QString &extension);
/// The twelve extensions a rendition is made for (the editable ones and the rich documents).
[[nodiscard]] bool hasRendition(const QString &extension);

/// A stretch of text with one emphasis.
struct Run
{
    QString text;
    bool bold = false;
    bool italic = false;
};
using Paragraph = std::vector<Run>;

/// Paragraphs joined by a blank line, each run wrapped in "**" when bold and then "*" when
/// italic (read alike by Markdown and by the script's inline markup, where "_" underlines);
/// white space at a run's edges stays outside the markers. Three or more line feeds shrink to
/// two and the whole is trimmed.
[[nodiscard]] QString markdownFromParagraphs(const std::vector<Paragraph> &paragraphs);

/// Upper bound of the bytes one document may unpack to (a ZIP bomb is refused, not inflated).
inline constexpr qint64 maxUnpackedBytes = qint64(64) * 1024 * 1024;

struct Result
{
    std::optional<QString> markdown;   ///< none when there is no rendition
    QString error;                     ///< why a document that should have one has none
};

/// The rendition of `bytes` read as a file with `extension` (any case). Extensions without a
/// rendition give neither text nor error.
[[nodiscard]] Result render(const QByteArray &bytes, const QString &extension, qint64 budget = maxUnpackedBytes);

/// The readers, for tests: each throws nothing and reports failures in `error`.
[[nodiscard]] Result fromRtf(const QByteArray &bytes);
[[nodiscard]] Result fromDocx(const QByteArray &bytes, qint64 budget = maxUnpackedBytes);
[[nodiscard]] Result fromOdt(const QByteArray &bytes, qint64 budget = maxUnpackedBytes);
[[nodiscard]] Result fromHtml(const QByteArray &bytes);

} // namespace tolvex::MaterialTextRendition
