// Builds the package tree of a payload: the script, the manifest, the assets and the side files.
#include "document/text_bundle_package.h"

#include "core/json_coding.h"
#include "document/package_format.h"
#include "document/side_files_written.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <atomic>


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

/// Whether `value` holds a whole number the readers refuse (2^53 and beyond, where a double no
/// longer holds every whole number). `path` then gets where it stands below `value` ("[3].cost"),
/// put together on the way back from it: a side file of a hundred thousand records is walked
/// without a string made for each.
bool holdsUnreadableWholeNumber(const QJsonValue &value, QString &path)
{
    constexpr qint64 limit = qint64(1) << 53;
    if (value.isDouble()) {
        const QVariant number = value.toVariant();
        if (number.typeId() != QMetaType::LongLong)
            return false;
        const qint64 whole = number.toLongLong();
        return whole >= limit || whole <= -limit;
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (holdsUnreadableWholeNumber(array[i], path)) {
                const bool key = !path.isEmpty() && !path.startsWith(u'[');
                path.prepend(u'[' + QString::number(i) + u']' + (key ? QStringLiteral(".") : QString()));
                return true;
            }
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (holdsUnreadableWholeNumber(*it, path)) {
                const bool key = !path.isEmpty() && !path.startsWith(u'[');
                path.prepend(it.key() + (key ? QStringLiteral(".") : QString()));
                return true;
            }
        }
    }
    return false;
}

/// Refuses a side file its own reader could not read back, which would lose every record in it
/// at the next open: the save fails instead, and the package on disk stays as it was.
void checkReadableBack(const QString &name, const QByteArray &json)
{
    const QJsonDocument written = QJsonDocument::fromJson(json);
    const QJsonValue root = written.isArray() ? QJsonValue(written.array()) : QJsonValue(written.object());
    if (QString path; holdsUnreadableWholeNumber(root, path)) {
        throw DocumentError(DocumentError::Kind::writeUnknown,
                            QStringLiteral("The document couldn\u2019t be saved: the number at \u201c%1\u201d in "
                                           "\u201c%2\u201d is too large to be read back.")
                                .arg(path, name),
                            QStringLiteral("Enter a smaller number and save again."));
    }
}

thread_local quint64 writesHere = 0;
std::atomic<quint64> writesInAll = 0;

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
    ++writesHere;
    ++writesInAll;

    // The body goes to disk exactly as the document holds it: lines that look like title-page
    // entries or leading blank lines are the writer's script, and the stored title page tells
    // the reader where the written block ends.
    const QString script = composeScript(payload.titlePage, payload.text, payload.titleBlockAsRead);
    if (!isLosslessUtf8(script))
        throw DocumentError::writeUnknown();
    const FileNode textFile = FileNode::file(script.toUtf8());

    const QByteArray manifest = encodeManifest({payload.documentId, payload.createdAt}, lastModified,
                                               applicationVersion);

    FileNode resources = FileNode::directory();
    // Which side files are written is one rule, which a save also asks, before the package is
    // made, to keep another program's file of such a name from being written over.
    const QStringList written = sideFilesWritten(payload);
    const auto put = [&resources, &written](const QString &name, const auto &encode) {
        if (!written.contains(name))
            return;
        const QByteArray bytes = encode();
        if (name.endsWith(QLatin1String(".json")))
            checkReadableBack(name, bytes);
        resources.setEntry(name, FileNode::file(bytes));
    };
    put(titlePageFile, [&] { return json::encode(payload.titlePage.toJson()); });
    put(castFile, [&] { return json::encode(castProfilesToJson(payload.castProfiles)); });
    put(breakdownFile,
        [&] { return encodeBreakdown(payload.breakdownOverrides, payload.departmentNotes, payload.markedLinks); });
    put(scheduleFile, [&] { return json::encode(payload.schedule.toJson()); });
    put(shotsFile, [&] { return json::encode(payload.shotList.toJson()); });
    put(consolidationFile, [&] { return json::encode(payload.consolidation.toJson()); });
    put(settingsFile, [&] { return json::encode(payload.documentSettings.toJson()); });
    put(backgroundFile, [&] { return json::encode(payload.background.toJson()); });
    put(exportPrefsFile, [&] { return encodeExportPrefs(payload.sidesHighlightColorHex); });
    put(sourceLinkFile, [&] { return json::encode(payload.sourceLink->toJson()); });
    put(coverageFile, [&] { return json::encode(payload.storedCoverage->toJson()); });
    put(deepCoverageFile, [&] { return json::encode(payload.storedDeepCoverage->toJson()); });
    put(askTolvexFile, [&] { return json::encode(payload.storedAskTolvex->toJson()); });
    put(savedReportsFile, [&] { return json::encode(savedReportsToJson(payload.savedReports)); });
    put(projectBriefFile, [&] { return payload.projectBrief.toUtf8(); });
    put(historyFile, [&] { return json::encode(payload.draftHistory.toJson()); });
    put(musicCuesFile, [&] { return json::encode(payload.musicCues.toJson()); });
    put(productionFlagsFile, [&] { return json::encode(payload.productionFlags.toJson()); });
    put(attachmentsFile, [&] { return json::encode(payload.attachments.toJson()); });
    put(commentsFile, [&] { return json::encode(payload.comments.toJson()); });
    if (written.contains(importedFolderName))
        resources.setEntry(importedFolderName, folderOf(payload.importedResources));
    for (const auto &[name, kept] : payload.corruptResources)
        resources.setEntry(name + corruptSuffix, kept);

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

quint64 TextBundlePackage::writesOnThisThread()
{
    return writesHere;
}

quint64 TextBundlePackage::writes()
{
    return writesInAll;
}

} // namespace tolvex
