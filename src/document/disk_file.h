// A regular file a node tree leaves on disk: where its bytes are and what that file was when it
// was read, so that every later use takes exactly those bytes or fails.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct stat;

namespace tolvex {

/// What tells a file's bytes apart without reading them: a file rewritten, cut, grown or
/// replaced since differs in one of these.
struct DiskFileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0;

    [[nodiscard]] static DiskFileIdentity of(const struct stat &info);
    friend bool operator==(const DiskFileIdentity &, const DiskFileIdentity &) = default;
};

/// What a file's bytes hash to, read a megabyte at a time: enough to tell a file rewritten with
/// the same bytes (a backup or sync client touching it) from one whose bytes changed.
struct DiskFileFingerprint
{
    quint64 first = 0;
    quint64 second = 0;

    friend bool operator==(const DiskFileFingerprint &, const DiskFileFingerprint &) = default;
};

/// Shared by every copy of a FileNode left on disk. Its place changes only when a save put the
/// file elsewhere (moveTo); the lock lets copies on other threads read it meanwhile.
class DiskFile : public std::enable_shared_from_this<DiskFile>
{
public:
    /// Where the bytes are and what that file was when read, taken together.
    struct Place
    {
        QString path;
        DiskFileIdentity identity;
    };

    /// A file whose bytes are not known: one named again by a recovery copy.
    DiskFile(QString path, DiskFileIdentity identity);
    /// A file just read through once: what it was and what its bytes hashed to.
    DiskFile(QString path, DiskFileIdentity identity, DiskFileFingerprint fingerprint);
    ~DiskFile();
    DiskFile(const DiskFile &) = delete;
    DiskFile &operator=(const DiskFile &) = delete;

    /// Every file some node still holds whose bytes stand below the folder `folder`: what a save
    /// that replaces or follows that folder has to keep reachable (a removed material an Undo may
    /// bring back holds its file as much as the document does).
    [[nodiscard]] static std::vector<std::shared_ptr<DiskFile>> below(const QString &folder);

    /// The regular file at `path`, checked to open, whose bytes are read through once for their
    /// fingerprint on a pool thread: opening a document never waits for its large files to be
    /// read. Throws FileError when it cannot be opened.
    [[nodiscard]] static std::shared_ptr<DiskFile> look(const QString &path);

    /// Waits until every file looked at so far has its fingerprint (or is known to have none).
    static void waitForFingerprints();

    /// What became of the file since it was read (or last looked at here).
    enum class Freshness {
        unchanged,   ///< the same file, untouched
        sameBytes,   ///< rewritten or touched, but holding the bytes it held
        changed,     ///< holding other bytes (or bytes that were never known)
        gone,        ///< removed, or no longer a regular file
    };
    /// Looks at the file as it stands now, and takes it as it now stands, in every copy of its
    /// node: later uses take its bytes as they are now. The answer is known at once but for a
    /// file of the same size rewritten or touched, whose bytes alone tell which: that one is read
    /// through on a pool thread, never on the thread that asks, and answers once it is read (the
    /// file taken as it now stands only then). One of another size has changed and is not read
    /// to learn it (its fingerprint is taken on a pool thread). A file that is gone is left as it
    /// was (every use then fails, naming it).
    [[nodiscard]] QFuture<Freshness> refresh();

    [[nodiscard]] QString path() const;
    [[nodiscard]] DiskFileIdentity identity() const;
    [[nodiscard]] Place place() const;

    /// Hands the bytes to `piece` in order, a megabyte at a time. Throws FileError when the file
    /// is no longer the one read (possibly after some pieces were handed on).
    void readPieces(const std::function<void(QByteArrayView)> &piece) const;

    /// True when both hold the same bytes: the same file unchanged, or equal bytes read piece by
    /// piece. False when either cannot be read.
    [[nodiscard]] bool sameBytes(const DiskFile &other) const;
    /// As above, against bytes in memory.
    [[nodiscard]] bool sameBytes(const QByteArray &bytes) const;

    /// Puts the bytes at `destination`, which must not exist: a hard link when `mayLink` and the
    /// file system allows it, else a copy through QSaveFile (made by the kernel, cloned where the
    /// file system can). Throws FileError, writing nothing, when the file is no longer the one
    /// read or the copy fails.
    void putAt(const QString &destination, bool mayLink) const;

    /// The bytes are at `path` from now on, a file put there by putAt. A path that cannot be
    /// looked at leaves the place as it was (the next use then says what is wrong). A file held
    /// aside (holdAt) is no longer held there.
    void moveTo(const QString &path);

    /// The file was moved, by itself, to `path` (its package renamed or moved): it is looked for
    /// there from now on as the file it was, so that every use still checks it is.
    void followTo(const QString &path);

    /// The file was moved by a save to `path` in a folder Tolvex keeps for it, which `keeper`
    /// holds for as long as this file is there: a save that replaced its package took it out of
    /// the way of the package's removal. Its identity stays as it was.
    void holdAt(const QString &path, std::shared_ptr<const void> keeper);
    /// True while the file stands where holdAt put it: Tolvex's own copy, which nothing else
    /// writes, so a save may link it into a package rather than copy it.
    [[nodiscard]] bool isHeld() const;
    /// The file, as it stood at `was`, has its bytes at `path` too (a link or a copy made there
    /// off the window's thread, in a folder Tolvex keeps that `keeper` holds): it is held there
    /// from now on, as holdAt holds it, taken as the file that stands at `path`. False, nothing
    /// changed, when the file was moved or held meanwhile (a save took it out of the package's way).
    bool holdIfStill(const Place &was, const QString &path, std::shared_ptr<const void> keeper);
    /// What the file was where it stood before holdIfStill held a copy of it: that file, if it still
    /// stands untouched, holds the same bytes. The identity itself for a file held otherwise.
    [[nodiscard]] DiskFileIdentity identityBeforeHeld() const;

private:
    /// The fingerprint of the file as `identity` says it was, taken on this thread; nothing when
    /// the file changed before or while it was read, or when `carryOn` says to stop.
    static std::optional<DiskFileFingerprint> fingerprintAsItWas(const QString &path, const DiskFileIdentity &identity,
                                                                 const std::function<bool()> &carryOn);
    /// Blocks until the pool thread that reads this file for its fingerprint has finished.
    void waitForOwnFingerprint(std::unique_lock<std::mutex> &lock) const;
    /// Reads the file at `path`, of the size it had, through and tells whether its bytes are the
    /// ones it held; takes it as it now stands unless it is gone. Run on a pool thread.
    [[nodiscard]] Freshness readToTellTouchFromChange(const QString &path);
    /// Reads `file`, as `identity` says it is at `path`, for its fingerprint on a pool thread;
    /// called with its lock held. A look taken since (another `generation`) keeps its own.
    static void fingerprintInBackground(const std::shared_ptr<DiskFile> &file, const QString &path,
                                        const DiskFileIdentity &identity);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_fingerprinted;
    Place m_place;
    std::optional<DiskFileFingerprint> m_fingerprint;
    bool m_fingerprinting = false;
    /// Counts the identities taken: a fingerprint read for an earlier one is not kept.
    quint64 m_generation = 0;
    /// The folder the file is held in while holdAt put it there.
    std::shared_ptr<const void> m_keeper;
    /// What the file was before holdIfStill held it as a copy; nothing otherwise.
    std::optional<DiskFileIdentity> m_identityBeforeHeld;
};

} // namespace tolvex
