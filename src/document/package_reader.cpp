// Rebuilds a payload from a package tree: tolerant of every damaged side file, whose bytes are
// kept for the next save, and of every file it does not know, which is kept as it is.
#include "document/text_bundle_package.h"

#include "core/fountain_parser.h"
#include "core/json_coding.h"
#include "core/title_page_writer.h"
#include "document/file_limits.h"
#include "document/package_format.h"
#include "production/breakdown_engine.h"

#include <QSet>

#include <functional>

namespace tolvex {

namespace {

using namespace package;

/// Keeps the bytes of a file that is past its limit for the next save, as those of a file that
/// did not decode, and says why it was not read: whatever a document holds, its script opens.
/// The node is kept as it came: one left on disk is never decoded.
void setAside(TextBundlePackage::Payload &payload, const QString &name, const FileNode &file, const QString &why)
{
    payload.corruptResources[name] = file;
    payload.setAside.append(why);
}

class ResourceReader
{
public:
    ResourceReader(const FileNode &folder, TextBundlePackage::Payload &payload, const QString &documentName)
        : m_folder(folder), m_payload(payload), m_documentName(documentName)
    {
    }

    /// Runs `decode` over the bytes of the file `name` when it is a regular file. A file that
    /// does not decode keeps its bytes for the next save; so does one past its limit, which is
    /// not decoded and is named in the payload's `setAside`. A folder or link of that name is
    /// kept as it stands.
    void read(const QString &name, const std::function<void(const QByteArray &)> &decode)
    {
        const FileNode *node = m_folder.entry(name);
        if (!node)
            return;
        if (!node->isFile()) {
            preserve(name, *node);
            return;
        }
        if (const auto excess = FileLimits::sideFileExcess(name, node->size(), m_documentName)) {
            setAside(m_payload, name, *node, *excess);
            return;
        }
        try {
            decode(node->readContents());
        } catch (const DecodingError &) {
            m_payload.corruptResources[name] = *node;
        } catch (const FileLimitError &error) {
            setAside(m_payload, name, *node, error.message());
        }
    }

    void preserve(const QString &name, const FileNode &node)
    {
        m_preserved.setEntry(name, node);
    }

    [[nodiscard]] const FileNode &preserved() const { return m_preserved; }

private:
    const FileNode &m_folder;
    TextBundlePackage::Payload &m_payload;
    const QString &m_documentName;
    FileNode m_preserved = FileNode::directory();
};

/// Adds the bytes of an earlier failure, read back from "<name>.corrupt". When the file of that
/// name failed again in this read, the fresh bytes keep the name and the earlier ones move to
/// the first free numbered name ("schedule.json.2"), so neither is ever dropped.
void keepEarlierFailure(KeptBytes &kept, const QString &name, const FileNode &file)
{
    const auto existing = kept.find(name);
    if (existing == kept.end()) {
        kept.emplace(name, file);
        return;
    }
    if (existing->second == file)
        return;
    for (int n = 2;; ++n) {
        const QString numbered = name + u'.' + QString::number(n);
        const auto slot = kept.find(numbered);
        if (slot == kept.end()) {
            kept.emplace(numbered, file);
            return;
        }
        if (slot->second == file)
            return;
    }
}

void readImported(const FileNode *node, TextBundlePackage::Payload &payload, ResourceReader &resources)
{
    if (!node)
        return;
    if (!node->isDirectory()) {
        resources.preserve(importedFolderName, *node);
        return;
    }
    FileNode strays = FileNode::directory();
    for (const auto &[name, child] : node->entries()) {
        if (child.isDirectory())
            payload.importedResources.emplace(name, child);
        else
            strays.setEntry(name, child);
    }
    if (!strays.entries().empty())
        resources.preserve(importedFolderName, strays);
}

/// Reads "resources"; returns the title page when "titlepage.json" decoded, and the overrides
/// that older packages keyed by scene index.
struct ResourceOutcome
{
    std::optional<TitlePageInfo> storedTitlePage;
    std::map<qint64, BreakdownOverrideData> overridesByIndex;
};

ResourceOutcome readResources(const FileNode &folder, TextBundlePackage::Payload &payload, FileNode &preserved,
                              const QString &documentName)
{
    ResourceOutcome outcome;
    ResourceReader reader(folder, payload, documentName);
    reader.read(castFile, [&](const QByteArray &b) { payload.castProfiles = castProfilesFromJson(json::parse(b)); });
    reader.read(attachmentsFile, [&](const QByteArray &b) { payload.attachments = Attachments::fromJson(json::parse(b)); });
    reader.read(commentsFile, [&](const QByteArray &b) {
        // Counted before a note is decoded: each one becomes a row and a mark in the window.
        const QJsonValue comments = json::parse(b);
        FileLimits::checkReviewNoteCount(comments[QLatin1String("items")].toArray().size(), documentName);
        payload.comments = ReviewComments::fromJson(comments);
    });
    reader.read(breakdownFile, [&](const QByteArray &b) {
        BreakdownReading breakdown = decodeBreakdown(b);
        payload.departmentNotes = breakdown.departmentNotes;
        payload.breakdownOverrides = breakdown.overrides;
        payload.markedLinks = std::move(breakdown.markedLinks);
        outcome.overridesByIndex = std::move(breakdown.overridesByIndex);
    });
    reader.read(scheduleFile, [&](const QByteArray &b) { payload.schedule = Schedule::fromJson(json::parse(b)); });
    reader.read(shotsFile, [&](const QByteArray &b) { payload.shotList = ShotList::fromJson(json::parse(b)); });
    reader.read(consolidationFile,
                [&](const QByteArray &b) { payload.consolidation = ConsolidationData::fromJson(json::parse(b)); });
    reader.read(settingsFile,
                [&](const QByteArray &b) { payload.documentSettings = DocumentSettings::fromJson(json::parse(b)); });
    reader.read(backgroundFile, [&](const QByteArray &b) { payload.background = BackgroundData::fromJson(json::parse(b)); });
    reader.read(musicCuesFile, [&](const QByteArray &b) { payload.musicCues = MusicCueData::fromJson(json::parse(b)); });
    reader.read(productionFlagsFile,
                [&](const QByteArray &b) { payload.productionFlags = ProductionFlagData::fromJson(json::parse(b)); });
    reader.read(coverageFile, [&](const QByteArray &b) { payload.storedCoverage = StoredCoverage::fromJson(json::parse(b)); });
    reader.read(deepCoverageFile,
                [&](const QByteArray &b) { payload.storedDeepCoverage = StoredDeepCoverage::fromJson(json::parse(b)); });
    reader.read(askTolvexFile,
                [&](const QByteArray &b) { payload.storedAskTolvex = StoredAskTolvex::fromJson(json::parse(b)); });
    reader.read(savedReportsFile,
                [&](const QByteArray &b) { payload.savedReports = savedReportsFromJson(json::parse(b)); });
    // A brief that is not UTF-8 reads as empty, and its bytes are kept like those of any other
    // unreadable file instead of vanishing at the next save.
    reader.read(projectBriefFile, [&](const QByteArray &b) {
        const auto brief = decodeUtf8(b);
        if (!brief)
            throw DecodingError(QStringLiteral("projectbrief.md isn't UTF-8 text."));
        payload.projectBrief = *brief;
    });
    reader.read(historyFile, [&](const QByteArray &b) { payload.draftHistory = DraftHistory::fromJson(json::parse(b)); });
    reader.read(sourceLinkFile, [&](const QByteArray &b) { payload.sourceLink = SourceLink::fromJson(json::parse(b)); });
    reader.read(exportPrefsFile, [&](const QByteArray &b) { payload.sidesHighlightColorHex = decodeExportPrefs(b); });
    readImported(folder.entry(importedFolderName), payload, reader);
    reader.read(titlePageFile, [&](const QByteArray &b) { outcome.storedTitlePage = TitlePageInfo::fromJson(json::parse(b)); });

    // The kept bytes of earlier failures, in name order so that numbered copies keep theirs.
    for (const auto &[name, node] : folder.entries()) {
        if (name.endsWith(corruptSuffix) && name.size() > corruptSuffix.size() && node.isFile()) {
            keepEarlierFailure(payload.corruptResources, name.chopped(corruptSuffix.size()), node);
            continue;
        }
        if (!sideFileNames().contains(name) && name != importedFolderName)
            reader.preserve(name, node);
    }
    if (!reader.preserved().entries().empty())
        preserved.setEntry(resourcesFolderName, reader.preserved());
    return outcome;
}

/// Stores overrides that older packages keyed by scene index under the key of that scene in
/// the body; indexes outside the script are dropped.
void rekeyLegacyOverrides(const std::map<qint64, BreakdownOverrideData> &byIndex,
                          TextBundlePackage::Payload &payload)
{
    if (byIndex.empty())
        return;
    const QList<SceneKey> keys = SceneKey::keysForScenes(BreakdownEngine::build(FountainParser::parseBody(payload.text)));
    for (const auto &[index, data] : byIndex) {
        if (index >= 0 && index < keys.size())
            payload.breakdownOverrides.insert(keys[qsizetype(index)], data);
    }
}

} // namespace

TextBundlePackage::Payload TextBundlePackage::read(const FileNode &root)
{
    if (!root.isDirectory() || root.entries().empty())
        throw DocumentError::corruptFile();
    const FileNode *bundle = root.entry(bundleName);
    if (!bundle || !bundle->isDirectory())
        throw DocumentError::corruptFile();

    Payload payload = Payload::empty();
    FileNode preserved = FileNode::directory();
    FileNode bundlePreserved = FileNode::directory();

    QString text;
    if (const FileNode *textNode = bundle->entry(textFileName)) {
        if (textNode->isFile()) {
            // Opening undecodable bytes as an empty or mangled script would let the next save
            // write over the writer's work; refuse instead, and say why.
            const auto decoded = decodeUtf8(textNode->readContents());
            if (!decoded)
                throw DocumentError(DocumentError::Kind::unreadableScript,
                                    QStringLiteral("The script of this document isn't valid UTF-8 text."),
                                    QStringLiteral("Tolvex opens it only when it can keep every character. "
                                                   "Convert \u201ctext.md\u201d inside the document to UTF-8 "
                                                   "and open it again."));
            text = *decoded;
        } else {
            bundlePreserved.setEntry(textFileName, *textNode);
        }
    }

    if (const FileNode *info = bundle->entry(infoFileName)) {
        const auto excess = info->isFile()
            ? FileLimits::sideFileExcess(infoFileName, info->size(), root.preferredName())
            : std::nullopt;
        if (excess) {
            // Not parsed: a manifest of hundreds of megabytes held the window for over a minute.
            setAside(payload, infoFileName, *info, *excess);
        } else if (info->isFile()) {
            const QByteArray bytes = info->readContents();
            const ManifestReading manifest = readManifest(bytes);
            if (manifest.identity) {
                payload.documentId = manifest.identity->documentId;
                payload.createdAt = manifest.identity->createdAt;
            }
            // A manifest of ours that cannot be read held the document's identity: keep it.
            if (manifest.unreadable)
                payload.corruptResources[infoFileName] = *info;
        } else {
            bundlePreserved.setEntry(infoFileName, *info);
        }
    }

    ResourceOutcome resources;
    if (const FileNode *folder = bundle->entry(resourcesFolderName)) {
        if (folder->isDirectory())
            resources = readResources(*folder, payload, bundlePreserved, root.preferredName());
        else
            bundlePreserved.setEntry(resourcesFolderName, *folder);
    }

    if (const FileNode *assets = bundle->entry(assetsFolderName)) {
        if (assets->isDirectory())
            payload.assetFiles = assets->entries();
        else
            bundlePreserved.setEntry(assetsFolderName, *assets);
    }

    static const QSet<QString> bundleEntries{textFileName, infoFileName, resourcesFolderName, assetsFolderName};
    for (const auto &[name, node] : bundle->entries()) {
        if (!bundleEntries.contains(name))
            bundlePreserved.setEntry(name, node);
    }
    for (const auto &[name, node] : root.entries()) {
        if (name != bundleName)
            preserved.setEntry(name, node);
    }
    if (!bundlePreserved.entries().empty())
        preserved.setEntry(bundleName, bundlePreserved);
    payload.preservedEntries = preserved;

    if (resources.storedTitlePage) {
        payload.titlePage = *resources.storedTitlePage;
        // The block this version wrote is taken off exactly, so the body comes back as it was
        // saved; a text edited elsewhere loses whatever block stands at its start.
        const auto body = bodyOfComposedScript(text, payload.titlePage);
        if (body) {
            payload.text = *body;
        } else {
            // A block of the stored page written as it stood (indented with tabs) is taken off as
            // it was read, and written so again.
            TitlePageSplit split = FountainParser::normalizedTitlePage(text);
            if (split.titlePage == payload.titlePage) {
                payload.titleBlockAsRead = titleBlockAsRead(text, split.body, payload.titlePage);
                payload.text = std::move(split.body);
            } else {
                payload.text = TitlePageSerializer::replaceTitlePage(text, TitlePageInfo());
            }
        }
    } else {
        TitlePageSplit split = FountainParser::normalizedTitlePage(text);
        payload.titlePage = split.titlePage;
        payload.titleBlockAsRead = titleBlockAsRead(text, split.body, payload.titlePage);
        payload.text = std::move(split.body);
    }

    rekeyLegacyOverrides(resources.overridesByIndex, payload);
    return payload;
}

} // namespace tolvex
