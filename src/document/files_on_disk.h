// What became of the files a document left on disk, looked at before it is saved: the writer's
// edits are always saved, with each file as it now stands or without one that is gone.
#pragma once

#include "document/tolvex_document.h"

#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace tolvex::FilesOnDisk {

/// What a look at the files left on disk found.
struct Outcome
{
    /// One sentence per file that changed or went, fit to show ("“…/poster.png” was changed by
    /// another program …").
    QStringList notes;
    /// True when a file that went was taken out of the document.
    bool removedAny = false;
    /// The sentence of `notes` told of each file whose bytes changed, by the file's path: one
    /// then set aside says why in its place.
    QHash<QString, qsizetype> changed;
};

/// Looks at every file `document` left on disk (large materials, files set aside for their size,
/// large files it only carries for other tools, wherever they stand in the package). One another
/// program only touched, its bytes unchanged, is taken as it stands without a word; one whose
/// bytes changed is taken as it now stands, and said so; one removed (or no longer a regular
/// file) is taken out of the document, a material with its record, and said so. Afterwards a save
/// writes every file that is still there.
///
/// A file of the same size rewritten or touched is read through on a pool thread to tell which;
/// `wait` is given the answers still to come and returns once they have come (or early, and the
/// rest is then waited for): a window's thread runs its events meanwhile. Without it the thread
/// blocks. The document is looked at again once they have come, so a change made to it meanwhile
/// is taken as it stands.
///
/// `lastLook` is when the files were last taken as they stood: a change is told against what
/// they were then, at the open or at the last save.
///
/// `movedAway` is where the package stood when another program moved it somewhere it could not be
/// followed to: its files are gone from there but not removed. Each is taken out of the document
/// all the same (its bytes cannot be had), and said to remain in the moved package.
using Wait = std::function<void(const QFuture<void> &answered)>;
enum class LastLook { open, save };
[[nodiscard]] Outcome takeAsTheyStand(TolvexDocument &document, const Wait &wait = {}, const QString &movedAway = {},
                                      LastLook lastLook = LastLook::open);

/// Given `packageBytes`, what the package of `document` takes (FileLimits::packageBytes of the
/// package it is saved as), sets aside the files it left on disk that take that package, saved as
/// `destination`, past the size an open takes: the files that changed since the open first, each
/// group the largest first, until it fits. Every file the package holds on disk is a candidate:
/// materials (in a folder of their own too), side files set aside, the imported source's files,
/// files of other tools. Each is kept beside the package (a link to its bytes at a free name,
/// "Film – clip.mov"), taken out of the document, a material with its record, and said so with
/// why in `outcome`. Nothing of the writer's is then refused for them. True when any was set
/// aside: the package must then be made again.
bool setAsideOversized(TolvexDocument &document, qint64 packageBytes, const QString &destination, Outcome &outcome);

/// After `saved`, a copy of `document`, was saved as the package at `packagePath`: each file
/// `document` still holds in memory that an open would leave on disk (a large material added
/// since the open, a large imported source) is left on disk from now on, as the copy just
/// written, as if the document had been opened again. Another program's later change to that
/// copy is then found and said by the next save, never written over with the bytes held before,
/// and the bytes are no longer held. A file changed in `document` since the copy was made stays
/// held.
void leaveSavedFilesOnDisk(TolvexDocument &document, const TolvexDocument &saved, const QString &packagePath);

} // namespace tolvex::FilesOnDisk
