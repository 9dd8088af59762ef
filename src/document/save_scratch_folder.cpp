// Names and marks of the scratch folders of package saves.
#include "document/save_scratch_folder.h"

#include "document/content_type.h"
#include "document/file_node.h"

#include <QFile>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tolvex::SaveScratchFolder {

namespace {

constexpr QLatin1StringView savingMark(".saving-");
constexpr QLatin1StringView heldMark(".held-");
constexpr QLatin1StringView asideSuffix(".old");
/// The ID is the first twelve hex digits of a new UUID.
constexpr qsizetype idLength = 12;

QString markPath(const QString &folder)
{
    return folder + u'/' + markFileName();
}

bool isLowerHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

/// The ".NAME" part of `entry` when the rest is exactly `mark` and an ID.
std::optional<QStringView> dottedOwner(QStringView entry, QLatin1StringView mark)
{
    if (entry.size() <= mark.size() + idLength)
        return std::nullopt;
    const QStringView id = entry.last(idLength);
    const QStringView head = entry.chopped(idLength);
    if (!std::all_of(id.begin(), id.end(), isLowerHex) || !head.endsWith(mark))
        return std::nullopt;
    return head.chopped(mark.size());
}

/// The ".NAME" part of a scratch folder's name, nullopt when the rest is not exactly
/// ".saving-ID" with or without ".old".
std::optional<QStringView> dottedOwner(QStringView entry)
{
    if (entry.endsWith(asideSuffix))
        entry.chop(asideSuffix.size());
    return dottedOwner(entry, savingMark);
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(idLength);
}

bool isKind(const QString &path, mode_t kind)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

} // namespace

QString markFileName()
{
    return QStringLiteral(".tolvex-save-under-way");
}

QString newName(const QString &packageName)
{
    return u'.' + packageName + savingMark + newId();
}

QString newHeldName(const QString &packageName)
{
    return u'.' + packageName + heldMark + newId();
}

bool isHeldFolderOf(const QString &entry, const QString &packageName)
{
    const std::optional<QStringView> owner = dottedOwner(entry, heldMark);
    return owner && *owner == QString(u'.' + packageName);
}

QString asideName(const QString &scratchName)
{
    return scratchName + asideSuffix;
}

bool isAside(const QString &entry)
{
    return entry.endsWith(asideSuffix);
}

QString scratchNameOf(const QString &aside)
{
    return aside.chopped(asideSuffix.size());
}

bool belongsTo(const QString &entry, const QString &packageName)
{
    const std::optional<QStringView> owner = dottedOwner(entry);
    return owner && *owner == QString(u'.' + packageName);
}

std::optional<QString> ownerOf(const QString &entry)
{
    std::optional<QStringView> owner = dottedOwner(entry);
    if (!owner)
        owner = dottedOwner(entry, heldMark);
    if (!owner || !owner->startsWith(u'.'))
        return std::nullopt;
    const QString name = owner->sliced(1).toString();
    // Only a native document is saved this way: ".notes.txt.saving-…" is no folder of ours
    // whatever it holds.
    const QString extension = u'.' + ContentType::nativeDocument().extensions.value(0);
    if (name.size() <= extension.size() || !name.endsWith(extension, Qt::CaseInsensitive))
        return std::nullopt;
    return name;
}

bool mark(const QString &path)
{
    // Made new or not at all: an empty file says all a mark has to say.
    const int descriptor = ::open(QFile::encodeName(markPath(path)).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

bool isMarked(const QString &path)
{
    return isKind(path, S_IFDIR) && isKind(markPath(path), S_IFREG);
}

void unmark(const QString &path)
{
    if (isKind(markPath(path), S_IFREG))
        ::unlink(QFile::encodeName(markPath(path)).constData());
}

Lock Lock::made(const QString &path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
        throw FileError(QStringLiteral("Could not create the folder %1: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    Lock lock(path);
    if (lock.m_descriptor >= 0)
        ::flock(lock.m_descriptor, LOCK_EX);
    return lock;
}

bool Lock::isHeld(const QString &path)
{
    const Lock probe(path);
    return probe.m_descriptor >= 0 && ::flock(probe.m_descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

Lock::Lock(const QString &path)
    : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW))
{
}

Lock::Lock(Lock &&other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

Lock::~Lock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

} // namespace tolvex::SaveScratchFolder
