// Builds the package tree of a payload: the script, the manifest, the assets and the side files.
#include "document/text_bundle_package.h"

#include "core/json_coding.h"
#include "document/package_format.h"

#include <QJsonArray>

namespace tolvex {

namespace {

/// A name beside `name` that `folder` does not use yet: "<name>.corrupt", then
/// "<name>.2.corrupt" and so on.
QString freeNameBeside(const FileNode &folder, const QString &name)
{
    QString candidate = name + package::corruptSuffix;
    for (int n = 2; folder.entry(candidate); ++n)
        candidate = name + u'.' + QString::number(n) + package::corruptSuffix;
    return candidate;
}

/// Puts every entry of `preserved` into `written`, descending into folders both have. Where the
/// writer made a file of the same name (a folder stood where a side file belongs), the kept
/// entry moves beside it instead of being lost.
void overlay(FileNode &written, const FileNode &preserved)
{
    for (const auto &[name, node] : preserved.entries()) {
        const FileNode *existing = written.entry(name);
        if (!existing) {
            written.setEntry(name, node);
            continue;
        }
        if (existing->isDirectory() && node.isDirectory()) {
            FileNode merged = *existing;
            overlay(merged, node);
            written.setEntry(name, merged);
            continue;
        }
        written.setEntry(freeNameBeside(written, name), node);
    }
}

FileNode folderOf(const FileNodes &nodes)
{
    FileNode folder = FileNode::directory();
    for (const auto &[name, node] : nodes)
        folder.setEntry(name, node);
    return folder;
}

} // namespace

FileNode TextBundlePackage::write(const Payload &payload, const QString &applicationVersion,
                                  const QDateTime &lastModified)
{
    using namespace package;

    // The body goes to disk exactly as the document holds it: lines that look like title-page
    // entries or leading blank lines are the writer's script, and the stored title page tells
    // the reader where the written block ends.
    const QString script = composeScript(payload.titlePage, payload.text);
    if (!isLosslessUtf8(script))
        throw DocumentError::writeUnknown();
    const FileNode textFile = FileNode::file(script.toUtf8());

    const QByteArray manifest = encodeManifest({payload.documentId, payload.createdAt}, lastModified,
                                               applicationVersion);

    FileNode resources = FileNode::directory();
    const auto put = [&resources](const QString &name, const QByteArray &bytes) {
        resources.setEntry(name, FileNode::file(bytes));
    };
    put(titlePageFile, json::encode(payload.titlePage.toJson()));
    put(castFile, json::encode(castProfilesToJson(payload.castProfiles)));
    put(breakdownFile, encodeBreakdown(payload.breakdownOverrides, payload.departmentNotes));
    put(scheduleFile, json::encode(payload.schedule.toJson()));
    put(shotsFile, json::encode(payload.shotList.toJson()));
    put(consolidationFile, json::encode(payload.consolidation.toJson()));
    put(settingsFile, json::encode(payload.documentSettings.toJson()));
    put(backgroundFile, json::encode(payload.background.toJson()));
    put(exportPrefsFile, encodeExportPrefs(payload.sidesHighlightColorHex));
    if (payload.sourceLink)
        put(sourceLinkFile, json::encode(payload.sourceLink->toJson()));
    if (payload.storedCoverage)
        put(coverageFile, json::encode(payload.storedCoverage->toJson()));
    if (payload.storedDeepCoverage)
        put(deepCoverageFile, json::encode(payload.storedDeepCoverage->toJson()));
    if (payload.storedAskTolvex)
        put(askTolvexFile, json::encode(payload.storedAskTolvex->toJson()));
    if (!payload.savedReports.empty())
        put(savedReportsFile, json::encode(savedReportsToJson(payload.savedReports)));
    if (!payload.projectBrief.isEmpty())
        put(projectBriefFile, payload.projectBrief.toUtf8());
    if (!payload.draftHistory.entries.empty())
        put(historyFile, json::encode(payload.draftHistory.toJson()));
    if (!payload.musicCues.cues.isEmpty())
        put(musicCuesFile, json::encode(payload.musicCues.toJson()));
    if (!payload.productionFlags.flags.isEmpty())
        put(productionFlagsFile, json::encode(payload.productionFlags.toJson()));
    if (!payload.attachments.items.empty())
        put(attachmentsFile, json::encode(payload.attachments.toJson()));
    if (!payload.comments.items.isEmpty())
        put(commentsFile, json::encode(payload.comments.toJson()));
    if (!payload.importedResources.empty())
        resources.setEntry(importedFolderName, folderOf(payload.importedResources));
    for (const auto &[name, bytes] : payload.corruptResources)
        put(name + corruptSuffix, bytes);

    FileNode bundle = FileNode::directory();
    bundle.setEntry(textFileName, textFile);
    bundle.setEntry(infoFileName, FileNode::file(manifest));
    bundle.setEntry(assetsFolderName, folderOf(payload.assetFiles));
    bundle.setEntry(resourcesFolderName, resources);

    FileNode root = FileNode::directory();
    root.setEntry(bundleName, bundle);
    overlay(root, payload.preservedEntries);
    return root;
}

} // namespace tolvex
