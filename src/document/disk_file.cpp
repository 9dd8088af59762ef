// Reading, comparing and copying a file left on disk, each time checking it is the file read.
#include "document/disk_file.h"

#include "document/disk_calls.h"
#include "document/file_node.h"

#include <QFile>
#include <QHash>
#include <QPromise>
#include <QSaveFile>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unordered_set>

namespace tolvex {

namespace {

using DiskCalls::systemError;

constexpr qint64 pieceSize = qint64(1) << 20;

/// Why a file left on disk can no longer be used; said of the document, whose package held it.
QString changedReason(const QString &path)
{
    return QStringLiteral("\u201c%1\u201d was changed or removed by another program after the document was opened")
        .arg(path);
}

/// An open descriptor on a file left on disk, checked to be the file that was read.
class CheckedSource
{
public:
    CheckedSource(const QString &path, const DiskFileIdentity &identity) : m_path(path), m_identity(identity)
    {
        m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (m_descriptor < 0) {
            const int error = errno;
            if (error == ENOENT || error == ELOOP || error == ENOTDIR)
                throw FileError(changedReason(path));
            throw FileError(QStringLiteral("Could not open %1: %2").arg(path, systemError(error)));
        }
        checkUnchanged();
    }
    ~CheckedSource() { ::close(m_descriptor); }
    CheckedSource(const CheckedSource &) = delete;
    CheckedSource &operator=(const CheckedSource &) = delete;

    [[nodiscard]] int descriptor() const { return m_descriptor; }

    /// Throws FileError unless the open file still is the one read: called before the first byte
    /// and after the last, so a file changed part-way is caught too.
    void checkUnchanged() const
    {
        struct stat info {};
        if (::fstat(m_descriptor, &info) != 0 || DiskFileIdentity::of(info) != m_identity)
            throw FileError(changedReason(m_path));
    }

    /// The next piece, at most `limit` bytes; throws FileError when the file ends early.
    QByteArray read(qint64 limit)
    {
        QByteArray piece(qsizetype(std::min(limit, pieceSize)), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < piece.size()) {
            const ssize_t count = ::read(m_descriptor, piece.data() + done, size_t(piece.size() - done));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                throw FileError(QStringLiteral("Could not read %1: %2").arg(m_path, systemError(errno)));
            if (count == 0)
                throw FileError(changedReason(m_path));
            done += qsizetype(count);
        }
        return piece;
    }

    [[nodiscard]] const QString &path() const { return m_path; }

private:
    QString m_path;
    DiskFileIdentity m_identity;
    int m_descriptor = -1;
};

/// Writes all of `bytes` to `descriptor`; false with errno set when the disk refuses.
bool writeAll(int descriptor, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += qsizetype(count);
    }
    return true;
}

/// Copies `size` bytes from `source` to the open `file`: in the kernel where it can (which
/// clones the blocks on a file system that shares them), else piece by piece.
void copyBytes(CheckedSource &source, QSaveFile &file, qint64 size, const QString &destination)
{
    const auto fail = [&destination](int error) {
        throw FileError(QStringLiteral("Could not write %1: %2").arg(destination, systemError(error)));
    };
    qint64 left = size;
    bool inKernel = true;
    while (left > 0) {
        if (inKernel) {
            const ssize_t count = ::copy_file_range(source.descriptor(), nullptr, file.handle(), nullptr,
                                                    size_t(std::min<qint64>(left, qint64(1) << 30)), 0);
            if (count < 0 && errno == EINTR)
                continue;
            // Only the first call tells whether the kernel copies between these two files.
            if (count < 0 && left == size
                && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                inKernel = false;
                continue;
            }
            if (count < 0)
                fail(errno);
            if (count == 0)
                throw FileError(changedReason(source.path()));
            left -= qint64(count);
            continue;
        }
        const QByteArray piece = source.read(left);
        if (!writeAll(file.handle(), piece))
            fail(errno);
        left -= piece.size();
    }
}

/// Hashes `source` through to its end, two chains of different seeds so that an accidental
/// match of both is out of reach; `size` is what the open file measured. Returns nothing when
/// `carryOn` stops it part-way.
std::optional<DiskFileFingerprint> fingerprintOf(CheckedSource &source, qint64 size,
                                                 const std::function<bool()> &carryOn = {})
{
    DiskFileFingerprint fingerprint{0x746f6c766578ULL, 0x6469736b66696c65ULL};
    for (qint64 left = size; left > 0;) {
        if (carryOn && !carryOn())
            return std::nullopt;
        const QByteArray piece = source.read(left);
        fingerprint.first = quint64(qHashBits(piece.constData(), size_t(piece.size()), size_t(fingerprint.first)));
        fingerprint.second = quint64(qHashBits(piece.constData(), size_t(piece.size()), size_t(fingerprint.second)));
        left -= piece.size();
    }
    source.checkUnchanged();
    return fingerprint;
}

/// What the regular file at `path` is now. Throws FileError when it cannot be looked at or is
/// no regular file.
DiskFileIdentity regularFileIdentity(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        throw FileError(QStringLiteral("Could not read %1: %2").arg(path, systemError(errno)));
    if (!S_ISREG(info.st_mode))
        throw FileError(changedReason(path));
    return DiskFileIdentity::of(info);
}

/// The identity and fingerprint of the regular file at `path`, read through once; a file that
/// changes while it is read is read again, a few times at most.
std::pair<DiskFileIdentity, DiskFileFingerprint> lookAt(const QString &path)
{
    for (int attempt = 0;; ++attempt) {
        const DiskFileIdentity identity = regularFileIdentity(path);
        try {
            CheckedSource source(path, identity);
            return {identity, *fingerprintOf(source, identity.size)};
        } catch (const FileError &) {
            if (attempt == 3)
                throw;
        }
    }
}

} // namespace

DiskFileIdentity DiskFileIdentity::of(const struct stat &info)
{
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec)};
}

namespace {

/// Every DiskFile in being, so that a save can find the files some node still holds.
struct LiveFiles
{
    std::mutex mutex;
    std::unordered_set<DiskFile *> files;
};

LiveFiles &liveFiles()
{
    static LiveFiles live;
    return live;
}

} // namespace

DiskFile::DiskFile(QString path, DiskFileIdentity identity) : m_place{std::move(path), identity}
{
    LiveFiles &live = liveFiles();
    const std::lock_guard lock(live.mutex);
    live.files.insert(this);
}

DiskFile::DiskFile(QString path, DiskFileIdentity identity, DiskFileFingerprint fingerprint)
    : DiskFile(std::move(path), identity)
{
    m_fingerprint = fingerprint;
}

DiskFile::~DiskFile()
{
    // Taken out under the lock: below() may be looking at this file right now, and finds it
    // already gone from its last holder.
    LiveFiles &live = liveFiles();
    const std::lock_guard lock(live.mutex);
    live.files.erase(this);
}

std::vector<std::shared_ptr<DiskFile>> DiskFile::below(const QString &folder)
{
    std::vector<std::shared_ptr<DiskFile>> found;
    {
        // Only taken here: a file whose last holder lets go of it is removed from the list
        // under this lock, so none is let go of while it is held.
        LiveFiles &live = liveFiles();
        const std::lock_guard lock(live.mutex);
        found.reserve(live.files.size());
        for (DiskFile *file : live.files) {
            if (std::shared_ptr<DiskFile> held = file->weak_from_this().lock())
                found.push_back(std::move(held));
        }
    }
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    std::erase_if(found, [&prefix](const std::shared_ptr<DiskFile> &file) { return !file->path().startsWith(prefix); });
    return found;
}

namespace {

/// The fingerprints still being taken on pool threads, for waitForFingerprints.
struct PendingFingerprints
{
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

PendingFingerprints &pendingFingerprints()
{
    static PendingFingerprints pending;
    return pending;
}

} // namespace

std::optional<DiskFileFingerprint> DiskFile::fingerprintAsItWas(const QString &path, const DiskFileIdentity &identity,
                                                                const std::function<bool()> &carryOn)
{
    try {
        CheckedSource source(path, identity);
        return fingerprintOf(source, identity.size, carryOn);
    } catch (const FileError &) {
        return std::nullopt;   // changed or gone before it could be read: its bytes stay unknown
    }
}

std::shared_ptr<DiskFile> DiskFile::look(const QString &path)
{
    const DiskFileIdentity identity = regularFileIdentity(path);
    { const CheckedSource readable(path, identity); }

    auto file = std::make_shared<DiskFile>(path, identity);
    const std::lock_guard lock(file->m_mutex);
    fingerprintInBackground(file, path, identity);
    return file;
}

void DiskFile::fingerprintInBackground(const std::shared_ptr<DiskFile> &file, const QString &path,
                                       const DiskFileIdentity &identity)
{
    file->m_fingerprinting = true;
    const quint64 generation = ++file->m_generation;
    PendingFingerprints &pending = pendingFingerprints();
    {
        const std::lock_guard lock(pending.mutex);
        ++pending.count;
    }
    QThreadPool::globalInstance()->start([weak = std::weak_ptr<DiskFile>(file), path, identity, generation] {
        // A document closed meanwhile needs no fingerprint: the read stops at the next piece.
        const std::optional<DiskFileFingerprint> fingerprint =
            fingerprintAsItWas(path, identity, [&weak] { return !weak.expired(); });
        if (const std::shared_ptr<DiskFile> self = weak.lock()) {
            // What the document holds are the bytes as they were when looked at, wherever a save
            // has put them since.
            const std::lock_guard lock(self->m_mutex);
            if (self->m_generation == generation) {
                self->m_fingerprint = fingerprint;
                self->m_fingerprinting = false;
                self->m_fingerprinted.notify_all();
            }
        }
        PendingFingerprints &pending = pendingFingerprints();
        const std::lock_guard lock(pending.mutex);
        if (--pending.count == 0)
            pending.done.notify_all();
    });
}

void DiskFile::waitForFingerprints()
{
    PendingFingerprints &pending = pendingFingerprints();
    std::unique_lock lock(pending.mutex);
    pending.done.wait(lock, [&] { return pending.count == 0; });
}

void DiskFile::waitForOwnFingerprint(std::unique_lock<std::mutex> &lock) const
{
    m_fingerprinted.wait(lock, [this] { return !m_fingerprinting; });
}

QFuture<DiskFile::Freshness> DiskFile::refresh()
{
    const Place at = place();
    struct stat info {};
    if (::lstat(QFile::encodeName(at.path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return QtFuture::makeReadyFuture(Freshness::gone);
    const DiskFileIdentity identity = DiskFileIdentity::of(info);
    if (identity == at.identity)
        return QtFuture::makeReadyFuture(Freshness::unchanged);
    const std::shared_ptr<DiskFile> self = weak_from_this().lock();
    if (identity.size != at.identity.size) {
        // Other bytes for certain: a file of a gigabyte re-exported by another program held a
        // save for seconds while it was read through here to learn as much.
        const std::lock_guard lock(m_mutex);
        m_place.identity = identity;
        m_fingerprint.reset();
        ++m_generation;
        if (self) {
            fingerprintInBackground(self, at.path, identity);
        } else {
            m_fingerprinting = false;
            m_fingerprinted.notify_all();
        }
        return QtFuture::makeReadyFuture(Freshness::changed);
    }
    if (!self)
        return QtFuture::makeReadyFuture(readToTellTouchFromChange(at.path));
    // Only the bytes tell a touch from a change, and a gigabyte takes seconds to read: the
    // thread that asked, a window's, is not held meanwhile.
    auto promise = std::make_shared<QPromise<Freshness>>();
    QFuture<Freshness> answer = promise->future();
    QThreadPool::globalInstance()->start([self, path = at.path, promise] {
        promise->start();
        promise->addResult(self->readToTellTouchFromChange(path));
        promise->finish();
    });
    return answer;
}

DiskFile::Freshness DiskFile::readToTellTouchFromChange(const QString &path)
{
    std::pair<DiskFileIdentity, DiskFileFingerprint> now;
    try {
        now = lookAt(path);
    } catch (const FileError &) {
        return Freshness::gone;
    }
    std::unique_lock lock(m_mutex);
    if (m_fingerprinting) {
        // The fingerprint of the open may wait for a pool thread, and this one holds one.
        QThreadPool::globalInstance()->releaseThread();
        waitForOwnFingerprint(lock);
        QThreadPool::globalInstance()->reserveThread();
    }
    const bool same = m_fingerprint && *m_fingerprint == now.second;
    m_place.identity = now.first;
    m_fingerprint = now.second;
    ++m_generation;
    return same ? Freshness::sameBytes : Freshness::changed;
}

DiskFile::Place DiskFile::place() const
{
    const std::lock_guard lock(m_mutex);
    return m_place;
}

QString DiskFile::path() const
{
    return place().path;
}

DiskFileIdentity DiskFile::identity() const
{
    return place().identity;
}

void DiskFile::readPieces(const std::function<void(QByteArrayView)> &piece) const
{
    const Place at = place();
    CheckedSource source(at.path, at.identity);
    for (qint64 left = at.identity.size; left > 0;) {
        const QByteArray bytes = source.read(left);
        piece(bytes);
        left -= bytes.size();
    }
    source.checkUnchanged();
}

bool DiskFile::sameBytes(const DiskFile &other) const
{
    const Place mine = place();
    const Place theirs = other.place();
    if (mine.identity == theirs.identity)
        return true;
    if (mine.identity.size != theirs.identity.size)
        return false;
    try {
        CheckedSource a(mine.path, mine.identity);
        CheckedSource b(theirs.path, theirs.identity);
        for (qint64 left = mine.identity.size; left > 0;) {
            const QByteArray piece = a.read(left);
            if (piece != b.read(left))
                return false;
            left -= piece.size();
        }
        a.checkUnchanged();
        b.checkUnchanged();
        return true;
    } catch (const FileError &) {
        return false;
    }
}

bool DiskFile::sameBytes(const QByteArray &bytes) const
{
    const Place at = place();
    if (at.identity.size != bytes.size())
        return false;
    try {
        qsizetype offset = 0;
        bool same = true;
        readPieces([&](QByteArrayView piece) {
            same = same && piece == QByteArrayView(bytes).sliced(offset, piece.size());
            offset += piece.size();
        });
        return same;
    } catch (const FileError &) {
        return false;
    }
}

void DiskFile::putAt(const QString &destination, bool mayLink) const
{
    const Place at = place();
    const QByteArray target = QFile::encodeName(destination);
    if (mayLink && ::link(QFile::encodeName(at.path).constData(), target.constData()) == 0) {
        // The link is checked, not the name it was made from: that name may have been given to
        // another file between the look and the link.
        struct stat info {};
        if (::lstat(target.constData(), &info) == 0 && DiskFileIdentity::of(info) == at.identity)
            return;
        ::unlink(target.constData());
        throw FileError(QStringLiteral("Could not write %1: %2").arg(destination, changedReason(at.path)));
    }

    CheckedSource source = [&]() -> CheckedSource {
        try {
            return CheckedSource(at.path, at.identity);
        } catch (const FileError &error) {
            throw FileError(QStringLiteral("Could not write %1: %2").arg(destination, error.message()));
        }
    }();
    QSaveFile file(destination);
    // Unbuffered, and written through its descriptor only, so nothing waits in a buffer of its own.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(QStringLiteral("Could not write %1: %2").arg(destination, file.errorString()));
    try {
        copyBytes(source, file, at.identity.size, destination);
        source.checkUnchanged();
    } catch (const FileError &error) {
        file.cancelWriting();
        if (error.message().startsWith(QLatin1String("Could not write ")))
            throw;
        throw FileError(QStringLiteral("Could not write %1: %2").arg(destination, error.message()));
    }
    if (!file.commit())
        throw FileError(QStringLiteral("Could not write %1: %2").arg(destination, file.errorString()));
}

void DiskFile::moveTo(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    std::shared_ptr<const void> released;
    const std::lock_guard lock(m_mutex);
    m_place = {path, DiskFileIdentity::of(info)};
    released = std::move(m_keeper);
    m_identityBeforeHeld.reset();
}

void DiskFile::followTo(const QString &path)
{
    const std::lock_guard lock(m_mutex);
    m_place.path = path;
}

void DiskFile::holdAt(const QString &path, std::shared_ptr<const void> keeper)
{
    const std::lock_guard lock(m_mutex);
    m_place.path = path;
    m_keeper = std::move(keeper);
    m_identityBeforeHeld.reset();
}

bool DiskFile::holdIfStill(const Place &was, const QString &path, std::shared_ptr<const void> keeper)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const std::lock_guard lock(m_mutex);
    if (m_keeper || m_place.path != was.path || !(m_place.identity == was.identity))
        return false;
    // The same bytes under another identity: the fingerprint taken of them holds.
    m_identityBeforeHeld = m_place.identity;
    m_place = {path, DiskFileIdentity::of(info)};
    m_keeper = std::move(keeper);
    return true;
}

DiskFileIdentity DiskFile::identityBeforeHeld() const
{
    const std::lock_guard lock(m_mutex);
    return m_identityBeforeHeld.value_or(m_place.identity);
}

bool DiskFile::isHeld() const
{
    const std::lock_guard lock(m_mutex);
    return m_keeper != nullptr;
}

} // namespace tolvex
