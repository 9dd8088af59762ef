// Saving a package: the old one stays whole until the new one is complete.
#include "document/atomic_package_save.h"

#include "document/save_scratch_folder.h"
#include "document/tolvex_document.h"

#include "read_only_folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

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

/// `tree` under a scratch name, as a save cut short leaves it: marked as a save's own.
void leaveAsASaveCutShort(const FileNode &tree, const QString &path)
{
    tree.writeTo(path);
    ASSERT_TRUE(SaveScratchFolder::mark(path));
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
    leaveAsASaveCutShort(package("half written", 1), scratch.filePath(QStringLiteral(".Script.qndl.saving-aaaaaaaaaaaa")));
    leaveAsASaveCutShort(package("older", 1), scratch.filePath(QStringLiteral(".Script.qndl.saving-bbbbbbbbbbbb.old")));
    // Another document's scratch folder is not this one's to tidy.
    leaveAsASaveCutShort(package("other", 1), scratch.filePath(QStringLiteral(".Other.qndl.saving-cccccccccccc")));
    package("other", 1).writeTo(scratch.filePath(QStringLiteral("Other.qndl")));

    AtomicPackageSave::recoverInterruptedSave(destination);
    EXPECT_EQ(folderListing(scratch.path()),
              QStringList({QStringLiteral(".Other.qndl.saving-cccccccccccc"), QStringLiteral("Other.qndl"),
                           QStringLiteral("Script.qndl")}));
    EXPECT_EQ(FileNode::readFrom(destination), saved);

    // The next save tidies the folder it saves to.
    leaveAsASaveCutShort(package("half written", 1), scratch.filePath(QStringLiteral(".Script.qndl.saving-dddddddddddd")));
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
             leaveAsASaveCutShort(package("half", 1), folder + QStringLiteral("/.Draft 2.qndl.saving-5678abcd1234"));
             (void)TolvexDocument::open(path);
         }},
        {"a save", [](const QString &folder) {
             AtomicPackageSave::save(package("saved", 1), folder + QStringLiteral("/Script.qndl"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        leaveAsASaveCutShort(package("half", 1), scratch.filePath(leftover));
        c.next(scratch.path());
        EXPECT_EQ(folderListing(scratch.path()), QStringList{QStringLiteral("Script.qndl")});
    }

    QTemporaryDir scratch;
    leaveAsASaveCutShort(package("half", 1), scratch.filePath(leftover));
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
        leaveAsASaveCutShort(package("old", 3), scratch.filePath(QStringLiteral(".Script.qndl.saving-123456789abc.old")));
        if (c.newWritten)
            leaveAsASaveCutShort(package("new", 1), scratch.filePath(QStringLiteral(".Script.qndl.saving-123456789abc")));

        AtomicPackageSave::recoverInterruptedSave(destination);
        EXPECT_EQ(folderListing(scratch.path()), QStringList{QStringLiteral("Script.qndl")}) << c.name;
        EXPECT_EQ(FileNode::readFrom(destination), package(c.expected, c.expected == "old" ? 3 : 1)) << c.name;
    }

    // A scratch folder alone, with no package and nothing aside, may be half written: it is
    // never put in place.
    QTemporaryDir scratch;
    const QString destination = scratch.filePath(QStringLiteral("Script.qndl"));
    leaveAsASaveCutShort(package("half", 1), scratch.filePath(QStringLiteral(".Script.qndl.saving-5678abcd5678")));
    AtomicPackageSave::recoverInterruptedSave(destination);
    EXPECT_TRUE(folderListing(scratch.path()).isEmpty());
}

// Regression: every open and save removed whatever hidden ".X.saving-…" entry its folder held,
// whatever X was, and renamed one ending in ".old" to X: another program's ".notes.txt.saving-
// draft" and ".photos.saving-2024/" went, ".thesis.saving-v2.old/" became "thesis", in a folder
// that is often the person's home. Only a folder a save made and marked, with exactly the name
// a save gives it, is tidied; the rest stays as it stands after an open and after a save.
TEST(AtomicPackageSave, TheTidyTouchesNothingButWhatASaveCutShortLeft)
{
    enum class Kind {
        file,               ///< a plain file
        folder,             ///< a folder without the mark
        cutShort,           ///< a folder a save made and marked, then was cut short
        saveUnderWay,       ///< a marked folder a save still holds
        linkToMarked,       ///< a link to a marked folder elsewhere
    };
    const struct Row
    {
        const char *name;
        Kind kind;
        bool stays;
    } rows[] = {
        {".notes.txt.saving-draft", Kind::file, true},
        {".photos.saving-2024", Kind::folder, true},
        {".thesis.saving-v2.old", Kind::folder, true},
        {".thesis.qndl.saving-v2", Kind::cutShort, true},                    // not an ID a save gives
        {".Script.qndl.saving-0123456789ab", Kind::file, true},              // the look, but a file
        {".Script.qndl.saving-0123456789ac", Kind::folder, true},            // another program's, or an unmarked build's
        {".Script.qndl.saving-0123456789ad.old", Kind::folder, true},
        {".Script.qndl.saving-0123456789ae", Kind::linkToMarked, true},
        {".Script.txt.saving-0123456789af", Kind::cutShort, true},           // never a document's name
        {".Draft.qndl.saving-aaaaaaaaaaaa", Kind::saveUnderWay, true},
        {".Script.qndl.saving-bbbbbbbbbbbb", Kind::cutShort, false},
        {".Script.qndl.saving-bbbbbbbbbbbb.old", Kind::cutShort, false},
        {".Gone.qndl.saving-cccccccccccc", Kind::cutShort, false},           // a first save cut short
    };
    // A save without atomic exchange cut short between its renames: the old package aside, and
    // nothing under its name; it is put back.
    const QString toPutBack = QStringLiteral(".Back.qndl.saving-dddddddddddd.old");
    const FileNode asideTree = package("aside", 2);

    const struct
    {
        const char *name;
        std::function<void(const QString &path)> next;
    } actions[] = {
        {"an open", [](const QString &path) { (void)TolvexDocument::open(path); }},
        {"a save", [](const QString &path) { TolvexDocument::fromText(QStringLiteral("INT. HALL - DAY\n")).save(path); }},
    };
    for (const auto &action : actions) {
        SCOPED_TRACE(action.name);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString path = folder.filePath(QStringLiteral("Script.qndl"));
        TolvexDocument::fromText(QStringLiteral("INT. HALL - DAY\n")).save(path);
        // The exchange of the last save was cut short: the package still carries the mark.
        ASSERT_TRUE(SaveScratchFolder::mark(path));
        std::vector<int> held;
        QStringList expected{QStringLiteral("Back.qndl"), QStringLiteral("Script.qndl")};
        for (const Row &row : rows) {
            const QString entry = folder.filePath(QString::fromUtf8(row.name));
            switch (row.kind) {
            case Kind::file: {
                QFile file(entry);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("another program's");
                break;
            }
            case Kind::folder:
                package("another program's", 1).writeTo(entry);
                break;
            case Kind::cutShort:
            case Kind::saveUnderWay:
                leaveAsASaveCutShort(package("half", 1), entry);
                break;
            case Kind::linkToMarked: {
                const QString target = elsewhere.filePath(QStringLiteral("marked"));
                leaveAsASaveCutShort(package("linked", 1), target);
                ASSERT_TRUE(QFile::link(target, entry));
                break;
            }
            }
            if (row.kind == Kind::saveUnderWay) {
                held.push_back(::open(QFile::encodeName(entry).constData(), O_RDONLY | O_DIRECTORY));
                ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
            }
            if (row.stays)
                expected.append(QString::fromUtf8(row.name));
        }
        leaveAsASaveCutShort(asideTree, folder.filePath(toPutBack));

        action.next(path);

        QStringList remaining = folderListing(folder.path());
        remaining.sort();
        expected.sort();
        EXPECT_EQ(remaining, expected);
        EXPECT_EQ(FileNode::readFrom(folder.filePath(QStringLiteral("Back.qndl"))), asideTree);
        EXPECT_FALSE(SaveScratchFolder::isMarked(path));
        EXPECT_TRUE(SaveScratchFolder::isMarked(elsewhere.filePath(QStringLiteral("marked"))));
        for (const int descriptor : held)
            ::close(descriptor);
    }
}

// Regression: a Save As onto a name under which nothing stood, while a save cut short had left the
// package of that name aside (marked ".old"), put that package back and at once replaced it with
// the document being saved: the writer's earlier work under that name went, unasked. It is put
// back and nothing is written over it; the save says so, and a save made knowing it replaces it.
TEST(AtomicPackageSave, APackageASaveCutShortLeftAsideIsPutBackAndNotReplacedUnasked)
{
    QTemporaryDir scratch;
    const QString destination = scratch.filePath(QStringLiteral("Script.qndl"));
    const FileNode aside = package("the writer's last save under this name", 2);
    leaveAsASaveCutShort(aside, scratch.filePath(QStringLiteral(".Script.qndl.saving-0123456789ab.old")));
    const FileNode saving = package("another document saved as Script", 1);

    try {
        AtomicPackageSave::save(saving, destination);
        ADD_FAILURE() << "the package put back was replaced";
    } catch (const FileError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("\u201cScript.qndl\u201d"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("put back"))) << error.message().toStdString();
        // Told to "save again", the writer pressed Save: that writes the document's own file, and
        // the copy put back stood on unreplaced under a notice still saying it could not be saved.
        EXPECT_TRUE(error.message().contains(QStringLiteral("Save As"))) << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(QStringLiteral("save again"))) << error.message().toStdString();
    }
    EXPECT_EQ(FileNode::readFrom(destination), aside);
    EXPECT_EQ(folderListing(scratch.path()), QStringList{QStringLiteral("Script.qndl")});

    AtomicPackageSave::save(saving, destination);
    EXPECT_EQ(FileNode::readFrom(destination), saving);
}

// Regression: a file of the package a save replaced was deleted with it even while something still
// held it (a removed material an Undo could bring back), which then pointed at nothing. Such a
// file is kept aside, beside the package, for as long as it is held, and goes with its last holder.
TEST(AtomicPackageSave, AFileStillHeldThatTheNewPackageLeavesOutIsKeptUntilLetGo)
{
    QTemporaryDir scratch;
    const QString destination = scratch.filePath(QStringLiteral("Script.qndl"));
    FileNode first = package("first", 0);
    const QByteArray clip(3 * 1024 * 1024, 'c');
    first.mutableEntry(QStringLiteral("Document.textbundle"))
        ->mutableEntry(QStringLiteral("assets"))
        ->setEntry(QStringLiteral("clip.mov"), FileNode::file(clip));
    AtomicPackageSave::save(first, destination);
    std::optional<FileNode> held =
        FileNode::lookedAt(destination + QStringLiteral("/Document.textbundle/assets/clip.mov"));
    // The next package leaves it out while a node still holds it.
    const FileNode second = package("second", 1);

    AtomicPackageSave::save(second, destination);
    EXPECT_EQ(FileNode::readFrom(destination), second);
    EXPECT_EQ(held->readContents(), clip);
    EXPECT_EQ(folderListing(scratch.path()).size(), 2);

    // Put back in the package, it is the package's, and the folder that kept it goes.
    FileNode third = package("third", 1);
    third.mutableEntry(QStringLiteral("Document.textbundle"))->mutableEntry(QStringLiteral("assets"))->setEntry(QStringLiteral("clip.mov"), *held);
    AtomicPackageSave::save(third, destination);
    EXPECT_EQ(folderListing(scratch.path()), QStringList{QStringLiteral("Script.qndl")});
    held.reset();
    third = FileNode();
    EXPECT_EQ(FileNode::readFrom(destination + QStringLiteral("/Document.textbundle/assets/clip.mov")), FileNode::file(clip));

    // Held files no one let go of (a session that ended) are tidied by the next save or open.
    FileNode fourth = package("fourth", 0);
    fourth.mutableEntry(QStringLiteral("Document.textbundle"))->mutableEntry(QStringLiteral("assets"))->setEntry(QStringLiteral("clip.mov"), FileNode::file(clip));
    AtomicPackageSave::save(fourth, destination);
    const std::optional<FileNode> keptByASessionThatEnded =
        FileNode::lookedAt(destination + QStringLiteral("/Document.textbundle/assets/clip.mov"));
    AtomicPackageSave::save(package("fifth", 0), destination);
    const QStringList withHeld = folderListing(scratch.path());
    ASSERT_EQ(withHeld.size(), 2);
    const QString heldFolder = withHeld.filter(QStringLiteral(".held-")).value(0);
    ASSERT_FALSE(heldFolder.isEmpty());
    // Copied as a session that ended leaves it: marked, and held by no one.
    FileNode::readFrom(scratch.filePath(heldFolder)).writeTo(scratch.filePath(QStringLiteral(".Script.qndl.held-0123456789ab")));
    AtomicPackageSave::save(package("sixth", 0), destination);
    EXPECT_EQ(folderListing(scratch.path()), QStringList({heldFolder, QStringLiteral("Script.qndl")}));
}

namespace {

/// Every entry below `folder` with what tells it apart on disk: its inode, mode, size and times.
/// Equal before and after a save when the save left everything there as it stood.
QStringList diskFacts(const QString &folder)
{
    QStringList facts;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    QStringList paths{folder};
    while (entries.hasNext())
        paths << entries.next();
    for (const QString &path : paths) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        facts << QStringLiteral("%1 %2 %3 %4 %5.%6")
                     .arg(path.mid(folder.size()))
                     .arg(info.st_ino)
                     .arg(info.st_mode, 0, 8)
                     .arg(info.st_size)
                     .arg(info.st_mtim.tv_sec)
                     .arg(info.st_mtim.tv_nsec);
    }
    facts.sort();
    return facts;
}

} // namespace

// Regression: a package holding a folder that could not be changed (made read-only by the writer
// or put there read-only by another program) refused every save, so the writer could not save
// the script at all. It is saved around that folder, which stays exactly as it stood, with every
// file in it; only a change that has to be made inside such a folder refuses the save, naming it,
// and leaves the package as it was.
TEST(AtomicPackageSave, AFolderThatCannotBeChangedIsSavedAround)
{
    const QString bundle = QStringLiteral("Document.textbundle");
    const QString assets = QStringLiteral("Document.textbundle/assets");
    const QString storyboards = QStringLiteral("Storyboards");
    const QByteArray clip(3 * 1024 * 1024, 'c');
    const auto firstPackage = [&] {
        FileNode tree = package("FADE IN:", 2);
        FileNode boards;
        boards.setEntry(QStringLiteral("board-1.txt"), FileNode::file("a boat"));
        FileNode inner;
        inner.setEntry(QStringLiteral("board-2.txt"), FileNode::file("a dock"));
        boards.setEntry(QStringLiteral("more"), inner);
        tree.setEntry(storyboards, boards);
        tree.mutableEntry(bundle)->mutableEntry(QStringLiteral("assets"))->setEntry(QStringLiteral("clip.mov"),
                                                                                    FileNode::file(clip));
        return tree;
    };
    const struct
    {
        const char *label;
        QString locked;
        std::function<void(FileNode &)> change;
        QString refusedFor;   ///< empty when the save goes through
        bool clipLeftOut = false;
    } cases[] = {
        {"another program's folder, the script typed in", storyboards,
         [&](FileNode &tree) {
             tree.mutableEntry(bundle)->setEntry(QStringLiteral("text.md"), FileNode::file("FADE IN: Rain."));
         },
         {}, true},
        {"another program's folder, a material added and one removed", storyboards,
         [&](FileNode &tree) {
             FileNode &folder = *tree.mutableEntry(bundle)->mutableEntry(QStringLiteral("assets"));
             folder.removeEntry(QStringLiteral("asset-000.bin"));
             folder.setEntry(QStringLiteral("poster.png"), FileNode::file("a poster"));
         },
         {}, true},
        {"the assets folder, only the script typed in", assets,
         [&](FileNode &tree) {
             tree.mutableEntry(bundle)->setEntry(QStringLiteral("text.md"), FileNode::file("FADE IN: Rain."));
         },
         {}},
        {"the assets folder, a material removed", assets,
         [&](FileNode &tree) {
             tree.mutableEntry(bundle)->mutableEntry(QStringLiteral("assets"))->removeEntry(QStringLiteral("asset-000.bin"));
             tree.mutableEntry(bundle)->setEntry(QStringLiteral("text.md"), FileNode::file("FADE IN: Rain."));
         },
         assets},
        {"the assets folder, a material added", assets,
         [&](FileNode &tree) {
             tree.mutableEntry(bundle)->mutableEntry(QStringLiteral("assets"))->setEntry(QStringLiteral("poster.png"),
                                                                                         FileNode::file("a poster"));
         },
         assets},
        {"the bundle, the script typed in", bundle,
         [&](FileNode &tree) {
             tree.mutableEntry(bundle)->setEntry(QStringLiteral("text.md"), FileNode::file("FADE IN: Rain."));
         },
         bundle},
        {"a folder inside another program's, which the tree leaves out", storyboards + QStringLiteral("/more"),
         [&](FileNode &tree) { tree.removeEntry(storyboards); }, storyboards + QStringLiteral("/more")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Script.qndl"));
        const FileNode first = firstPackage();
        AtomicPackageSave::save(first, path);
        // The large material is held by a node as an open holds it, as an Undo of its removal does.
        const FileNode held = FileNode::lookedAt(path + QStringLiteral("/Document.textbundle/assets/clip.mov"));
        FileNode second = firstPackage();
        if (c.clipLeftOut)
            second.mutableEntry(bundle)->mutableEntry(QStringLiteral("assets"))->removeEntry(QStringLiteral("clip.mov"));
        c.change(second);

        tolvex::testing::ReadOnlyFolders readOnly;
        if (!readOnly.lock(path + u'/' + c.locked, false))
            GTEST_SKIP() << "this process can change a read-only folder here";
        const QStringList lockedBefore = diskFacts(path + u'/' + c.locked);
        const QStringList packageBefore = diskFacts(path);

        QStringList notes;
        QString refusal;
        try {
            notes = AtomicPackageSave::save(second, path);
        } catch (const FileError &error) {
            refusal = error.message();
        }

        EXPECT_EQ(diskFacts(path + u'/' + c.locked), lockedBefore);
        EXPECT_EQ(folderListing(folder.path()).filter(QStringLiteral(".saving-")), QStringList());
        if (!c.refusedFor.isEmpty()) {
            EXPECT_TRUE(refusal.contains(QStringLiteral("for its folder \u201c%1\u201d").arg(c.refusedFor)))
                << refusal.toStdString();
            EXPECT_TRUE(refusal.endsWith(QStringLiteral("The copy saved there before is unchanged.")))
                << refusal.toStdString();
            EXPECT_EQ(diskFacts(path), packageBefore);
            continue;
        }
        ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        EXPECT_EQ(FileNode::readFrom(path), second);
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes[0].contains(u'\u201c' + c.locked + u'\u201d')) << notes[0].toStdString();
        // Left out of the package, the material a node still holds keeps its bytes beside it.
        EXPECT_EQ(held.readContents(), clip);
        EXPECT_EQ(folderListing(folder.path()).filter(QStringLiteral(".held-")).size(), c.clipLeftOut ? 1 : 0);
    }
}
