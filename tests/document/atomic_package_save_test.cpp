// Saving a package: the old one stays whole until the new one is complete.
#include "document/atomic_package_save.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tolvex;

namespace {

FileNode package(const QByteArray &text, int assetCount)
{
    FileNode assets;
    for (int i = 0; i < assetCount; ++i)
        assets.setEntry(QStringLiteral("asset-%1.bin").arg(i, 3, 10, QChar(u'0')), FileNode::file(QByteArray(4096, char(i))));
    FileNode bundle;
    bundle.setEntry(QStringLiteral("text.md"), FileNode::file(text));
    bundle.setEntry(QStringLiteral("assets"), assets);
    FileNode root;
    root.setEntry(QStringLiteral("Document.textbundle"), bundle);
    return root;
}

QStringList folderListing(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(AtomicPackageSave, WritesANewPackage)
{
    QTemporaryDir scratch;
    const QString destination = scratch.filePath(QStringLiteral("Script.qndl"));
    const FileNode tree = package("FADE IN:", 2);

    AtomicPackageSave::save(tree, destination);

    EXPECT_EQ(FileNode::readFrom(destination), tree);
    EXPECT_EQ(folderListing(scratch.path()), QStringList{QStringLiteral("Script.qndl")});
}

TEST(AtomicPackageSave, ReplacesTheOldPackageWhole)
{
    QTemporaryDir scratch;
    const QString destination = scratch.filePath(QStringLiteral("Script.qndl"));
    AtomicPackageSave::save(package("old", 5), destination);
    const FileNode newer = package("new", 1);

    AtomicPackageSave::save(newer, destination);

    EXPECT_EQ(FileNode::readFrom(destination), newer);   // the four assets the new tree lacks are gone
    EXPECT_EQ(folderListing(scratch.path()), QStringList{QStringLiteral("Script.qndl")});
}

TEST(AtomicPackageSave, FailureMidWriteLeavesTheOldPackageIntact)
{
    QTemporaryDir scratch;
    const QString destination = scratch.filePath(QStringLiteral("Script.qndl"));
    const FileNode old = package("the writer's last good draft", 3);
    AtomicPackageSave::save(old, destination);
    const FileNode before = FileNode::readFrom(destination);

    // Forty files go to disk before the file system refuses a name longer than 255 bytes.
    FileNode failing = package("new draft", 40);
    FileNode bundle = *failing.entry(QStringLiteral("Document.textbundle"));
    FileNode assets = *bundle.entry(QStringLiteral("assets"));
    assets.setEntry(QString(300, u'z'), FileNode::file("never written"));
    bundle.setEntry(QStringLiteral("assets"), assets);
    failing.setEntry(QStringLiteral("Document.textbundle"), bundle);

    EXPECT_THROW(AtomicPackageSave::save(failing, destination), FileError);

    EXPECT_EQ(FileNode::readFrom(destination), before);
    EXPECT_EQ(folderListing(scratch.path()), QStringList{QStringLiteral("Script.qndl")});
}

TEST(AtomicPackageSave, FailureOnAFirstSaveLeavesNothing)
{
    QTemporaryDir scratch;
    const QString destination = scratch.filePath(QStringLiteral("Script.qndl"));
    FileNode failing = package("draft", 2);
    failing.setEntry(QString(300, u'z'), FileNode::file("x"));

    EXPECT_THROW(AtomicPackageSave::save(failing, destination), FileError);

    EXPECT_TRUE(folderListing(scratch.path()).isEmpty());
}

TEST(AtomicPackageSave, MissingFolderIsAnError)
{
    QTemporaryDir scratch;
    EXPECT_THROW(AtomicPackageSave::save(package("x", 0), scratch.filePath(QStringLiteral("no/such/Script.qndl"))),
                 FileError);
}
