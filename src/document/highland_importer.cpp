#include "document/highland_importer.h"

#include "core/decoding_error.h"
#include "core/fountain_parser.h"
#include "core/json_coding.h"
#include "core/line_break.h"
#include "core/text.h"
#include "document/file_limits.h"
#include "document/legacy_transition_cleaner.h"
#include "document/script_counts.h"

#include <QJsonObject>

#include <algorithm>

namespace tolvex {

namespace {

const QString &fountainCandidate()
{
    static const QString name = QStringLiteral("text.fountain");
    return name;
}

const QString &markdownCandidate()
{
    static const QString name = QStringLiteral("text.md");
    return name;
}

constexpr qsizetype maxFolderDepth = 64;

bool isBlankText(const QString &text)
{
    for (const QChar c : text) {
        if (c != u'\t' && c.category() != QChar::Separator_Space && !isLineBreak(c))
            return false;
    }
    return true;
}

/// The entry holding `candidate`: the root one, else the shallowest one in a folder (the first in
/// name order among equally deep ones). Bundles put the script one folder down; a copy further
/// down is more likely an archived older version than the script itself.
std::optional<QString> entryFor(const ZipEntryTable &entries, const QString &candidate)
{
    if (entries.contains(candidate))
        return candidate;
    const QString suffix = u'/' + candidate;
    std::optional<QString> best;
    qsizetype bestDepth = 0;
    for (auto it = entries.keyBegin(); it != entries.keyEnd(); ++it) {
        if (!it->endsWith(suffix))
            continue;
        const qsizetype depth = it->count(u'/');
        if (!best || depth < bestDepth) {
            best = *it;
            bestDepth = depth;
        }
    }
    return best;
}

} // namespace

QString HighlandImporter::HighlandImportError::description(Kind kind)
{
    if (kind == Kind::notARegularFile)
        return QStringLiteral("The Highland file is not a regular ZIP archive.");
    if (kind == Kind::damagedScreenplay)
        return QStringLiteral("The screenplay inside the Highland file is damaged: it could not be unpacked, or its "
                              "bytes do not match the checksum stored with them.");
    return QStringLiteral("No screenplay (`text.fountain` or `text.md`) found inside the Highland file.");
}

ImportPayload HighlandImporter::importFile(const FileNode &node)
{
    if (!node.isFile())
        throw HighlandImportError(HighlandImportError::Kind::notARegularFile);
    QStringList damaged;
    const ZipEntryTable entries = ZipArchiveReader::readEntries(node.contents(), ZipArchiveReader::maxTotalDecodedSize,
                                                                &damaged);
    try {
        return makePayload(entries, ImportNaming::sourceFileName(node, QStringLiteral("Untitled.highland")));
    } catch (const HighlandImportError &error) {
        // "No screenplay" would send the writer looking for a file that is there but broken.
        const auto isScript = [](const QString &name) {
            return name == fountainCandidate() || name == markdownCandidate()
                   || name.endsWith(u'/' + fountainCandidate()) || name.endsWith(u'/' + markdownCandidate());
        };
        if (error.kind() == HighlandImportError::Kind::noScreenplayFound
            && std::any_of(damaged.cbegin(), damaged.cend(), isScript))
            throw HighlandImportError(HighlandImportError::Kind::damagedScreenplay);
        throw;
    }
}

std::optional<QString> HighlandImporter::preferredScreenplayName(const ZipEntryTable &entries)
{
    auto manifest = entries.constFind(QStringLiteral("info.json"));
    if (manifest == entries.cend()) {
        for (manifest = entries.cbegin(); manifest != entries.cend(); ++manifest) {
            if (manifest.key().endsWith(QStringLiteral("/info.json")))
                break;
        }
    }
    if (manifest == entries.cend())
        return std::nullopt;

    QJsonObject object;
    try {
        object = json::parseObject(manifest.value());
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    const QJsonValue type = object.value(QStringLiteral("type"));
    if (!type.isString())
        return std::nullopt;
    const QString flavour = text::lowercased(type.toString());
    if (flavour.contains(QStringLiteral("fountain")))
        return fountainCandidate();
    if (flavour.contains(QStringLiteral("markdown")))
        return markdownCandidate();
    return std::nullopt;
}

ImportPayload HighlandImporter::makePayload(const ZipEntryTable &entries, const QString &fileName)
{
    QStringList candidates = {fountainCandidate(), markdownCandidate()};
    if (preferredScreenplayName(entries) == markdownCandidate())
        std::swap(candidates[0], candidates[1]);

    QString candidate;
    std::optional<QString> entry;
    for (const QString &name : std::as_const(candidates)) {
        entry = entryFor(entries, name);
        if (entry) {
            candidate = name;
            break;
        }
    }
    if (!entry)
        throw HighlandImportError(HighlandImportError::Kind::noScreenplayFound);

    // A compressed archive can hold a script far larger than itself: the script inside is held
    // to the same limit as a script file.
    const qint64 scriptSize = entries.value(*entry).size();
    if (scriptSize > FileLimits::maximumScriptFileSize)
        throw FileLimitError(QStringLiteral("The screenplay inside \u201c%1\u201d is %2. Tolvex imports scripts of up "
                                            "to %3.")
                                 .arg(fileName, FileLimits::sizeText(scriptSize, FileLimits::maximumScriptFileSize),
                                      FileLimits::sizeText(FileLimits::maximumScriptFileSize)));
    // The first script found decides: a blank or undecodable one is not replaced by the other.
    const std::optional<QString> script = ImportText::decodeUtf8(entries.value(*entry));
    if (!script || isBlankText(*script))
        throw HighlandImportError(HighlandImportError::Kind::noScreenplayFound);
    FileLimits::checkLineLengths(*script, fileName);

    const QString prefix = entry->chopped(candidate.size());
    ZipEntryTable resources;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const QString rest = it.key().mid(prefix.size());
        if (rest.isEmpty() || rest == candidate)
            continue;
        resources.insert(rest, it.value());
    }
    FileNode folder = directoryWrapper(resources);
    folder.setPreferredName(QStringLiteral("highland"));

    TitlePageSplit split = FountainParser::normalizedTitlePage(LegacyTransitionCleaner::clean(*script));
    const ScriptCounts counts = FileLimits::checkScriptBodyCounts(split.body, fileName);
    return ImportPayload{std::move(split.body), std::move(split.titlePage),
                         ImportNaming::suggestedName(fileName, QStringLiteral(" (Highland Imported)")),
                         {{QStringLiteral("highland"), std::move(folder)}}, counts};
}

FileNode HighlandImporter::directoryWrapper(const ZipEntryTable &files)
{
    std::map<QString, QByteArray> plainFiles;
    std::map<QString, ZipEntryTable> folders;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QStringList components = it.key().split(u'/', Qt::SkipEmptyParts);
        // A name of 64 KiB could nest thousands of folders; no bundle nests that deep, and a
        // tree like that could not be written into a package on disk anyway.
        if (components.isEmpty() || components.size() > maxFolderDepth)
            continue;
        bool safe = true;
        for (const QString &component : components)
            safe = safe && FileNode::isSafeEntryName(component);
        if (!safe)
            continue;
        if (components.size() == 1)
            plainFiles[components.first()] = it.value();
        else
            folders[components.first()].insert(components.mid(1).join(u'/'), it.value());
    }

    FileNode directory = FileNode::directory();
    for (const auto &[name, contents] : plainFiles)
        directory.setEntry(name, FileNode::file(contents, name));
    for (const auto &[name, subtree] : folders)
        directory.setEntry(name, directoryWrapper(subtree));
    return directory;
}

} // namespace tolvex
