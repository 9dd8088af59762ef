// Following a package a file manager renamed or moved, and telling what another program put in it
// from what the document wrote.
#include "document/package_place.h"

#include "document/file_limits.h"
#include "document/save_scratch_folder.h"
#include "document/tolvex_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tolvex;

namespace {

// Missing parent folders are made first, so a test can name a nested path such as "tool/a/b.json"
// in one call. The file closes as the function returns, which puts the bytes on disk before the
// caller looks at the folder. A failed ASSERT leaves only this helper, not the test that called
// it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Sorted, so that a comparison doesn't hang on the order in which the entries were found.
QStringList pathsOf(const std::vector<PackagePlace::Entry> &entries)
{
    QStringList paths;
    for (const PackagePlace::Entry &entry : entries)
        paths << entry.path;
    paths.sort();
    return paths;
}

} // namespace

TEST(PackagePlace, FollowsThePackageWhereverItIsMovedAndKnowsWhenItIsGone)
{
    const struct
    {
        const char *label;
        const char *movedTo;   ///< nothing: left where it was; empty: removed
    } cases[] = {
        {"left where it was", nullptr},
        {"renamed", "Film 2.qndl"},
        {"moved to another folder", "elsewhere/deeper/Film.qndl"},
        {"moved into a folder beside it", "Drafts/Film.qndl"},
        {"removed", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Film.qndl"));
        TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n")).save(path);
        const PackagePlace place = PackagePlace::listed(path);
        ASSERT_TRUE(place.isHeld());
        std::optional<QString> expected = path;
        // The pointer is tested before the character it points to: a null `movedTo` skips both
        // branches and keeps `expected` at the old path, while an empty string falls to the second
        // branch.
        if (c.movedTo && *c.movedTo) {
            expected = folder.filePath(QString::fromUtf8(c.movedTo));
            // A rename doesn't make the folder it moves into, so "elsewhere/deeper" has to exist
            // first.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(*expected).path()));
            ASSERT_TRUE(QDir().rename(path, *expected));
            // Another package under the old name is not the one followed.
            TolvexDocument::fromText(QStringLiteral("INT. OTHER - DAY\n")).save(path);
        } else if (c.movedTo) {
            ASSERT_TRUE(QDir(path).removeRecursively());
            expected.reset();
        }
        // Both sides are optionals: a removed package has to give no path at all, not an empty
        // one.
        EXPECT_EQ(place.whereNow(), expected);
    }
}

TEST(PackagePlace, AFollowedPackageKeepsNothingOpenOnItsDisk)
{
    // Regression: the package's folder was held open to follow it, which kept its disk busy: a
    // USB drive holding an open document could not be unmounted. It is still followed through
    // two moves, and its disk unmounts while it is.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Film.qndl"));
    TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n")).save(path);
    const PackagePlace place = PackagePlace::listed(path);
    // Each entry of /proc/self/fd is a link to what this process holds open, so the ones leading
    // below the test's folder are what would keep its disk busy. The descriptor that reads /proc
    // itself leads elsewhere and isn't counted.
    const auto openBelow = [&folder] {
        QStringList open;
        for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + name);
            if (target.startsWith(folder.path()))
                open << target;
        }
        return open;
    };
    EXPECT_TRUE(openBelow().isEmpty()) << openBelow().join(u' ').toStdString();
    const QString renamed = folder.filePath(QStringLiteral("Film 2.qndl"));
    ASSERT_TRUE(QDir().rename(path, renamed));
    EXPECT_EQ(place.whereNow(), renamed);
    // The second move goes into a folder that didn't exist when the package was listed, and starts
    // from the name found after the first.
    const QString moved = folder.filePath(QStringLiteral("Old/Film 2.qndl"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(moved).path()));
    ASSERT_TRUE(QDir().rename(renamed, moved));
    EXPECT_EQ(place.whereNow(), moved);
    // Looked at again because `whereNow` has searched the disk since the first look, and must not
    // have left a folder open.
    EXPECT_TRUE(openBelow().isEmpty()) << openBelow().join(u' ').toStdString();

    // The unmount itself, in a child with a mount namespace of its own where one can be had.
    const QByteArray mountPoint = QFile::encodeName(folder.filePath(QStringLiteral("disk")));
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(mountPoint)));
    // The child reports by exit status: 0 unmounted, 1 still busy, 2 no namespace or mount to be
    // had, 3 package not followed. It leaves through `_exit`, so the destructor of the temporary
    // folder, which the parent still uses, doesn't run in it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A mount namespace alone needs privilege. Failing that, a user namespace made along with
        // it gives the child the rights to mount inside it.
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            ::_exit(2);
        // The mounts are made private before the tmpfs is added, or it could spread to the
        // namespace the child came from.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("none", mountPoint.constData(), "tmpfs", 0, nullptr) != 0)
            ::_exit(2);
        const QString onDisk = QFile::decodeName(mountPoint) + QStringLiteral("/Film.qndl");
        if (!QDir().mkpath(onDisk + QStringLiteral("/Document.textbundle")))
            ::_exit(2);
        // `followed` is still alive when the disk is unmounted, and flags of 0 ask for a plain
        // unmount, which fails as busy if anything on the disk is held open.
        const PackagePlace followed = PackagePlace::listed(onDisk);
        if (!followed.isHeld() || followed.whereNow() != onDisk)
            ::_exit(3);
        ::_exit(::umount2(mountPoint.constData(), 0) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to read, so this comes before WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "no mount namespace to be had here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the disk stayed busy (1) or the package was not followed (3)";
}

TEST(PackagePlace, WhatAnotherProgramPutInThePackageIsTakenAsAnOpenReadsIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Film.qndl"));
    TolvexDocument value = TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n"));
    const FileNode written = value.fileNode(QStringLiteral("Film.qndl"));
    written.writeTo(path);
    // Given the same tree that was just written to disk, so whatever is found beyond it came from
    // elsewhere. The empty list says that no entries of others were kept before.
    const PackagePlace place = PackagePlace::written(path, written, {});

    writeBytes(path + QStringLiteral("/notes.txt"), "notes");
    // One byte over the limit for a carried file held in memory, so its entry is expected to stay
    // on disk.
    writeBytes(path + QStringLiteral("/Document.textbundle/assets/render.mov"),
               QByteArray(FileLimits::maximumHeldCarriedFileSize + 1, 'r'));
    writeBytes(path + QStringLiteral("/Document.textbundle/tool/a/b.json"), "{}");
    ASSERT_TRUE(QFile::link(QStringLiteral("notes.txt"), path + QStringLiteral("/latest")));
    // A save's mark at the top, left by one cut short, is no one's file.
    ASSERT_TRUE(SaveScratchFolder::mark(path));

    QStringList unreadable;
    const std::vector<PackagePlace::Entry> found = place.othersEntries(path, unreadable);
    EXPECT_TRUE(unreadable.isEmpty());
    // A foreign folder is named once, as "Document.textbundle/tool", without "a/b.json" below it,
    // while the file in "assets" is named by itself. The save's mark is absent.
    EXPECT_EQ(pathsOf(found), QStringList({QStringLiteral("Document.textbundle/assets/render.mov"),
                                           QStringLiteral("Document.textbundle/tool"), QStringLiteral("latest"),
                                           QStringLiteral("notes.txt")}));
    for (const PackagePlace::Entry &entry : found) {
        SCOPED_TRACE(entry.path.toStdString());
        if (entry.path == QStringLiteral("notes.txt")) {
            EXPECT_EQ(entry.node, FileNode::file("notes"));
        } else if (entry.path.endsWith(QStringLiteral("render.mov"))) {
            EXPECT_TRUE(entry.node.isOnDisk());
        } else if (entry.path == QStringLiteral("latest")) {
            // The link is kept as a link, with its relative target as written, not as the file it
            // leads to.
            EXPECT_EQ(entry.node.linkTarget(), QStringLiteral("notes.txt"));
        }
    }

    // Kept among the files of other tools, and taken out again once their program removed them.
    FileNode preserved = FileNode::directory();
    place.keepAmongPreserved(preserved, found);
    EXPECT_NE(preserved.entry(QStringLiteral("notes.txt")), nullptr);
    // This place is told the four paths kept so far. One of them that is no longer found was
    // removed by its program, which is how `keepAmongPreserved` can tell what to drop.
    const PackagePlace after = PackagePlace::written(path, written, pathsOf(found));
    ASSERT_TRUE(QFile::remove(path + QStringLiteral("/notes.txt")));
    const std::vector<PackagePlace::Entry> again = after.othersEntries(path, unreadable);
    // Four entries less "notes.txt": those already kept are still reported, or they would be
    // dropped as removed.
    EXPECT_EQ(again.size(), 3u);
    after.keepAmongPreserved(preserved, again);
    EXPECT_EQ(preserved.entry(QStringLiteral("notes.txt")), nullptr);
    EXPECT_NE(preserved.entry(QStringLiteral("latest")), nullptr);
}

// The rows are judged by path alone, as none of them is made on disk. They cover the home trash
// and both forms a mounted disk may have, with a user number after a dash or as a folder. A folder
// merely called "Trash" or "files" is not enough.
TEST(PackagePlace, TellsTheDesktopsTrashFromOtherFolders)
{
    const struct
    {
        const char *path;
        bool inTrash;
    } rows[] = {
        {"/home/ana/.local/share/Trash/files/Film.qndl", true},
        {"/media/ana/disk/.Trash-1000/files/Film.qndl", true},
        {"/media/ana/disk/.Trash/1000/files/Film.qndl", true},
        {"/home/ana/Scripts/Film.qndl", false},
        {"/home/ana/files/Film.qndl", false},
        {"/home/ana/Trash/Film.qndl", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(PackagePlace::isInTrash(QString::fromUtf8(row.path)), row.inTrash) << row.path;
}
