// Each file left on disk is looked at once before a save; only one that is gone changes the
// document's value.
#include "document/files_on_disk.h"

#include "document/disk_file.h"
#include "document/file_limits.h"

#include <algorithm>
#include <vector>

namespace tolvex::FilesOnDisk {

namespace {

class Look
{
public:
    explicit Look(Outcome &outcome) : m_outcome(outcome) {}

    /// Looks at the file `node`; false when it was left on disk and is gone, and the node must
    /// go with it.
    bool keeps(const FileNode &node)
    {
        DiskFile *disk = node.sharedDiskFile();
        if (!disk)
            return true;
        const QString path = disk->path();
        const qint64 wasSize = node.size();
        switch (disk->refresh()) {
        case DiskFile::Freshness::unchanged:
        case DiskFile::Freshness::sameBytes:
            return true;
        case DiskFile::Freshness::changed:
            m_outcome.notes << QStringLiteral("\u201c%1\u201d was changed by another program after the document was "
                                              "opened (%2 then, %3 now); it is saved as it now stands.")
                                   .arg(path, FileLimits::sizeText(wasSize), FileLimits::sizeText(node.size()));
            return true;
        case DiskFile::Freshness::gone:
            break;
        }
        m_outcome.notes << QStringLiteral("\u201c%1\u201d was removed by another program after the document was "
                                          "opened; the document is saved without it.")
                               .arg(path);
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

} // namespace

Outcome takeAsTheyStand(TolvexDocument &document)
{
    Outcome outcome;
    Look look(outcome);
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

} // namespace tolvex::FilesOnDisk
