// Saving a package: the old one stays whole until the new one is complete.
#include "document/atomic_package_save.h"

#include "document/tolvex_document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>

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

    try {
        AtomicPackageSave::save(failing, destination);
        ADD_FAILURE() << "the save did not fail";
    } catch (const FileError &error) {
        // Regression: the message named the hidden copy being written and not the document, and
        // did not say that the saved document was still there.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Could not save \u201cScript.qndl\u201d: "))) << error.message().toStdString();
        EXPECT_TRUE(error.message().endsWith(QStringLiteral(". The copy saved there before is unchanged.")))
            << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(QStringLiteral(".saving-"))) << error.message().toStdString();
    }

    EXPECT_EQ(FileNode::readFrom(destination), before);
    EXPECT_EQ(folderListing(scratch.path()), QStringList{QStringLiteral("Script.qndl")});
}

TEST(AtomicPackageSave, FailureOnAFirstSaveLeavesNothing)
{
    QTemporaryDir scratch;
    const QString destination = scratch.filePath(QStringLiteral("Script.qndl"));
    FileNode failing = package("draft", 2);
    failing.setEntry(QString(300, u'z'), FileNode::file("x"));

    try {
        AtomicPackageSave::save(failing, destination);
        ADD_FAILURE() << "the save did not fail";
    } catch (const FileError &error) {
        EXPECT_TRUE(error.message().endsWith(QStringLiteral(". Nothing was saved there."))) << error.message().toStdString();
    }

    EXPECT_TRUE(folderListing(scratch.path()).isEmpty());
}

TEST(AtomicPackageSave, MissingFolderIsAnError)
{
    QTemporaryDir scratch;
    EXPECT_THROW(AtomicPackageSave::save(package("x", 0), scratch.filePath(QStringLiteral("no/such/Script.qndl"))),
                 FileError);
}

TEST(AtomicPackageSave, InterruptedSavesLeaveNoScratchFoldersBehind)
{
    // Regression: a save killed while it wrote, or after the exchange and before the old package
    // was removed, left its hidden ".NAME.saving-ID" folder in the document's folder for good.
    QTemporaryDir scratch;
    const QString destination = scratch.filePath(QStringLiteral("Script.qndl"));
    const FileNode saved = package("saved", 1);
    AtomicPackageSave::save(saved, destination);
    package("half written", 1).writeTo(scratch.filePath(QStringLiteral(".Script.qndl.saving-aaaa")));
    package("older", 1).writeTo(scratch.filePath(QStringLiteral(".Script.qndl.saving-bbbb.old")));
    // Another document's scratch folder is not this one's to tidy.
    package("other", 1).writeTo(scratch.filePath(QStringLiteral(".Other.qndl.saving-cccc")));
    package("other", 1).writeTo(scratch.filePath(QStringLiteral("Other.qndl")));

    AtomicPackageSave::recoverInterruptedSave(destination);
    EXPECT_EQ(folderListing(scratch.path()),
              QStringList({QStringLiteral(".Other.qndl.saving-cccc"), QStringLiteral("Other.qndl"),
                           QStringLiteral("Script.qndl")}));
    EXPECT_EQ(FileNode::readFrom(destination), saved);

    // The next save tidies the folder it saves to.
    package("half written", 1).writeTo(scratch.filePath(QStringLiteral(".Script.qndl.saving-dddd")));
    const FileNode newer = package("newer", 2);
    AtomicPackageSave::save(newer, destination);
    EXPECT_EQ(folderListing(scratch.path()), QStringList({QStringLiteral("Other.qndl"), QStringLiteral("Script.qndl")}));
    EXPECT_EQ(FileNode::readFrom(destination), newer);
}

// Regression: a Save As killed while it wrote left ".NAME.qndl.saving-ID" beside a name that
// never came to be, and nothing removed it: neither the next open nor the next save in that
// folder. Both do now; a save still under way, holding its folder, is left to finish.
TEST(AtomicPackageSave, ASaveAsCutShortIsTidiedByTheNextOpenOrSaveInItsFolder)
{
    const QString leftover = QStringLiteral(".Draft 2.qndl.saving-5678abcd1234");
    struct Case
    {
        const char *name;
        std::function<void(const QString &folder)> next;
    };
    const Case cases[] = {
        {"an open", [](const QString &folder) {
             const QString path = folder + QStringLiteral("/Script.qndl");
             TolvexDocument::fromText(QStringLiteral("INT. HALL - DAY\n")).save(path);
             package("half", 1).writeTo(folder + QStringLiteral("/.Draft 2.qndl.saving-5678abcd1234"));
             (void)TolvexDocument::open(path);
         }},
        {"a save", [](const QString &folder) {
             AtomicPackageSave::save(package("saved", 1), folder + QStringLiteral("/Script.qndl"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        package("half", 1).writeTo(scratch.filePath(leftover));
        c.next(scratch.path());
        EXPECT_EQ(folderListing(scratch.path()), QStringList{QStringLiteral("Script.qndl")});
    }

    QTemporaryDir scratch;
    package("half", 1).writeTo(scratch.filePath(leftover));
    const int held = ::open(QFile::encodeName(scratch.filePath(leftover)).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    AtomicPackageSave::save(package("saved", 1), scratch.filePath(QStringLiteral("Script.qndl")));
    EXPECT_EQ(folderListing(scratch.path()), QStringList({leftover, QStringLiteral("Script.qndl")}));
    ::close(held);
}

TEST(AtomicPackageSave, KillBetweenTheFallbackRenamesIsUndoneBeforeTheNextOpenOrSave)
{
    // Without an atomic exchange the old package goes aside to ".ID.old" once the new one is
    // whole in ".ID", then the new one takes the name. A kill between the two renames left the
    // document missing from its name.
    struct Case
    {
        const char *name;
        bool newWritten;   ///< ".ID" still holds the new package
        QByteArray expected;
    };
    const Case cases[] = {
        {"between the renames: the new package comes back", true, "new"},
        {"only the old package aside: it comes back", false, "old"},
    };
    for (const Case &c : cases) {
        QTemporaryDir scratch;
        const QString destination = scratch.filePath(QStringLiteral("Script.qndl"));
        package("old", 3).writeTo(scratch.filePath(QStringLiteral(".Script.qndl.saving-1234.old")));
        if (c.newWritten)
            package("new", 1).writeTo(scratch.filePath(QStringLiteral(".Script.qndl.saving-1234")));

        AtomicPackageSave::recoverInterruptedSave(destination);
        EXPECT_EQ(folderListing(scratch.path()), QStringList{QStringLiteral("Script.qndl")}) << c.name;
        EXPECT_EQ(FileNode::readFrom(destination), package(c.expected, c.expected == "old" ? 3 : 1)) << c.name;
    }

    // A scratch folder alone, with no package and nothing aside, may be half written: it is
    // never put in place.
    QTemporaryDir scratch;
    const QString destination = scratch.filePath(QStringLiteral("Script.qndl"));
    package("half", 1).writeTo(scratch.filePath(QStringLiteral(".Script.qndl.saving-5678")));
    AtomicPackageSave::recoverInterruptedSave(destination);
    EXPECT_TRUE(folderListing(scratch.path()).isEmpty());
}
