// The folder beside a package that keeps the files a save left out while something still holds
// them: who holds it, when it is tidied, and that it never keeps its disk busy.
#include "document/held_files.h"

#include "document/atomic_package_save.h"
#include "document/file_node.h"
#include "document/holder_mark.h"
#include "document/save_scratch_folder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tolvex;

namespace {

const QString heldName = QStringLiteral(".Script.qndl.held-0123456789ab");

/// A package of one script, with `clip` among its materials when given.
FileNode package(const QByteArray &text, const std::optional<QByteArray> &clip = {})
{
    FileNode assets = FileNode::directory();
    if (clip)
        assets.setEntry(QStringLiteral("clip.mov"), FileNode::file(*clip));
    FileNode bundle;
    bundle.setEntry(QStringLiteral("text.md"), FileNode::file(text));
    bundle.setEntry(QStringLiteral("assets"), assets);
    FileNode root;
    root.setEntry(QStringLiteral("Document.textbundle"), bundle);
    return root;
}

/// Whether a save or an open of Script.qndl in `folder` left the held folder standing.
bool keptByTheNextSave(const QString &folder)
{
    AtomicPackageSave::save(package("next"), folder + QStringLiteral("/Script.qndl"));
    return QFileInfo::exists(folder + u'/' + heldName);
}

/// Runs `child` in a process of its own; its exit status.
int inChild(const std::function<int()> &child)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(child());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(HeldFiles, AHeldFolderIsTidiedOnlyOnceItsHolderIsGone)
{
    using Change = std::function<void(HolderMark::Holder &)>;
    const struct
    {
        const char *label;
        Change change;
        bool kept;
    } rows[] = {
        {"held by this process", [](HolderMark::Holder &) {}, true},
        {"its pid taken again by a later process", [](HolderMark::Holder &h) { h.started += '0'; }, false},
        {"held before this machine started again", [](HolderMark::Holder &h) { h.boot = "earlier-boot"; }, false},
        {"a copy of a held folder", [](HolderMark::Holder &h) { ++h.inode; }, false},
        {"held from another machine sharing the disk", [](HolderMark::Holder &h) { h.machine = "another"; }, true},
        {"held from another pid namespace", [](HolderMark::Holder &h) { h.pidNamespace = "pid:[1]"; }, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        QTemporaryDir folder;
        const QString held = folder.filePath(heldName);
        ASSERT_TRUE(QDir().mkpath(held));
        std::optional<HolderMark::Holder> holder = HolderMark::thisProcess(held);
        ASSERT_TRUE(holder);
        row.change(*holder);
        QFile mark(held + QStringLiteral("/.tolvex-holder"));
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.write(HolderMark::encode(*holder));
        mark.close();
        ASSERT_EQ(HolderMark::decode(HolderMark::encode(*holder)), holder);
        ASSERT_TRUE(SaveScratchFolder::mark(held));
        EXPECT_EQ(keptByTheNextSave(folder.path()), row.kept);
    }
}

TEST(HeldFiles, AnotherTolvexsHeldFolderStaysWhileItRunsAndGoesOnceItEnded)
{
    QTemporaryDir folder;
    const QString held = folder.filePath(heldName);
    ASSERT_TRUE(QDir().mkpath(held));
    ASSERT_TRUE(SaveScratchFolder::mark(held));
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other Tolvex marks the folder as its own and runs until told to end.
        ::close(toChild[1]);
        ::close(fromChild[0]);
        const char marked = HolderMark::put(held) ? 'y' : 'n';
        (void)!::write(fromChild[1], &marked, 1);
        char end;
        (void)!::read(toChild[0], &end, 1);
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    char marked = 0;
    ASSERT_EQ(::read(fromChild[0], &marked, 1), 1);
    ASSERT_EQ(marked, 'y');
    EXPECT_EQ(HolderMark::of(held), HolderMark::Liveness::live);
    EXPECT_TRUE(keptByTheNextSave(folder.path()));

    ::close(toChild[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(fromChild[0]);
    EXPECT_EQ(HolderMark::of(held), HolderMark::Liveness::gone);
    EXPECT_FALSE(keptByTheNextSave(folder.path()));
}

TEST(HeldFiles, AHeldFolderKeepsNothingOpenOnItsDisk)
{
    // Regression: the held folder was kept locked through a descriptor open in it for as long as
    // the document was open, which kept its disk busy: a USB drive holding a document whose
    // removed material an Undo could bring back could not be unmounted. The unmount is tried in a
    // child with a mount namespace of its own, where one can be had.
    QTemporaryDir folder;
    const QByteArray mountPoint = QFile::encodeName(folder.filePath(QStringLiteral("disk")));
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(mountPoint)));
    const int status = inChild([&mountPoint] {
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return 2;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("none", mountPoint.constData(), "tmpfs", 0, nullptr) != 0)
            return 2;
        const QString disk = QFile::decodeName(mountPoint);
        const QString path = disk + QStringLiteral("/Script.qndl");
        AtomicPackageSave::save(package("first", QByteArray(3 * 1024 * 1024, 'c')), path);
        // An Undo could bring the material back: its node still holds it once a save left it out.
        const FileNode held = FileNode::lookedAt(path + QStringLiteral("/Document.textbundle/assets/clip.mov"));
        AtomicPackageSave::save(package("second"), path);
        if (QDir(disk).entryList({QStringLiteral(".Script.qndl.held-*")}, QDir::Dirs | QDir::Hidden).size() != 1)
            return 3;
        // On a busy machine the kernel can still count the mount as in use for a few milliseconds
        // after the last file in it was closed: the unmount is tried again for a while. A
        // descriptor kept open fails every try, for `held` still holds the material here.
        QDeadlineTimer deadline(5000);
        while (::umount2(mountPoint.constData(), 0) != 0) {
            if (errno != EBUSY || deadline.hasExpired())
                return 1;
            QThread::msleep(10);
        }
        return 0;
    });
    if (status == 2)
        GTEST_SKIP() << "no mount namespace to be had here";
    EXPECT_EQ(status, 0) << "the disk stayed busy (1) or no folder held the material (3)";
}
