#include "core/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace tolvex {
namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A disk that fills part-way through a write (here: a file-size limit) cuts the write short
// without an error on the first call; the old file must survive and the failure be reported.
TEST(AtomicFileTest, AShortWriteFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("kept.txt"));
    ASSERT_TRUE(writeFileAtomically(path, QByteArray(3000, 'o')));

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto *handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    QString reason;
    const bool written = writeFileAtomically(path, QByteArray(5000, 'n'), &reason);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(contents(path), QByteArray(3000, 'o'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.txt")});   // no leftovers

    ASSERT_TRUE(writeFileAtomically(path, QByteArray(5000, 'n')));
    EXPECT_EQ(contents(path), QByteArray(5000, 'n'));
    EXPECT_FALSE(writeFileAtomically(QDir(dir.path()).filePath(QStringLiteral("missing/x.txt")), "x"));
}

} // namespace
} // namespace tolvex
