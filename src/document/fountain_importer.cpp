#include "document/fountain_importer.h"

#include "core/fountain_parser.h"
#include "document/file_limits.h"
#include "document/legacy_transition_cleaner.h"
#include "document/package_format.h"
#include "document/script_counts.h"

namespace tolvex {

QString FountainImporter::ImportError::description(Kind kind)
{
    switch (kind) {
    case Kind::notARegularFile:
        return QStringLiteral("The Fountain file is not a regular file.");
    case Kind::invalidEncoding:
        return QStringLiteral("Could not decode file as UTF-8 text.");
    case Kind::unsupportedFormat:
        break;
    }
    return QStringLiteral("Unsupported file format.");
}

QString FountainImporter::ImportError::description(Kind kind, const QString &fileName)
{
    // Of several files chosen at once, the writer must be told which one to convert.
    if (kind == Kind::invalidEncoding)
        return QStringLiteral("Could not decode \u201c%1\u201d as UTF-8 text. Tolvex imports script files saved as "
                              "UTF-8.")
            .arg(fileName);
    return description(kind);
}

ImportPayload FountainImporter::importFile(const FileNode &node)
{
    if (!node.isFile())
        throw ImportError(ImportError::Kind::notARegularFile);
    const QString fileName = ImportNaming::sourceFileName(node, QStringLiteral("Untitled.fountain"));
    // The cause is the size, not the format: the message says so and names the limit.
    if (node.contents().size() > maxFileSize)
        throw FileLimitError(QStringLiteral("\u201c%1\u201d is %2, too large to be a screenplay. Tolvex imports "
                                            "script files of up to %3.")
                                 .arg(fileName, FileLimits::sizeText(node.contents().size(), maxFileSize),
                                      FileLimits::sizeText(maxFileSize)));
    const std::optional<QString> text = ImportText::decodeUtf8(node.contents());
    if (!text)
        throw ImportError(ImportError::Kind::invalidEncoding, fileName);
    // A paragraph as long as a document may hold: the Fountain export of any document Tolvex
    // saved imports again.
    FileLimits::checkLineLengths(*text, fileName);

    const QString cleaned = LegacyTransitionCleaner::clean(*text);
    TitlePageSplit split = FountainParser::normalizedTitlePage(cleaned);
    const ScriptCounts counts = FileLimits::checkScriptBodyCounts(split.body, fileName);
    // The title page is written as the file holds it: a script within the limit on disk is
    // within it in the document too.
    std::optional<TitleBlockAsRead> asRead = package::titleBlockAsRead(cleaned, split.body, split.titlePage);
    return ImportPayload{std::move(split.body), std::move(split.titlePage),
                         ImportNaming::suggestedName(fileName, QStringLiteral(" (Fountain Imported)")), {}, counts,
                         std::nullopt, std::move(asRead)};
}

} // namespace tolvex
