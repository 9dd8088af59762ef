// Each file left on disk is looked at once before a save; only one that is gone changes the
// document's value.
#include "document/files_on_disk.h"

#include "document/disk_file.h"
#include "document/file_limits.h"
#include "document/package_format.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace tolvex::FilesOnDisk {

namespace {

/// What the writer is told of a file left on disk that another program changed since `lastLook`:
/// its sizes then and now, told apart however close; or, at the same size, that its contents
/// changed and when.
QString changedNote(const DiskFile &disk, qint64 wasSize, qint64 size, LastLook lastLook)
{
    const QString path = disk.path();
    // The sizes "then" are those of the last look: after a save, what it found, not what the
    // open did.
    const QString since = lastLook == LastLook::save ? QStringLiteral("after the document was last saved")
                                                     : QStringLiteral("after the document was opened");
    if (size != wasSize) {
        return QStringLiteral("\u201c%1\u201d was changed by another program %2 (%3 then, %4 now); it is saved as it "
                              "now stands.")
            .arg(path, since, FileLimits::sizeText(wasSize, size), FileLimits::sizeText(size, wasSize));
    }
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(disk.identity().modifiedNanoseconds / 1000000);
    return QStringLiteral("\u201c%1\u201d was changed by another program %2: its contents are new at the same size "
                          "(%3), last modified %4; it is saved as it now stands.")
        .arg(path, since, FileLimits::sizeText(size), QLocale::system().toString(modified, QLocale::ShortFormat));
}

/// What a look at one file found, asked of every file before any is taken in or out.
struct Asked
{
    std::shared_ptr<DiskFile> file;   ///< held while its answer is read, whatever the document does
    qint64 wasSize;
    QFuture<DiskFile::Freshness> answer;
};

class Look
{
public:
    /// `movedAway`: see takeAsTheyStand.
    Look(Outcome &outcome, const QString &movedAway, LastLook lastLook)
        : m_outcome(outcome), m_movedAway(movedAway), m_lastLook(lastLook)
    {
    }

    /// Asks what became of the file of `node` and of every node below it, each file once.
    void ask(const FileNode &node)
    {
        for (const auto &[name, child] : node.entries())
            ask(child);
        DiskFile *disk = node.sharedDiskFile();
        if (!disk || m_asked.contains(disk))
            return;
        m_asked.emplace(disk, Asked{disk->weak_from_this().lock(), node.size(), disk->refresh()});
    }

    void ask(const std::map<QString, FileNode> &nodes)
    {
        for (const auto &[name, node] : nodes)
            ask(node);
    }

    /// Hands `wait` the answers still being read, and waits for any it left.
    void waitForAnswers(const Wait &wait)
    {
        QList<QFuture<DiskFile::Freshness>> reading;
        for (const auto &[disk, asked] : m_asked) {
            if (!asked.answer.isFinished())
                reading << asked.answer;
        }
        if (reading.isEmpty())
            return;
        QFuture<void> answered(QtFuture::whenAll(reading.begin(), reading.end()));
        if (wait)
            wait(answered);
        answered.waitForFinished();
    }

    /// Looks at the file `node`; false when it was left on disk and is gone, and the node must
    /// go with it.
    bool keeps(const FileNode &node)
    {
        DiskFile *disk = node.sharedDiskFile();
        if (!disk)
            return true;
        const QString path = disk->path();
        // A file asked about is answered once, as a second look at it would be: a node the
        // document gained while the answers were read is looked at now.
        const auto asked = m_asked.find(disk);
        const qint64 wasSize = asked != m_asked.end() ? asked->second.wasSize : node.size();
        const DiskFile::Freshness freshness =
            asked != m_asked.end() ? asked->second.answer.result() : disk->refresh().result();
        if (asked != m_asked.end())
            m_asked.erase(asked);
        switch (freshness) {
        case DiskFile::Freshness::unchanged:
        case DiskFile::Freshness::sameBytes:
            return true;
        case DiskFile::Freshness::changed:
            m_outcome.changed.insert(path, m_outcome.notes.size());
            m_outcome.notes << changedNote(*disk, wasSize, node.size(), m_lastLook);
            return true;
        case DiskFile::Freshness::gone:
            break;
        }
        if (!m_movedAway.isEmpty() && path.startsWith(m_movedAway + u'/')) {
            m_outcome.notes << QStringLiteral("\u201c%1\u201d could not be carried into this save: it remains in the "
                                              "moved package, as %2 inside it.")
                                   .arg(QFileInfo(path).fileName(), path.mid(m_movedAway.size() + 1));
        } else {
            m_outcome.notes << QStringLiteral("\u201c%1\u201d was removed by another program after the document was "
                                              "opened; the document is saved without it.")
                                   .arg(path);
        }
        m_outcome.removedAny = true;
        return false;
    }

    /// Looks at every file below the folder `node`, taking out those that are gone.
    void walk(FileNode &node)
    {
        std::vector<QString> gone;
        for (const auto &[name, child] : node.entries()) {
            if (child.isDirectory()) {
                if (FileNode *folder = node.mutableEntry(name))
                    walk(*folder);
                continue;
            }
            if (!keeps(child))
                gone.push_back(name);
        }
        for (const QString &name : gone)
            node.removeEntry(name);
    }

    /// The same for a map of named nodes; gives the names taken out.
    std::vector<QString> walk(std::map<QString, FileNode> &nodes)
    {
        std::vector<QString> gone;
        for (auto &[name, node] : nodes) {
            if (node.isDirectory())
                walk(node);
            else if (!keeps(node))
                gone.push_back(name);
        }
        for (const QString &name : gone)
            nodes.erase(name);
        return gone;
    }

private:
    Outcome &m_outcome;
    QString m_movedAway;
    LastLook m_lastLook;
    std::map<const DiskFile *, Asked> m_asked;
};

/// True when some node of the tree is a file left on disk: most documents have none, and their
/// maps are then left unshared.
bool holdsFileOnDisk(const FileNode &node)
{
    if (node.isOnDisk())
        return true;
    return std::any_of(node.entries().begin(), node.entries().end(),
                       [](const auto &entry) { return holdsFileOnDisk(entry.second); });
}

bool holdsFileOnDisk(const std::map<QString, FileNode> &nodes)
{
    return std::any_of(nodes.begin(), nodes.end(), [](const auto &entry) { return holdsFileOnDisk(entry.second); });
}

bool exists(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

/// A file left on disk that a save may set aside: where the document holds it.
struct Candidate
{
    std::map<QString, FileNode> *nodes;   ///< the files it is among, or nullptr: those of other tools
    QStringList trail;                    ///< the names down to it from there
    QString path;
    qint64 size;
    bool changed;   ///< since the open: what grew the package, set aside before the rest
};

/// Adds every file left on disk below `node`, reached by `trail`, to `candidates`.
void addCandidates(const FileNode &node, std::map<QString, FileNode> *nodes, const QStringList &trail,
                   const Outcome &outcome, std::vector<Candidate> &candidates)
{
    if (const DiskFile *disk = node.sharedDiskFile()) {
        const QString path = disk->path();
        candidates.push_back({nodes, trail, path, node.size(), outcome.changed.contains(path)});
        return;
    }
    for (const auto &[name, child] : node.entries()) {
        if (holdsFileOnDisk(child))
            addCandidates(child, nodes, trail + QStringList{name}, outcome, candidates);
    }
}

/// Takes the file `candidate` names out of `document`.
void takeOut(TolvexDocument &document, const Candidate &candidate)
{
    FileNode *folder = &document.preservedEntries;
    qsizetype step = 0;
    if (candidate.nodes) {
        if (candidate.trail.size() == 1) {
            candidate.nodes->erase(candidate.trail.front());
            return;
        }
        folder = &candidate.nodes->at(candidate.trail.front());
        step = 1;
    }
    for (; folder && step + 1 < candidate.trail.size(); ++step)
        folder = folder->mutableEntry(candidate.trail[step]);
    if (folder)
        folder->removeEntry(candidate.trail.back());
}

/// Puts the bytes of the file at `path` beside the package `destination` under a free name;
/// where they are then, or nothing when they could not be kept there and would go with the
/// package the save replaces.
std::optional<QString> keepBeside(const QString &path, const QString &destination)
{
    const QFileInfo package(destination);
    const QFileInfo file(path);
    const QString stem = package.absolutePath() + u'/' + package.completeBaseName() + QStringLiteral(" \u2013 ")
        + file.completeBaseName();
    const QString suffix = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    QString kept = stem + suffix;
    for (int n = 2; exists(kept); ++n)
        kept = stem + u' ' + QString::number(n) + suffix;
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(kept);
    if (::link(from.constData(), to.constData()) == 0)
        return kept;
    // A file system without links: a file of the package being replaced moves out of it; one
    // anywhere else stays where it is, which the save leaves alone.
    if (!path.startsWith(package.absoluteFilePath() + u'/'))
        return path;
    if (std::rename(from.constData(), to.constData()) == 0)
        return kept;
    return std::nullopt;
}

/// Leaves each file of `nodes` that an open would leave on disk, and that `saved` holds as the
/// same bytes, on disk at its place below `folder` (`inPackage` in the package).
void leaveOnDisk(std::map<QString, FileNode> &nodes, const std::map<QString, FileNode> &saved, const QString &folder,
                 const QString &inPackage)
{
    for (auto &[name, node] : nodes) {
        const auto was = saved.find(name);
        if (was == saved.end())
            continue;
        const QString path = folder + u'/' + name;
        const QString pathInPackage = inPackage + u'/' + name;
        if (node.isDirectory() && was->second.isDirectory()) {
            std::map<QString, FileNode> children = node.entries();
            leaveOnDisk(children, was->second.entries(), path, pathInPackage);
            for (auto &[childName, child] : children) {
                if (child.isOnDisk())
                    node.setEntry(childName, std::move(child));
            }
            continue;
        }
        if (!node.isFile() || node.isOnDisk() || !was->second.isFile() || was->second.isOnDisk()
            || node.bytesIdentity() != was->second.bytesIdentity() || node.size() != was->second.size()
            || !FileLimits::staysOnDisk(pathInPackage, node.size()))
            continue;
        try {
            FileNode onDisk = FileNode::lookedAt(path, node.preferredName());
            // Only the copy this save wrote is taken: a file of another size is not it.
            if (onDisk.size() == node.size())
                node = std::move(onDisk);
        } catch (const FileError &) {
            // Gone already: the bytes stay held, and the next save writes them again.
        }
    }
}

} // namespace

void leaveSavedFilesOnDisk(TolvexDocument &document, const TolvexDocument &saved, const QString &packagePath)
{
    const QString bundle = QFileInfo(packagePath).absoluteFilePath() + u'/' + package::bundleName;
    leaveOnDisk(document.assetFiles, saved.assetFiles, bundle + u'/' + package::assetsFolderName,
                package::bundleName + u'/' + package::assetsFolderName);
    const QString imported = package::resourcesFolderName + u'/' + package::importedFolderName;
    leaveOnDisk(document.importedResources, saved.importedResources, bundle + u'/' + imported,
                package::bundleName + u'/' + imported);
}

Outcome takeAsTheyStand(TolvexDocument &document, const Wait &wait, const QString &movedAway, LastLook lastLook)
{
    Outcome outcome;
    Look look(outcome, movedAway, lastLook);
    // Every file is asked about before any is read through, so the reads run side by side, and
    // nothing of the document is held while they run.
    for (const auto *nodes : {&document.assetFiles, &document.importedResources, &document.corruptResources}) {
        if (holdsFileOnDisk(*nodes))
            look.ask(*nodes);
    }
    if (holdsFileOnDisk(document.preservedEntries))
        look.ask(document.preservedEntries);
    look.waitForAnswers(wait);
    if (holdsFileOnDisk(document.assetFiles)) {
        const std::vector<QString> gone = look.walk(document.assetFiles);
        // A material whose file went goes from the list too: a record without its file would
        // stand in the panel as a material that cannot be shown.
        std::erase_if(document.attachments.items, [&gone](const Attachment &attachment) {
            return std::find(gone.begin(), gone.end(), attachment.filename) != gone.end();
        });
    }
    if (holdsFileOnDisk(document.importedResources))
        (void)look.walk(document.importedResources);
    if (holdsFileOnDisk(document.corruptResources))
        (void)look.walk(document.corruptResources);
    if (holdsFileOnDisk(document.preservedEntries))
        look.walk(document.preservedEntries);
    return outcome;
}

bool setAsideOversized(TolvexDocument &document, qint64 packageBytes, const QString &destination, Outcome &outcome)
{
    if (packageBytes <= FileLimits::maximumDocumentSize)
        return false;
    std::vector<Candidate> candidates;
    for (auto *nodes : {&document.assetFiles, &document.corruptResources, &document.importedResources}) {
        for (const auto &[name, node] : *nodes) {
            if (holdsFileOnDisk(node))
                addCandidates(node, nodes, {name}, outcome, candidates);
        }
    }
    if (holdsFileOnDisk(document.preservedEntries))
        addCandidates(document.preservedEntries, nullptr, {}, outcome, candidates);
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate &a, const Candidate &b) { return std::tie(a.changed, a.size) > std::tie(b.changed, b.size); });
    const QString packageName = QFileInfo(destination).fileName();
    bool setAside = false;
    for (const Candidate &candidate : candidates) {
        if (packageBytes <= FileLimits::maximumDocumentSize)
            break;
        const std::optional<QString> kept = keepBeside(candidate.path, destination);
        if (!kept)
            continue;
        const QString name = QFileInfo(candidate.path).fileName();
        const QString why = candidate.changed
            ? QStringLiteral("\u201c%1\u201d was changed by another program after the document was opened and is now "
                             "%2")
            : QStringLiteral("\u201c%1\u201d is %2");
        const QString note = why.arg(name, FileLimits::sizeText(candidate.size))
            + QStringLiteral(": with it, \u201c%1\u201d would be larger than %2, the most Tolvex "
                             "opens. It was left out of the document and kept as \u201c%3\u201d.")
                  .arg(packageName, FileLimits::sizeText(FileLimits::maximumDocumentSize), *kept);
        if (const auto said = outcome.changed.constFind(candidate.path); said != outcome.changed.cend())
            outcome.notes[*said] = note;
        else
            outcome.notes << note;
        packageBytes -= candidate.size;
        takeOut(document, candidate);
        // Only a material at the top of the folder has a record.
        if (candidate.nodes == &document.assetFiles && candidate.trail.size() == 1) {
            std::erase_if(document.attachments.items,
                          [&](const Attachment &attachment) { return attachment.filename == candidate.trail.front(); });
        }
        outcome.removedAny = true;
        setAside = true;
    }
    return setAside;
}

} // namespace tolvex::FilesOnDisk
