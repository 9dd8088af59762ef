// This process's own folder for the short-lived files it shows or hands on (previews, reports
// awaiting export): private to the user, under a name no one can guess, gone when the process ends.
#pragma once

#include <QString>

namespace tolvex::PrivateTemporaryFolder {

/// The folder, made on first use inside the system's temporary directory with mode 0700 and a
/// random name, and removed with everything in it when the process exits. Should it vanish or
/// change hands meanwhile, a new one is made under a new name. Empty when it cannot be made:
/// callers then write nothing rather than fall back to the shared folder.
[[nodiscard]] QString path();

/// A path in the folder that nothing uses yet: `stem`, a random part, then `suffix` (such as
/// ".pdf"). Empty when the folder cannot be made.
[[nodiscard]] QString newFilePath(const QString &stem, const QString &suffix);

/// A new empty folder inside it, for a file that must keep a name of its own (a viewer shows the
/// file's name). Empty when it cannot be made.
[[nodiscard]] QString newFolder();

/// Removes the folders that earlier processes of this user left behind in `directory` (the
/// system's temporary directory when empty) because they were killed before they could clean up:
/// folders of our own name pattern, owned by this user and closed to others, whose process is
/// gone (its lock on the folder's owner mark is free), or, made by a version that left no mark,
/// untouched for a day. Links are never followed. Returns how many were removed.
int removeStaleFolders(const QString &directory = {});

} // namespace tolvex::PrivateTemporaryFolder
