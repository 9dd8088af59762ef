#include "document/highland_importer.h"

#include "core/decoding_error.h"
#include "core/fountain_parser.h"
#include "core/json_coding.h"
#include "core/line_break.h"
#include "core/text.h"
#include "document/file_limits.h"
#include "document/legacy_transition_cleaner.h"
#include "document/script_counts.h"

#include <QFileInfo>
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
std::optional<QString> entryFor(const QStringList &names, const QString &candidate)
{
    if (std::binary_search(names.cbegin(), names.cend(), candidate))
        return candidate;
    const QString suffix = u'/' + candidate;
    std::optional<QString> best;
    qsizetype bestDepth = 0;
    for (const QString &name : names) {
        if (!name.endsWith(suffix))
            continue;
        const qsizetype depth = name.count(u'/');
        if (!best || depth < bestDepth) {
            best = name;
            bestDepth = depth;
        }
    }
    return best;
}

bool isScriptName(const QString &name)
{
    return name == fountainCandidate() || name == markdownCandidate() || name.endsWith(u'/' + fountainCandidate())
           || name.endsWith(u'/' + markdownCandidate());
}

/// The manifest ("info.json" at the root, else the first in name order in a folder), unpacked
/// alone, as a table for preferredScreenplayName; empty when there is none or it is larger than
/// a manifest is.
ZipEntryTable manifestOf(ZipArchive &archive, const QStringList &names)
{
    std::optional<QString> name;
    if (std::binary_search(names.cbegin(), names.cend(), QStringLiteral("info.json"))) {
        name = QStringLiteral("info.json");
    } else {
        const auto found = std::find_if(names.cbegin(), names.cend(),
                                        [](const QString &n) { return n.endsWith(QStringLiteral("/info.json")); });
        if (found != names.cend())
            name = *found;
    }
    if (!name || archive.declaredSize(*name).value_or(FileLimits::maximumManifestSize + 1) > FileLimits::maximumManifestSize)
        return {};
    const std::optional<QByteArray> bytes = archive.read(*name);
    return bytes ? ZipEntryTable{{*name, *bytes}} : ZipEntryTable{};
}

/// Tells the writer which script was taken when the bundle holds others ("B/text.md" and
/// "B/text.fountain", or copies in deeper folders): the choice is never made silently.
std::optional<ImportNotice> choiceNotice(const QStringList &names, const QString &taken, const QString &fileName)
{
    QStringList others;
    for (const QString &name : names) {
        if (name != taken && isScriptName(name))
            others << u'\u201c' + name + u'\u201d';
    }
    if (others.isEmpty())
        return std::nullopt;
    constexpr qsizetype named = 3;
    QString left = others.mid(0, named).join(QStringLiteral(", "));
    if (others.size() > named)
        left += QStringLiteral(" and %1 more").arg(others.size() - named);
    return ImportNotice{QStringLiteral("\u201c%1\u201d holds more than one screenplay.").arg(fileName),
                        QStringLiteral("Tolvex imported \u201c%1\u201d, not %2.").arg(taken, left)};
}

/// The files of the script's folder but the script, under their names inside it: unpacked while
/// they take no more than maximumUnpackedBundleSize, else the archive itself, kept whole under
/// `fileName` without a byte of it decoded.
FileNode keptFiles(ZipArchive &archive, const QStringList &names, const QString &prefix, const QString &script,
                   const QString &fileName)
{
    QStringList kept;
    qint64 unpacked = 0;
    for (const QString &name : names) {
        if (!name.startsWith(prefix))
            continue;
        const QString rest = name.mid(prefix.size());
        if (rest.isEmpty() || rest == script)
            continue;
        // An entry whose sizes cannot be honest is never unpacked, so it costs nothing.
        if (const std::optional<qint64> size = archive.declaredSize(name)) {
            kept << name;
            unpacked += *size;
        }
    }
    if (unpacked > FileLimits::maximumUnpackedBundleSize) {
        FileNode folder = FileNode::directory();
        folder.setEntry(fileName, FileNode::file(archive.bytes(), fileName));
        return folder;
    }
    ZipEntryTable resources;
    for (const QString &name : std::as_const(kept)) {
        if (std::optional<QByteArray> bytes = archive.read(name))
            resources.insert(name.mid(prefix.size()), *bytes);
    }
    return HighlandImporter::directoryWrapper(resources);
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
    ZipArchive archive(node.contents());
    return makePayload(archive, ImportNaming::sourceFileName(node, QStringLiteral("Untitled.highland")));
}

ImportPayload HighlandImporter::importFile(const QString &path, const QString &fileName, Resources resources)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw HighlandImportError(HighlandImportError::Kind::notARegularFile);
    ZipArchive archive = ZipArchive::openFile(path);
    const QString name = ImportNaming::sourceFileName(fileName.isEmpty() ? info.fileName() : fileName,
                                                      QStringLiteral("Untitled.highland"));
    return makePayload(archive, name, resources);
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

ImportPayload HighlandImporter::makePayload(ZipArchive &archive, const QString &fileName, Resources resources)
{
    const QStringList names = archive.names();
    QStringList candidates = {fountainCandidate(), markdownCandidate()};
    if (preferredScreenplayName(manifestOf(archive, names)) == markdownCandidate())
        std::swap(candidates[0], candidates[1]);

    QString candidate;
    std::optional<QString> entry;
    for (const QString &name : std::as_const(candidates)) {
        entry = entryFor(names, name);
        if (entry) {
            candidate = name;
            break;
        }
    }
    if (!entry)
        throw HighlandImportError(HighlandImportError::Kind::noScreenplayFound);

    // A compressed archive can hold a script far larger than itself: the script inside is held
    // to the same limit as a script file, by the size the archive gives it, before a byte of it
    // is unpacked. The first script found decides: one that cannot be read or is blank is not
    // replaced by the other.
    const std::optional<qint64> scriptSize = archive.declaredSize(*entry);
    if (!scriptSize)
        throw HighlandImportError(HighlandImportError::Kind::damagedScreenplay);
    if (*scriptSize > FileLimits::maximumScriptFileSize)
        throw FileLimitError(QStringLiteral("The screenplay inside \u201c%1\u201d is %2. Tolvex imports scripts of up "
                                            "to %3.")
                                 .arg(fileName, FileLimits::sizeText(*scriptSize, FileLimits::maximumScriptFileSize),
                                      FileLimits::sizeText(FileLimits::maximumScriptFileSize)));
    const std::optional<QByteArray> bytes = archive.read(*entry);
    if (!bytes)
        throw HighlandImportError(HighlandImportError::Kind::damagedScreenplay);
    const std::optional<QString> script = ImportText::decodeUtf8(*bytes);
    if (!script || isBlankText(*script))
        throw HighlandImportError(HighlandImportError::Kind::noScreenplayFound);
    FileLimits::checkLineLengths(*script, fileName);

    FileNode folder = resources == Resources::keep
                          ? keptFiles(archive, names, entry->chopped(candidate.size()), candidate, fileName)
                          : FileNode::directory();
    folder.setPreferredName(QStringLiteral("highland"));

    TitlePageSplit split = FountainParser::normalizedTitlePage(LegacyTransitionCleaner::clean(*script));
    const ScriptCounts counts = FileLimits::checkScriptBodyCounts(split.body, fileName);
    return ImportPayload{std::move(split.body),
                         std::move(split.titlePage),
                         ImportNaming::suggestedName(fileName, QStringLiteral(" (Highland Imported)")),
                         {{QStringLiteral("highland"), std::move(folder)}},
                         counts,
                         choiceNotice(names, *entry, fileName),
                         std::nullopt};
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
