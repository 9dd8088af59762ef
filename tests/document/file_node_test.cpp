// File trees: disk round trip, unsafe names, and values that do not leak changes into copies.
#include "document/file_node.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Builds a new tree on each call, so a test can compare a changed or re-read tree with a second,
// untouched one. Its entries are the awkward cases: bytes with a zero among them, a non-ASCII
// name, a dot file, an empty file, an empty folder and a link whose target does not exist.
FileNode sampleTree()
{
    // The length 7 is given because the bytes hold a zero: taken as a C string, they would end
    // after the first four.
    FileNode assets = FileNode::directory({
        {QStringLiteral("poster.png"), FileNode::file(QByteArray("\x89PNG\0\x01\xff", 7))},
        {QStringLiteral("Notes – draft 2.md"), FileNode::file("# Notes\n")},
        {QStringLiteral(".hidden"), FileNode::file("h")},
        {QStringLiteral("empty.txt"), FileNode::file({})},
        {QStringLiteral("folder"), FileNode::directory()},
        {QStringLiteral("link"), FileNode::symbolicLink(QStringLiteral("../elsewhere/target"))},
    });
    return FileNode::directory({{QStringLiteral("assets"), assets},
                                {QStringLiteral("text.md"), FileNode::file("INT. HOUSE - DAY\n")}});
}

} // namespace

TEST(FileNode, TreeSurvivesWriteAndReadBack)
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("Package.qndl"));
    const FileNode tree = sampleTree();

    tree.writeTo(path);
    const FileNode back = FileNode::readFrom(path);

    // The tree was built without the name "Package.qndl", which the one read back takes from its
    // path, so a root's preferred name must not count in the comparison.
    EXPECT_EQ(back, tree);
    EXPECT_EQ(back.preferredName(), QStringLiteral("Package.qndl"));
    const FileNode *link = back.entry(QStringLiteral("assets"))->entry(QStringLiteral("link"));
    // Stops the test here if the entry is absent, before the pointer is used below.
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isSymbolicLink());   // kept as a link, not followed (its target is missing)
    EXPECT_EQ(link->preferredName(), QStringLiteral("link"));
}

TEST(FileNode, LinkToAFolderOutsideIsNotFollowed)
{
    QTemporaryDir scratch;
    QDir(scratch.path()).mkdir(QStringLiteral("outside"));
    QFile secret(scratch.filePath(QStringLiteral("outside/secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("not part of the package");
    // Closing flushes the buffered text, so the file has its contents before the package is read.
    secret.close();
    const QString path = scratch.filePath(QStringLiteral("Package.qndl"));
    // Unlike the link in sampleTree(), this one has a target that exists, so following it would
    // succeed and bring in secret.txt.
    FileNode::directory({{QStringLiteral("out"), FileNode::symbolicLink(scratch.filePath(QStringLiteral("outside")))}})
        .writeTo(path);

    const FileNode back = FileNode::readFrom(path);

    ASSERT_TRUE(back.entry(QStringLiteral("out"))->isSymbolicLink());
    EXPECT_TRUE(back.entry(QStringLiteral("out"))->entries().empty());
}

TEST(FileNode, ALinkGivenAsThePathIsFollowedButLinksInsideAreNot)
{
    QTemporaryDir scratch;
    QFile script(scratch.filePath(QStringLiteral("real.fountain")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("INT. A - DAY");
    script.close();
    const QString package = scratch.filePath(QStringLiteral("real.qndl"));
    FileNode::directory({{QStringLiteral("text.md"), FileNode::file("x")},
                         {QStringLiteral("out"), FileNode::symbolicLink(script.fileName())}})
        .writeTo(package);
    // The links have other names than their targets, so the checks below can tell which of the two
    // names a node takes.
    ASSERT_TRUE(QFile::link(script.fileName(), scratch.filePath(QStringLiteral("Act One.fountain"))));
    ASSERT_TRUE(QFile::link(package, scratch.filePath(QStringLiteral("Act One.qndl"))));

    const FileNode file = FileNode::readFrom(scratch.filePath(QStringLiteral("Act One.fountain")));
    ASSERT_TRUE(file.isFile());
    EXPECT_EQ(file.contents(), QByteArray("INT. A - DAY"));
    EXPECT_EQ(file.preferredName(), QStringLiteral("Act One.fountain"));

    const FileNode folder = FileNode::readFrom(scratch.filePath(QStringLiteral("Act One.qndl")));
    ASSERT_TRUE(folder.isDirectory());
    EXPECT_EQ(folder.preferredName(), QStringLiteral("Act One.qndl"));
    ASSERT_NE(folder.entry(QStringLiteral("out")), nullptr);
    // The same script file was read through a link given as the path, but as an entry the link to
    // it stays a link.
    EXPECT_TRUE(folder.entry(QStringLiteral("out"))->isSymbolicLink());

    // Nothing is ever created at "gone". A dangling link given as the path comes back as the link
    // itself, where a path with nothing at it throws.
    ASSERT_TRUE(QFile::link(scratch.filePath(QStringLiteral("gone")), scratch.filePath(QStringLiteral("Dangling.fdx"))));
    EXPECT_TRUE(FileNode::readFrom(scratch.filePath(QStringLiteral("Dangling.fdx"))).isSymbolicLink());
}

TEST(FileNode, NamesThatLeaveTheirFolderAreRefusedBeforeWriting)
{
    // The last name has a zero character after "nul"; a system call taking a C string would cut
    // the name there and write "nul".
    const QString badNames[] = {QString(), QStringLiteral("."), QStringLiteral(".."),
                                QStringLiteral("../escape.txt"), QStringLiteral("a/b"),
                                QStringLiteral("nul") + QChar(0)};
    for (const QString &bad : badNames) {
        SCOPED_TRACE(bad.toStdString());
        QTemporaryDir scratch;
        const QString path = scratch.filePath(QStringLiteral("Package.qndl"));
        FileNode tree = sampleTree();
        // entry() is copied from, so the changed folder has to be put back with setEntry() to
        // reach the tree. setEntry() takes the bad name without complaint; the refusal comes from
        // writeTo().
        FileNode assets = *tree.entry(QStringLiteral("assets"));
        assets.setEntry(bad, FileNode::file("x"));
        tree.setEntry(QStringLiteral("assets"), assets);

        EXPECT_THROW(tree.writeTo(path), FileError);
        // The bad name lies one level down, in "assets", yet not even the package folder may be
        // left behind.
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_FALSE(QFileInfo::exists(scratch.filePath(QStringLiteral("escape.txt"))));
    }
}

TEST(FileNode, ChangingACopyLeavesTheOriginal)
{
    const FileNode original = sampleTree();
    FileNode copy = original;
    FileNode assets = *copy.entry(QStringLiteral("assets"));
    assets.setEntry(QStringLiteral("poster.png"), FileNode::file("replaced"));
    assets.removeEntry(QStringLiteral(".hidden"));
    copy.setEntry(QStringLiteral("assets"), assets);

    // Compared with a newly built tree, since a change leaking through the copy would alter the
    // original itself.
    EXPECT_EQ(original, sampleTree());
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy.entry(QStringLiteral("assets"))->entry(QStringLiteral("poster.png"))->contents(),
              QByteArray("replaced"));
}

TEST(FileNode, EntriesTakeTheirNameAsPreferredName)
{
    FileNode folder;
    // The file comes with a name of its own, which the entry's name replaces.
    folder.setEntry(QStringLiteral("b.txt"), FileNode::file("b", QStringLiteral("other-name.txt")));
    const FileNode built = FileNode::directory({{QStringLiteral("a.txt"), FileNode::file("a")}});

    EXPECT_EQ(folder.entry(QStringLiteral("b.txt"))->preferredName(), QStringLiteral("b.txt"));
    EXPECT_EQ(built.entry(QStringLiteral("a.txt"))->preferredName(), QStringLiteral("a.txt"));
}

TEST(FileNode, ReadingAMissingPathFails)
{
    QTemporaryDir scratch;
    EXPECT_THROW((void)FileNode::readFrom(scratch.filePath(QStringLiteral("missing"))), FileError);
}

TEST(FileNode, AFileLeftOnDiskReadsWritesAndComparesAsItsBytes)
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("Package.qndl"));
    const FileNode tree = sampleTree();
    tree.writeTo(path);
    // The callback gets the path inside the tree, with "/" between its parts and without the
    // package's name; returning true leaves that file on disk.
    const FileNode::LeaveOnDisk poster = [](const QString &pathInTree, qint64) {
        return pathInTree == QLatin1String("assets/poster.png");
    };
    const FileNode back = FileNode::readFrom(path, poster);
    const FileNode &left = *back.entry(QStringLiteral("assets"))->entry(QStringLiteral("poster.png"));
    const FileNode &held = *tree.entry(QStringLiteral("assets"))->entry(QStringLiteral("poster.png"));

    ASSERT_TRUE(left.isOnDisk());
    // contents() does not load a file left on disk; readContents() does, while size() gives the 7
    // bytes either way.
    EXPECT_TRUE(left.contents().isEmpty());
    EXPECT_EQ(left.size(), held.size());
    EXPECT_EQ(left.readContents(), held.contents());
    EXPECT_EQ(back, tree);
    EXPECT_EQ(FileNode::readFrom(path, poster), back);   // another read of the same file
    // Only the last byte differs, fe for ff, so comparing sizes would not tell them apart.
    EXPECT_NE(left, FileNode::file(QByteArray("\x89PNG\0\x01\xfe", 7)));   // same size, other bytes

    // Written elsewhere it is a copy; over the tree it came from, a link to the same file.
    back.writeTo(scratch.filePath(QStringLiteral("Copy.qndl")));
    back.writeTo(scratch.filePath(QStringLiteral("Next.qndl")), path);
    EXPECT_EQ(FileNode::readFrom(scratch.filePath(QStringLiteral("Copy.qndl"))), tree);
    EXPECT_EQ(FileNode::readFrom(scratch.filePath(QStringLiteral("Next.qndl"))), tree);

    // Once taken from the copy, it no longer needs the file it was read from.
    back.takeDiskFilesFrom(scratch.filePath(QStringLiteral("Copy.qndl")));
    // With the first package gone, the bytes can only come from the copy. The reference `left` was
    // bound before the change of source and still follows it.
    ASSERT_TRUE(QDir(path).removeRecursively());
    EXPECT_EQ(left.readContents(), held.contents());
    EXPECT_EQ(back, tree);

    // A file changed since it was read equals nothing, and reading it fails.
    QFile copied(scratch.filePath(QStringLiteral("Copy.qndl/assets/poster.png")));
    // Cuts the file from 7 bytes to 3. This has to follow takeDiskFilesFrom(), as before it the
    // tree did not depend on the copy.
    ASSERT_TRUE(copied.resize(3));
    // Comparing with a changed file gives unequal and does not throw, unlike reading or writing it
    // below.
    EXPECT_NE(back, tree);
    EXPECT_THROW((void)left.readContents(), FileError);
    EXPECT_THROW(back.writeTo(scratch.filePath(QStringLiteral("Third.qndl"))), FileError);
}
