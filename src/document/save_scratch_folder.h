// The hidden folder a package save writes into beside the package: the exact name it gets, and
// the mark that tells it apart from anything else of the same look.
#pragma once

#include <QString>

#include <optional>

namespace tolvex::SaveScratchFolder {

/// The file a save puts in its scratch folder as it makes it. A folder is Tolvex's to tidy
/// only when it carries this: a folder of the same look made by another program, or by a build
/// that did not mark its folders, is left as it stands.
QString markFileName();

/// ".NAME.saving-ID" for a save of the package named `packageName`: ID is new each time.
[[nodiscard]] QString newName(const QString &packageName);
/// Where a save on a file system without atomic exchange moves the old package aside.
[[nodiscard]] QString asideName(const QString &scratchName);
/// Whether `entry` is a name `asideName` gives.
[[nodiscard]] bool isAside(const QString &entry);
/// The scratch folder whose save moved the old package aside to `aside`.
[[nodiscard]] QString scratchNameOf(const QString &aside);

/// ".NAME.held-ID": where a save of the package `packageName` keeps the files of the package it
/// replaced that are still held (HeldFiles). ID is new each time.
[[nodiscard]] QString newHeldName(const QString &packageName);
/// Whether `entry` is exactly a name `newHeldName(packageName)` gives.
[[nodiscard]] bool isHeldFolderOf(const QString &entry, const QString &packageName);

/// Whether `entry` is exactly a name `newName(packageName)` or `asideName` of one gives.
[[nodiscard]] bool belongsTo(const QString &entry, const QString &packageName);
/// The package `entry` would be the scratch or held folder of: a native document's name,
/// nullopt when `entry` is not exactly a name `newName`, `asideName` or `newHeldName` gives for one.
[[nodiscard]] std::optional<QString> ownerOf(const QString &entry);

/// Puts the mark in the folder at `path`; false when it cannot.
bool mark(const QString &path);
/// Whether `path` is a folder (not a link to one) that carries the mark.
[[nodiscard]] bool isMarked(const QString &path);
/// Takes the mark out of the folder at `path` when it is there.
void unmark(const QString &path);

/// A folder a save or a document is using: held locked for as long as this lives, so that what
/// another save or open finds unlocked is known to be left over.
class Lock
{
public:
    /// Makes the folder `path` and locks it; throws FileError when it cannot be made.
    [[nodiscard]] static Lock made(const QString &path);
    /// Whether something holds the folder at `path` locked.
    [[nodiscard]] static bool isHeld(const QString &path);
    Lock(Lock &&other) noexcept;
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    ~Lock();

private:
    explicit Lock(const QString &path);

    int m_descriptor = -1;
};

} // namespace tolvex::SaveScratchFolder
