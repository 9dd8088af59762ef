#include "core/private_temporary_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/time.h>
#include <unistd.h>

namespace tolvex {
namespace {

constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

struct LeftFolder {
    const char *name;
    bool ownerMark;          // holds a ".owner" file
    bool ownerAlive;         // some process still holds the mark's lock
    int ageInHours;          // time since the folder last changed
    bool openToOthers;       // mode 0755 instead of 0700
    bool removed;
};

// A process killed before its exit handlers ran leaves its private folder behind; the next start
// clears those of ended processes, and nothing that may still be in use or is not plainly ours.
TEST(PrivateTemporaryFolderTest, StaleFoldersOfEndedProcessesAreRemovedAndNothingElse)
{
    const LeftFolder cases[] = {
        {"tolvex-Dead01", true, false, 0, false, true},
        {"tolvex-Alive1", true, true, 0, false, false},
        {"tolvex-Old001", false, false, 48, false, true},
        {"tolvex-New001", false, false, 1, false, false},
        {"tolvex-Open01", true, false, 0, true, false},
        {"tolvex-recovery", true, false, 0, false, false},
        {"other-Dead01", true, false, 0, false, false},
    };

    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    std::vector<int> heldLocks;
    for (const LeftFolder &c : cases) {
        const QString folder = QDir(parent.path()).filePath(QLatin1String(c.name));
        ASSERT_TRUE(QDir().mkdir(folder, ownerOnly)) << c.name;
        QFile inside(QDir(folder).filePath(QStringLiteral("preview.pdf")));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.close();
        if (c.ownerMark) {
            const QByteArray mark = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".owner")));
            const int descriptor = ::open(mark.constData(), O_RDWR | O_CREAT, 0600);
            ASSERT_GE(descriptor, 0);
            if (c.ownerAlive) {
                ASSERT_EQ(::flock(descriptor, LOCK_EX | LOCK_NB), 0);
                heldLocks.push_back(descriptor);
            } else {
                ::close(descriptor);
            }
        }
        if (c.openToOthers) {
            ASSERT_TRUE(QFile::setPermissions(folder, ownerOnly | QFile::ReadOther | QFile::ExeOther));
        }
        const timeval when[2] = {{time(nullptr) - c.ageInHours * 3600, 0}, {time(nullptr) - c.ageInHours * 3600, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(folder).constData(), when), 0);
    }
    // A link of our name pointing at an ended process's folder elsewhere is neither followed nor
    // removed.
    QTemporaryDir elsewhere;
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("tolvex-Target"));
    ASSERT_TRUE(QDir().mkdir(target, ownerOnly));
    ASSERT_TRUE(QFile::link(target, QDir(parent.path()).filePath(QStringLiteral("tolvex-Link01"))));

    EXPECT_EQ(PrivateTemporaryFolder::removeStaleFolders(parent.path()), 2);
    for (const LeftFolder &c : cases)
        EXPECT_EQ(!QFileInfo::exists(QDir(parent.path()).filePath(QLatin1String(c.name))), c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(QDir(parent.path()).filePath(QStringLiteral("tolvex-Link01"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    for (const int descriptor : heldLocks)
        ::close(descriptor);
}

TEST(PrivateTemporaryFolderTest, TheRunningProcessKeepsItsOwnFolder)
{
    const QString own = PrivateTemporaryFolder::newFilePath(QStringLiteral("kept-"), QStringLiteral(".txt"));
    ASSERT_FALSE(own.isEmpty());
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    PrivateTemporaryFolder::removeStaleFolders();
    EXPECT_TRUE(QFileInfo::exists(own));
}

} // namespace
} // namespace tolvex
