// Puts a package tree on disk so that a failure at any point leaves the previous package whole.
#pragma once

#include "document/file_node.h"

#include <QString>
#include <QStringList>

namespace tolvex {

class AtomicPackageSave
{
public:
    /// Writes `root` as the folder `destination`: first in full into a hidden scratch folder
    /// beside it, then swapped in with one rename, and the old package removed only afterwards.
    /// A failed write (full disk, a name the file system refuses) leaves `destination` exactly as
    /// it was and removes the scratch folder; a crash leaves at most that hidden folder, never a
    /// half-written package. Files of `root` left on disk are taken from the new package from
    /// then on (FileNode::takeDiskFilesFrom). Throws FileError.
    ///
    /// A package that holds a folder this process may not change (read-only, another program's)
    /// cannot be taken apart, so it is saved in place instead (InPlacePackageSave): each entry
    /// that differs is written whole beside it and renamed into place, and that folder is left
    /// exactly as it stands. Refused, the package unchanged, when something has to change in such
    /// a folder, or when the package itself cannot be changed. Returns one sentence, fit to show,
    /// for each folder a save left as it stands; nothing for a save that swapped in a new package.
    static QStringList save(const FileNode &root, const QString &destination);

    /// Tidies what an interrupted save of `destination` left in its folder, as every open and
    /// save does first. Where the folder has no atomic exchange, a save moves the old package
    /// aside before the new one takes its name; a kill between those two renames leaves no
    /// package under the name: the new package (whole by then) is put back under it. Every
    /// other scratch folder of that name is removed, as is one of a first save or Save As that
    /// never took its name. Only folders a save made and marked (SaveScratchFolder) are touched:
    /// anything else of the same name is another program's, or an older build's, and stays. A
    /// scratch folder a save under way holds is left alone. Failures are ignored: the next open
    /// or save tries again.
    static void recoverInterruptedSave(const QString &destination);
    /// recoverInterruptedSave for every native document that scratch folders in `folder` are
    /// named after, as every open and save does for the folder it opens from or saves to.
    static void recoverInterruptedSaves(const QString &folder);
};

} // namespace tolvex
