/*
 * Turns Qt paths into the byte names POSIX calls take, to sync a folder or rename a file, and
 * error numbers into words.
 */
#include "document/disk_calls.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tolvex::DiskCalls {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

void syncFolder(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

int renamed(const QString &from, const QString &to)
{
    // errno is read before the encoded names are freed, so freeing them cannot overwrite it.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}

} // namespace tolvex::DiskCalls
