// Following a folder by its inode, watched through inotify, found again by walking its disk.
#include "document/followed_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvex {

namespace {

/// The watches of every followed folder, on one inotify descriptor for the process (a user gets
/// few inotify instances). Two folders followed at one inode share the kernel's one watch.
class Watches
{
public:
    static Watches &instance()
    {
        static Watches watches;   // its descriptor lives as long as the process
        return watches;
    }

    /// A watch on the folder at `path`, or -1 when inotify is not to be had.
    int add(const QString &path)
    {
        const std::lock_guard lock(m_mutex);
        if (m_descriptor < 0)
            m_descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_descriptor < 0)
            return -1;
        drain();
        // Only the folder's end is asked for; its unmount and the watch's end always come.
        const int watch = ::inotify_add_watch(m_descriptor, QFile::encodeName(path).constData(),
                                              IN_DELETE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW);
        if (watch >= 0 && m_holders[watch]++ == 0)
            m_ended.erase(watch);
        return watch;
    }

    void remove(int watch)
    {
        const std::lock_guard lock(m_mutex);
        drain();
        const auto holders = m_holders.find(watch);
        if (holders == m_holders.end() || --holders->second > 0)
            return;
        m_holders.erase(holders);
        if (m_ended.erase(watch) == 0)
            ::inotify_rm_watch(m_descriptor, watch);
    }

    /// The folder was removed, or its disk unmounted: the watch, and its hold on the inode, ended.
    bool hasEnded(int watch)
    {
        const std::lock_guard lock(m_mutex);
        drain();
        return m_ended.contains(watch);
    }

private:
    void drain()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = ::read(m_descriptor, buffer, sizeof buffer);
            if (length <= 0)
                return;
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->mask & (IN_DELETE_SELF | IN_UNMOUNT | IN_IGNORED))
                    m_ended.insert(event->wd);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    std::mutex m_mutex;
    int m_descriptor = -1;
    std::unordered_map<int, int> m_holders;   ///< watch → folders following it
    std::unordered_set<int> m_ended;
};

bool isFolder(const QString &path, dev_t device, ino_t inode)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_dev == device && info.st_ino == inode;
}

dev_t deviceOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : dev_t(-1);
}

/// Folders a search reads before it gives up: a disk of millions of folders is not walked whole.
constexpr int defaultMostFolders = 200'000;
std::atomic<int> mostFoldersSearched = defaultMostFolders;

/// Walks folders on one disk, breadth first, each at most once, for the folder of one inode.
class Search
{
public:
    Search(dev_t device, ino_t inode) : m_device(device), m_inode(inode) {}

    /// Looks in `folder` and, when `deep`, below it.
    std::optional<QString> below(const QString &folder, bool deep)
    {
        std::deque<QString> queue{folder};
        while (!queue.empty() && m_read < m_mostFolders) {
            const QString current = queue.front();
            queue.pop_front();
            // A folder only looked into is walked again when the search goes below it.
            if (deep && m_walked.contains(current))
                continue;
            if (deep)
                m_walked.insert(current);
            ++m_read;
            DIR *dir = ::opendir(QFile::encodeName(current).constData());
            if (!dir)
                continue;
            std::optional<QString> found;
            while (const dirent *entry = ::readdir(dir)) {
                if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)
                    continue;
                const QByteArray name(entry->d_name);
                if (name == "." || name == "..")
                    continue;
                const QString path = current + u'/' + QFile::decodeName(name);
                if (entry->d_ino == m_inode && isFolder(path, m_device, m_inode)) {
                    found = path;
                    break;
                }
                // Another disk mounted below is not where a rename can have taken it.
                if (deep && deviceOf(path) == m_device)
                    queue.push_back(path);
            }
            ::closedir(dir);
            if (found)
                return found;
        }
        return std::nullopt;
    }

private:
    dev_t m_device;
    ino_t m_inode;
    QSet<QString> m_walked;
    int m_read = 0;
    int m_mostFolders = mostFoldersSearched;
};

/// Where the folder of `inode` on `device`, which stood at `path`, went on its disk. A rename keeps
/// a folder on its disk: it is looked for where a file manager most often puts it (beside where it
/// was, in the trash), then ever further from where it was, up to the top of its disk.
std::optional<QString> searchFor(const QString &path, dev_t device, ino_t inode)
{
    const QString parent = QFileInfo(path).absolutePath();
    QString top = parent;
    while (top != u"/" && deviceOf(QFileInfo(top).absolutePath()) == device)
        top = QFileInfo(top).absolutePath();
    const QString user = QString::number(::getuid());
    const QStringList trashes{
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files"),
        top + QStringLiteral("/.Trash-") + user + QStringLiteral("/files"),
        top + QStringLiteral("/.Trash/") + user + QStringLiteral("/files"),
    };
    Search search(device, inode);
    std::optional<QString> found = search.below(parent, false);
    for (const QString &trash : trashes) {
        if (!found && deviceOf(trash) == device)
            found = search.below(trash, false);
    }
    for (QString from = parent; !found; from = QFileInfo(from).absolutePath()) {
        found = search.below(from, true);
        if (from == top || from == u"/")
            break;
    }
    return found;
}

} // namespace

FollowedFolder::FollowedFolder(const QString &path) : m_path(path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_watch = Watches::instance().add(path);
    // Watched too late: the folder there now is another one.
    if (m_watch >= 0 && !isFolder(path, m_device, m_inode)) {
        Watches::instance().remove(std::exchange(m_watch, -1));
        m_inode = 0;
    }
}

FollowedFolder::FollowedFolder(FollowedFolder &&other) noexcept
    : m_path(std::move(other.m_path)), m_device(other.m_device), m_inode(std::exchange(other.m_inode, 0)),
      m_watch(std::exchange(other.m_watch, -1)), m_lastFound(std::move(other.m_lastFound))
{
}

FollowedFolder &FollowedFolder::operator=(FollowedFolder &&other) noexcept
{
    if (this == &other)
        return *this;
    if (m_watch >= 0)
        Watches::instance().remove(m_watch);
    m_path = std::move(other.m_path);
    m_device = other.m_device;
    m_inode = std::exchange(other.m_inode, 0);
    m_watch = std::exchange(other.m_watch, -1);
    m_lastFound = std::move(other.m_lastFound);
    return *this;
}

FollowedFolder::~FollowedFolder()
{
    if (m_watch >= 0)
        Watches::instance().remove(m_watch);
}

std::optional<FolderIdentity> FollowedFolder::identity() const
{
    if (!isFollowed())
        return std::nullopt;
    return FolderIdentity{quint64(m_device), quint64(m_inode)};
}

std::optional<QString> FollowedFolder::whereNow() const
{
    if (!isFollowed() || (m_watch >= 0 && Watches::instance().hasEnded(m_watch)))
        return std::nullopt;
    if (isFolder(m_path, m_device, m_inode))
        return m_path;
    if (!m_lastFound.isEmpty() && isFolder(m_lastFound, m_device, m_inode))
        return m_lastFound;
    std::optional<QString> found = searchFor(m_path, m_device, m_inode);
    if (found)
        m_lastFound = *found;
    return found;
}

std::optional<QString> FollowedFolder::find(const QString &wasAt, const FolderIdentity &identity)
{
    const auto device = dev_t(identity.device);
    const auto inode = ino_t(identity.inode);
    if (inode == 0 || wasAt.isEmpty())
        return std::nullopt;
    if (isFolder(wasAt, device, inode))
        return wasAt;
    return searchFor(QFileInfo(wasAt).absoluteFilePath(), device, inode);
}

bool FollowedFolder::standsOnItsDisk() const
{
    return isFollowed() && m_watch >= 0 && !Watches::instance().hasEnded(m_watch);
}

void FollowedFolder::setMostFoldersSearched(int folders)
{
    mostFoldersSearched = folders > 0 ? folders : defaultMostFolders;
}

} // namespace tolvex
