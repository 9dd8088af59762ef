// The hidden folder beside a package where a save keeps the files of the package it replaced
// that something still holds (a removed material an Undo may bring back), rather than removing
// them with that package.
#pragma once

#include "document/followed_folder.h"

#include <QString>

#include <optional>

namespace tolvex {
class DiskFile;
}

namespace tolvex::HeldFiles {

/// Once the package at `packagePath` was replaced by a save and the previous one stands at
/// `replaced` until it is removed: every file of the previous package that a node still holds and
/// the new package does not hold is moved into a hidden folder beside the package
/// (".NAME.held-ID") and looked for there from then on. The folder stays for as long as a node
/// holds a file in it, marked with its holder meanwhile (nothing is held open there: its disk can
/// still be unmounted), and goes with the last of them. A file that cannot be moved there goes
/// with the package, as before.
void keepStillHeld(const QString &packagePath, const QString &replaced);

/// The file `file` still stands in the package at `packagePath`, which no longer names it (a
/// removed material an Undo may bring back): it is linked into a held folder beside the package
/// and looked for there from then on, so that another program saving a file under its name in the
/// package, or a save, takes nothing of its bytes. The folder goes when nothing holds the file
/// any longer. Where the file system takes no links (FAT, exFAT), its bytes are copied there
/// instead; where the package was moved since the file was read, it is looked for where
/// `packageIdentity`, the package's folder, stands now, and linked or copied beside it there.
/// Both run on a thread of their own, one copy at a time, the window waiting for neither: until
/// one is done the file is looked for where it was, as before. Nothing is done when the file is
/// no longer the one read. A copy stops, leaving nothing, as soon as nothing can read it: the
/// file put back (putBack) or let go of by every node (its document closed).
void holdAside(const QString &packagePath, DiskFile &file,
               const std::optional<FolderIdentity> &packageIdentity = std::nullopt);

/// Waits until every copy holdAside started has been made or given up.
void waitForCopies();
/// As waitForCopies, for at most `msecs`; false when a copy is still under way then.
[[nodiscard]] bool copiesDoneWithin(int msecs);

/// Tolvex is quitting, every document closed: the copies under way or waiting stop, leaving
/// nothing beside their packages, and this waits up to `msecs` for them; false when one is still
/// running then (a read stuck on a drive gone away).
[[nodiscard]] bool letCopiesGo(int msecs);

/// While `hold`, every copy waits after its first piece for as long as it is still wanted, so that
/// tests can act while one is under way.
void holdCopiesMidwayForTests(bool hold);
/// Whether a copy now waits mid-way, held by holdCopiesMidwayForTests.
[[nodiscard]] bool aCopyWaitsMidwayForTests();

/// Makes every link holdAside asks for fail, as a drive without hard links does: for tests.
void setLinksRefusedForTests(bool refused);

/// The file `file`, held aside by holdAside, is back in the document while the package still
/// holds it, untouched, at `inPackage` (the file itself, or the one its held copy was made of): it
/// is looked for there again and held aside no longer, as if it had never gone (a recovery copy
/// then names it there rather than keep its bytes).
void putBack(const QString &inPackage, DiskFile &file);

/// Removes the held folders of the package `packageName` in `folder` that nothing holds any
/// longer: left by a session that ended without removing them. Only marked folders are touched,
/// and never one whose holder still runs or one held from another machine.
void removeAbandoned(const QString &folder, const QString &packageName);

} // namespace tolvex::HeldFiles
