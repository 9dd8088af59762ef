// Puts a package tree on disk so that a failure at any point leaves the previous package whole.
#pragma once

#include "document/file_node.h"

#include <QString>

namespace tolvex {

class AtomicPackageSave
{
public:
    /// Writes `root` as the folder `destination`: first in full into a hidden scratch folder
    /// beside it, then swapped in with one rename, and the old package removed only afterwards.
    /// A failed write (full disk, a name the file system refuses) leaves `destination` exactly as
    /// it was and removes the scratch folder; a crash leaves at most that hidden folder, never a
    /// half-written package. Throws FileError.
    static void save(const FileNode &root, const QString &destination);
};

} // namespace tolvex
