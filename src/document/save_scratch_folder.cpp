// Names and marks of the scratch folders of package saves.
#include "document/save_scratch_folder.h"

#include "document/content_type.h"

#include <QFile>
#include <QUuid>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvex::SaveScratchFolder {

namespace {

constexpr QLatin1StringView savingMark(".saving-");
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

/// The ".NAME" part of a scratch folder's name, nullopt when the rest is not exactly
/// ".saving-ID" with or without ".old".
std::optional<QStringView> dottedOwner(QStringView entry)
{
    if (entry.endsWith(asideSuffix))
        entry.chop(asideSuffix.size());
    if (entry.size() <= savingMark.size() + idLength)
        return std::nullopt;
    const QStringView id = entry.last(idLength);
    const QStringView head = entry.chopped(idLength);
    if (!std::all_of(id.begin(), id.end(), isLowerHex) || !head.endsWith(savingMark))
        return std::nullopt;
    return head.chopped(savingMark.size());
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
    return u'.' + packageName + savingMark + QUuid::createUuid().toString(QUuid::Id128).left(idLength);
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
    const std::optional<QStringView> owner = dottedOwner(entry);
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

} // namespace tolvex::SaveScratchFolder
