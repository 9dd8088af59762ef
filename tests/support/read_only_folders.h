// Folders made read-only as a writer makes them (chmod a-w), so that this process can take no
// entry out of them, whether or not it runs as root.
#pragma once

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tolvex::testing {

/// Holds folders read-only until it goes (or until release()).
class ReadOnlyFolders
{
public:
    ReadOnlyFolders() = default;
    ReadOnlyFolders(const ReadOnlyFolders &) = delete;
    ReadOnlyFolders &operator=(const ReadOnlyFolders &) = delete;
    ~ReadOnlyFolders() { release(); }

    /// Takes the write bits off `folder`, and off every folder below it when `below`. Root
    /// passes over write bits: each folder but `folder` itself is then made immutable too, which
    /// stops root taking entries out of it as the bits stop anyone else (`folder` itself stays
    /// renamable, as the bits leave it). False when this process can still change the folders
    /// below (root on a file system without that flag).
    bool lock(const QString &folder, bool below)
    {
        QStringList folders{folder};
        if (below) {
            QDirIterator inside(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                QDirIterator::Subdirectories);
            while (inside.hasNext())
                folders << inside.next();
        }
        for (const QString &each : folders) {
            m_locked << each;
            QFile::setPermissions(each, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                            | QFile::ReadOther | QFile::ExeOther);
        }
        if (::geteuid() != 0)
            return true;
        bool locked = folders.size() > 1 || !below;
        for (const QString &each : folders.mid(below ? 1 : 0)) {
            if (setImmutable(each, true))
                m_immutable << each;
            else
                locked = false;
        }
        return locked;
    }

    void release()
    {
        for (const QString &each : std::as_const(m_immutable))
            setImmutable(each, false);
        for (const QString &each : std::as_const(m_locked))
            QFile::setPermissions(each, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        m_immutable.clear();
        m_locked.clear();
    }

private:
    static bool setImmutable(const QString &folder, bool on)
    {
        const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        if (descriptor < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(descriptor);
        return done;
    }

    QStringList m_locked;
    QStringList m_immutable;
};

} // namespace tolvex::testing
