// Files a save took out of the way of the package it replaced, kept while they are still held.
#include "document/held_files.h"

#include "document/disk_file.h"
#include "document/file_node.h"
#include "document/holder_mark.h"
#include "document/save_scratch_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvex::HeldFiles {

namespace {

/// The held folder, marked with its holder (this process) while any file in it is held; removed
/// with the last of them. Nothing in it is kept open: its disk can be unmounted meanwhile.
class Folder
{
public:
    explicit Folder(QString path) : m_path(std::move(path)) {}
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    ~Folder() { QDir(m_path).removeRecursively(); }

    [[nodiscard]] const QString &path() const { return m_path; }

private:
    QString m_path;
};

/// Makes the held folder at `path`, marked with this process as its holder before it is marked as
/// Tolvex's own: only a folder that carries both is ever tidied, so no other Tolvex takes it for
/// a left over one meanwhile. False, with nothing left, when it cannot be made.
bool makeHeldFolder(const QString &path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
        return false;
    if (HolderMark::put(path) && SaveScratchFolder::mark(path))
        return true;
    QDir(path).removeRecursively();
    return false;
}

/// Whether the held folder at `path` is left over by a Tolvex that ended.
bool isAbandoned(const QString &path)
{
    if (!SaveScratchFolder::isMarked(path))
        return false;
    switch (HolderMark::of(path)) {
    case HolderMark::Liveness::gone:
        return true;
    case HolderMark::Liveness::unmarked:
        // An earlier build held its folders locked instead.
        return !SaveScratchFolder::Lock::isHeld(path);
    case HolderMark::Liveness::live:
    case HolderMark::Liveness::unknown:
        break;
    }
    return false;
}

std::optional<DiskFileIdentity> identityAt(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return DiskFileIdentity::of(info);
}

std::atomic<bool> linksRefused{false};

bool link(const QString &from, const QString &to)
{
    if (linksRefused.load())
        return false;
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

/// One copy at a time: two large materials removed together are not read side by side off the
/// same disk.
QThreadPool &copies()
{
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    (void)once;
    return pool;
}

/// The files a copy is being made of, so that a file is copied once however often it is let go,
/// each with whether it is still wanted: one put back meanwhile (an Undo) is not held at its copy.
/// Keyed by owner: a file let go while its copy waits is never taken for a later one made where
/// it stood in memory.
struct Copying
{
    std::mutex mutex;
    std::map<std::weak_ptr<DiskFile>, bool, std::owner_less<>> files;
};
Copying &copying()
{
    static Copying state;
    return state;
}

std::atomic<bool> lettingGo{false};

/// Where tests hold a copy mid-way, to act while it is under way.
struct Midway
{
    std::mutex mutex;
    bool closed = false;
    int waiting = 0;
};
Midway &midway()
{
    static Midway state;
    return state;
}

/// Waits while tests hold copies mid-way, for as long as `wanted` says the copy still is.
void passMidway(const std::function<bool()> &wanted)
{
    Midway &state = midway();
    std::unique_lock lock(state.mutex);
    if (!state.closed)
        return;
    ++state.waiting;
    // Nothing tells of a file let go: it is looked at now and then.
    while (state.closed && wanted()) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lock.lock();
    }
    --state.waiting;
}

/// Copies the regular file at `from`, as long as it is the file `identity` says, to `to` through
/// QSaveFile, asking `wanted` before each piece; false, nothing left at `to`, when it cannot, the
/// file changed meanwhile or the copy is no longer wanted.
bool copyChecked(const QString &from, const DiskFileIdentity &identity, const QString &to,
                 const std::function<bool()> &wanted)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    struct stat info {};
    if (::fstat(source.handle(), &info) != 0 || DiskFileIdentity::of(info) != identity)
        return false;
    QSaveFile copy(to);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    for (qint64 left = identity.size; left > 0;) {
        if (left < identity.size)
            passMidway(wanted);
        if (!wanted()) {
            copy.cancelWriting();
            return false;
        }
        const qint64 read = source.read(piece.data(), std::min<qint64>(piece.size(), left));
        if (read <= 0 || copy.write(piece.constData(), read) != read) {
            copy.cancelWriting();
            return false;
        }
        left -= read;
    }
    // Rewritten while it was read, it is not the file the document holds.
    if (::fstat(source.handle(), &info) != 0 || DiskFileIdentity::of(info) != identity) {
        copy.cancelWriting();
        return false;
    }
    return copy.commit();
}

/// holdAside where no link could be made at once: the file is found (where its package went, when
/// `packageIdentity` is given and it is not where it was), linked or copied into a held folder
/// beside its package, and held there, unless a save or an Undo moved it meanwhile.
void keepInBackground(const std::shared_ptr<DiskFile> &file, const DiskFile::Place &was, const QString &root,
                      const std::optional<FolderIdentity> &packageIdentity)
{
    {
        Copying &state = copying();
        const std::lock_guard lock(state.mutex);
        const auto [entry, added] = state.files.try_emplace(std::weak_ptr<DiskFile>(file), true);
        entry->second = true;
        if (!added)
            return;
    }
    copies().start([weak = std::weak_ptr<DiskFile>(file), was, root, packageIdentity] {
        // Taken out whatever happens; answers whether the copy is still wanted.
        const auto stillWanted = [&weak] {
            Copying &state = copying();
            const std::lock_guard lock(state.mutex);
            const auto entry = state.files.find(weak);
            const bool wanted = entry != state.files.end() && entry->second;
            if (entry != state.files.end())
                state.files.erase(entry);
            return wanted;
        };
        auto done = qScopeGuard([&stillWanted] { (void)stillWanted(); });
        // The copy has a reader only while the document holds the file, has not put it back and
        // no save has held it elsewhere: once its window closes, or Tolvex quits, nothing can
        // bring the removal back, and a copy of gigabytes would keep the process from ending for
        // nobody. The file is not held here meanwhile, so that a close lets go of it.
        const auto wanted = [&weak] {
            if (lettingGo.load())
                return false;
            // A save that left the file out took it out of the package's way itself.
            if (const std::shared_ptr<DiskFile> file = weak.lock(); !file || file->isHeld())
                return false;
            Copying &state = copying();
            const std::lock_guard lock(state.mutex);
            const auto entry = state.files.find(weak);
            return entry != state.files.end() && entry->second;
        };
        if (!wanted())
            return;   // let go, put back, or held by a save meanwhile
        QString packageNow = root;
        if (identityAt(was.path) != was.identity) {
            const std::optional<QString> now = packageIdentity ? FollowedFolder::find(root, *packageIdentity)
                                                               : std::nullopt;
            if (!now || *now == root || identityAt(*now + was.path.mid(root.size())) != was.identity)
                return;
            packageNow = *now;
        }
        const QString source = packageNow + was.path.mid(root.size());
        const QFileInfo package(packageNow);
        const QString path = package.absolutePath() + u'/' + SaveScratchFolder::newHeldName(package.fileName());
        if (!makeHeldFolder(path))
            return;
        // Goes with the copy unless the file is held there: Tolvex made it, and nothing else.
        auto folder = std::make_shared<Folder>(path);
        const QString at = path + QStringLiteral("/1-") + QFileInfo(was.path).fileName();
        if (!link(source, at) && !copyChecked(source, was.identity, at, wanted))
            return;
        done.dismiss();
        const std::shared_ptr<DiskFile> held = weak.lock();
        if (stillWanted() && held && !lettingGo.load())
            held->holdIfStill(was, at, folder);
    });
}

} // namespace

void keepStillHeld(const QString &packagePath, const QString &replaced)
{
    const QFileInfo package(packagePath);
    const QString root = package.absoluteFilePath();
    std::shared_ptr<Folder> folder;
    int count = 0;
    for (const std::shared_ptr<DiskFile> &file : DiskFile::below(root)) {
        const DiskFile::Place place = file->place();
        // One the new package holds was taken from there by the save.
        if (identityAt(place.path) == place.identity)
            continue;
        const QString inPackage = place.path.mid(root.size() + 1);
        const QString previous = replaced + u'/' + inPackage;
        if (identityAt(previous) != place.identity)
            continue;   // changed or removed by another program: nothing of it to keep
        if (!folder) {
            const QString path = package.absolutePath() + u'/' + SaveScratchFolder::newHeldName(package.fileName());
            if (!makeHeldFolder(path))
                return;
            folder = std::make_shared<Folder>(path);
        }
        // Numbered, as two held files may share a name from different folders of the package.
        const QString held = folder->path() + u'/' + QString::number(++count) + u'-' + QFileInfo(inPackage).fileName();
        if (std::rename(QFile::encodeName(previous).constData(), QFile::encodeName(held).constData()) == 0)
            file->holdAt(held, folder);
    }
}

void holdAside(const QString &packagePath, DiskFile &file, const std::optional<FolderIdentity> &packageIdentity)
{
    if (file.isHeld())
        return;
    const QFileInfo package(packagePath);
    const QString root = package.absoluteFilePath();
    const DiskFile::Place place = file.place();
    if (!place.path.startsWith(root + u'/'))
        return;
    if (identityAt(place.path) == place.identity) {
        const QString path = package.absolutePath() + u'/' + SaveScratchFolder::newHeldName(package.fileName());
        if (!makeHeldFolder(path))
            return;
        auto folder = std::make_shared<Folder>(path);
        const QString held = path + QStringLiteral("/1-") + QFileInfo(place.path).fileName();
        if (link(place.path, held)) {
            file.holdAt(held, folder);
            return;
        }
        // The folder goes with `folder`; the copy makes its own.
    } else if (!packageIdentity) {
        return;   // changed or gone: nothing of it to keep
    }
    if (const std::shared_ptr<DiskFile> shared = file.weak_from_this().lock())
        keepInBackground(shared, place, root, packageIdentity);
}

void waitForCopies()
{
    copies().waitForDone();
}

bool copiesDoneWithin(int msecs)
{
    return copies().waitForDone(msecs);
}

bool letCopiesGo(int msecs)
{
    lettingGo.store(true);
    if (!copies().waitForDone(msecs))
        return false;
    lettingGo.store(false);
    return true;
}

void holdCopiesMidwayForTests(bool hold)
{
    Midway &state = midway();
    const std::lock_guard lock(state.mutex);
    state.closed = hold;
}

bool aCopyWaitsMidwayForTests()
{
    Midway &state = midway();
    const std::lock_guard lock(state.mutex);
    return state.waiting > 0;
}

void setLinksRefusedForTests(bool refused)
{
    linksRefused.store(refused);
}

void putBack(const QString &inPackage, DiskFile &file)
{
    {
        // Back before its copy was made: the copy is not wanted.
        Copying &state = copying();
        const std::lock_guard lock(state.mutex);
        if (const auto entry = state.files.find(file.weak_from_this()); entry != state.files.end())
            entry->second = false;
    }
    if (!file.isHeld())
        return;
    const std::optional<DiskFileIdentity> standing = identityAt(inPackage);
    if (standing == file.identity() || standing == file.identityBeforeHeld())
        file.moveTo(inPackage);
}

void removeAbandoned(const QString &folder, const QString &packageName)
{
    const QStringList entries =
        QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (!SaveScratchFolder::isHeldFolderOf(entry, packageName))
            continue;
        const QString path = folder + u'/' + entry;
        if (isAbandoned(path))
            QDir(path).removeRecursively();
    }
}

} // namespace tolvex::HeldFiles
