// A folder's holder told by pid and start time, checked against /proc.
#include "document/holder_mark.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSysInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace tolvex::HolderMark {

namespace {

const QString &markName()
{
    static const QString name = QStringLiteral(".tolvex-holder");
    return name;
}

/// The start time in /proc/PID/stat (the 22nd field, counted in clock ticks since the boot);
/// nothing when no such process runs.
std::optional<QByteArray> startTimeOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name, second, is in parentheses and may hold spaces and parentheses itself.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(nameEnd + 1).simplified().split(' ');
    constexpr qsizetype startTimeField = 22 - 3;   // the fields after the name begin at the third
    if (fields.size() <= startTimeField)
        return std::nullopt;
    return fields[startTimeField];
}

QByteArray pidNamespace()
{
    char target[64] = {};
    const ssize_t length = ::readlink("/proc/self/ns/pid", target, sizeof target - 1);
    return length > 0 ? QByteArray(target, length) : QByteArray();
}

} // namespace

std::optional<Holder> thisProcess(const QString &folder)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return std::nullopt;
    const std::optional<QByteArray> started = startTimeOf(::getpid());
    if (!started)
        return std::nullopt;
    return Holder{QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId(), pidNamespace(), ::getpid(), *started,
                  info.st_dev, info.st_ino};
}

Liveness judge(const Holder &holder, const QString &folder)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return Liveness::unknown;
    if (info.st_dev != holder.device || info.st_ino != holder.inode)
        return Liveness::gone;   // a copy, or another folder at that name: the holder holds the one marked
    // Another machine's processes (the folder on a shared disk) cannot be looked at from here.
    if (holder.machine.isEmpty() || holder.machine != QSysInfo::machineUniqueId())
        return Liveness::unknown;
    if (holder.boot != QSysInfo::bootUniqueId())
        return Liveness::gone;   // this machine has started again since
    if (holder.pidNamespace != pidNamespace())
        return Liveness::unknown;
    const std::optional<QByteArray> started = startTimeOf(holder.pid);
    return started && *started == holder.started ? Liveness::live : Liveness::gone;
}

QByteArray encode(const Holder &holder)
{
    return "machine " + holder.machine + "\nboot " + holder.boot + "\npid-namespace " + holder.pidNamespace
        + "\npid " + QByteArray::number(holder.pid) + "\nstarted " + holder.started + "\nfolder "
        + QByteArray::number(quint64(holder.device)) + ' ' + QByteArray::number(quint64(holder.inode)) + '\n';
}

std::optional<Holder> decode(const QByteArray &text)
{
    Holder holder;
    int found = 0;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space <= 0)
            continue;
        const QByteArray key = line.left(space);
        const QByteArray value = line.mid(space + 1);
        bool ok = true;
        if (key == "machine") {
            holder.machine = value;
        } else if (key == "boot") {
            holder.boot = value;
        } else if (key == "pid-namespace") {
            holder.pidNamespace = value;
        } else if (key == "pid") {
            holder.pid = value.toLongLong(&ok);
        } else if (key == "started") {
            holder.started = value;
        } else if (key == "folder") {
            const QList<QByteArray> numbers = value.split(' ');
            bool inodeOk = false;
            ok = numbers.size() == 2;
            if (ok) {
                holder.device = dev_t(numbers[0].toULongLong(&ok));
                holder.inode = ino_t(numbers[1].toULongLong(&inodeOk));
            }
            ok = ok && inodeOk;
        } else {
            continue;   // a later build's word: what this one needs is still there
        }
        if (!ok)
            return std::nullopt;
        ++found;
    }
    if (found != 6 || holder.pid <= 0 || holder.started.isEmpty())
        return std::nullopt;
    return holder;
}

bool put(const QString &folder)
{
    const std::optional<Holder> holder = thisProcess(folder);
    if (!holder)
        return false;
    QSaveFile file(folder + u'/' + markName());
    return file.open(QIODevice::WriteOnly) && file.write(encode(*holder)) >= 0 && file.commit();
}

Liveness of(const QString &folder)
{
    QFile file(folder + u'/' + markName());
    if (!file.open(QIODevice::ReadOnly))
        return QFile::exists(file.fileName()) ? Liveness::unknown : Liveness::unmarked;
    const std::optional<Holder> holder = decode(file.read(4096));
    return holder ? judge(*holder, folder) : Liveness::unknown;
}

} // namespace tolvex::HolderMark
