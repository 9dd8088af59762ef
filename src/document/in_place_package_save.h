// A save over a package that holds a folder this process may not change: what differs is put
// in place entry by entry, each entry whole, and the folders it cannot change are left as they are.
#pragma once

#include "document/file_node.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tolvex {

class InPlacePackageSave
{
public:
    /// Compares `root` with the package standing at `package` (an absolute path) and plans what
    /// to change: each entry that differs from what the package holds, and each entry the package
    /// holds that `root` does not. Entries that stand as `root` has them are not touched, so a
    /// folder nothing of which changes is never written to. Writes nothing. Throws FileError,
    /// naming the folder in the package, when a change falls in a folder that cannot be changed.
    InPlacePackageSave(const FileNode &root, const QString &package);

    /// The folders of the package, by their path in it, that this process may not change (the
    /// highest of each branch): left exactly as they stand by the save.
    [[nodiscard]] const QStringList &unchangeable() const { return m_unchangeable; }

    /// Writes every entry that differs into `scratch` (an empty folder beside the package, on its
    /// disk), the package untouched. Throws FileError; what was written is the caller's to remove.
    void writeInto(const QString &scratch);

    /// Renames what writeInto wrote into its place in the package, one entry at a time, each
    /// whole: an entry replaced, and one the package no longer holds, is moved first to the same
    /// path below `scratch` + "/old", which the caller removes (HeldFiles::keepStillHeld finds
    /// there what a removed material an Undo may bring back still holds). Returns that folder.
    /// Throws FileError when an entry cannot be put in place: those put in place before it stay,
    /// it and the rest are as they were.
    QString putInPlace(const QString &scratch);

private:
    struct Change
    {
        QString inPackage;
        const FileNode *node = nullptr;   ///< nullptr: the entry goes
        bool replaces = false;            ///< something stands at inPackage now
    };

    void plan(const FileNode &folder, const QString &inPackage);
    void checkChangeable(const Change &change) const;
    [[nodiscard]] bool lockedInside(const QString &inPackage) const;

    QString m_package;
    QStringList m_unchangeable;
    std::vector<Change> m_changes;
};

} // namespace tolvex
