// Files a document only carries (side files past their limit, kept ".corrupt" bytes): they stay
// on disk while the document is open, and every save, copy and recovery copy takes them whole or
// fails.
#include "document/tolvex_document.h"

#include "document/file_limits.h"
#include "document/recovery_copy.h"
#include "package_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <malloc.h>

using namespace tolvex;

namespace {

const QString script = QStringLiteral("INT. HOUSE - DAY\n\nRain.\n");

/// The bytes the heap hands out just now, small blocks and mapped ones alike.
qint64 heapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

/// Bytes no decoder reads and no two runs share by accident.
QByteArray noise(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    bytes[0] = '{';
    return bytes;
}

/// Every entry below `path` with its bytes, so that a package can be compared before and after.
std::map<QString, QByteArray> snapshot(const QString &path)
{
    std::map<QString, QByteArray> entries;
    const std::function<void(const QString &, const QString &)> walk = [&](const QString &at, const QString &name) {
        const QFileInfo info(at);
        if (info.isDir()) {
            entries[name + u'/'] = {};
            for (const QString &child : QDir(at).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                walk(at + u'/' + child, name + u'/' + child);
            return;
        }
        entries[name] = fileBytes(at);
    };
    walk(path, QString());
    return entries;
}

QString keptPath(const QString &package, const QString &name)
{
    return package + QStringLiteral("/Document.textbundle/resources/") + name + QStringLiteral(".corrupt");
}

} // namespace

TEST(SetAsideFile, AFileOnlyCarriedIsNotHeldInMemory)
{
    // Regression: a side file past its limit was no longer decoded, but its bytes were still read
    // and held for the whole session (a 900 MB "info.json" cost 900 MB), and so were the kept
    // bytes of one a save had set aside.
    struct Case
    {
        const char *file;    ///< in the package
        const char *saved;   ///< where a save puts its bytes
        qint64 size;
    };
    const Case cases[] = {
        {"Document.textbundle/info.json", "Document.textbundle/resources/info.json.corrupt",
         FileLimits::maximumManifestSize + 96 * 1024 * 1024},
        {"Document.textbundle/resources/comments.json", "Document.textbundle/resources/comments.json.corrupt",
         FileLimits::maximumSideFileSize + 64 * 1024 * 1024},
        {"Document.textbundle/resources/history.json", "Document.textbundle/resources/history.json.corrupt",
         FileLimits::maximumHistoryFileSize + 64 * 1024 * 1024},
        {"Document.textbundle/resources/schedule.json.corrupt", "Document.textbundle/resources/schedule.json.corrupt",
         96 * 1024 * 1024},
        {"Other tool.bin", "Other tool.bin", 96 * 1024 * 1024},
        // A material is read when it is shown or played, not for the whole session.
        {"Document.textbundle/assets/poster.png", "Document.textbundle/assets/poster.png", 96 * 1024 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Notes.qndl"));
        TolvexDocument::fromText(script).save(path);
        QFile side(path + u'/' + QLatin1String(c.file));
        ASSERT_TRUE(side.open(QIODevice::WriteOnly));
        ASSERT_TRUE(side.resize(c.size));   // sparse: costs no disk
        side.close();

        const qint64 before = heapInUse();
        const TolvexDocument opened = TolvexDocument::open(path);
        EXPECT_LT(heapInUse() - before, 16 * 1024 * 1024);
        EXPECT_EQ(opened.text, script);

        // A save in place keeps them, and holds them no more than the open did.
        opened.save(path);
        EXPECT_LT(heapInUse() - before, 16 * 1024 * 1024);
        EXPECT_EQ(QFileInfo(path + u'/' + QLatin1String(c.saved)).size(), c.size);
    }
}

TEST(SetAsideFile, WhatTheDocumentUsesIsReadOrWaitsOnDiskForItsReader)
{
    // A side file within its limit is read however large. A material or an imported source's
    // file past a megabyte waits on disk and reads back whole.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Notes.qndl"));
    TolvexDocument::fromText(script).save(path);
    const QByteArray bytes = noise(2 * FileLimits::maximumHeldCarriedFileSize);
    const QString bundle = path + QStringLiteral("/Document.textbundle/");
    ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("resources/imported/fdx")));
    writeBytes(bundle + QStringLiteral("assets/poster.png"), bytes);
    writeBytes(bundle + QStringLiteral("resources/imported/fdx/source.fdx"), bytes);
    writeBytes(bundle + QStringLiteral("resources/schedule.json"), bytes);

    const TolvexDocument opened = TolvexDocument::open(path);
    EXPECT_TRUE(opened.assetFiles.at(QStringLiteral("poster.png")).isOnDisk());
    EXPECT_EQ(opened.assetFiles.at(QStringLiteral("poster.png")).readContents(), bytes);
    EXPECT_TRUE(opened.importedResources.at(QStringLiteral("fdx")).entry(QStringLiteral("source.fdx"))->isOnDisk());
    EXPECT_EQ(opened.importedResources.at(QStringLiteral("fdx")).entry(QStringLiteral("source.fdx"))->readContents(), bytes);
    EXPECT_EQ(opened.corruptResources.at(QStringLiteral("schedule.json")).contents(), bytes);
    EXPECT_TRUE(opened.setAside.isEmpty());
}

TEST(SetAsideFile, ItsBytesSurviveSavesInPlaceAndElsewhere)
{
    struct Case
    {
        const char *file;
        qint64 size;
    };
    const Case cases[] = {
        {"../info.json", FileLimits::maximumManifestSize + 1},
        {"comments.json", FileLimits::maximumSideFileSize + 4096},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir folder;
        const QString first = folder.filePath(QStringLiteral("First.qndl"));
        const QString second = folder.filePath(QStringLiteral("Second.qndl"));
        const QString third = folder.filePath(QStringLiteral("Third.qndl"));
        const QString name = QFileInfo(QLatin1String(c.file)).fileName();
        TolvexDocument::fromText(script).save(first);
        const QByteArray bytes = noise(c.size);
        writeBytes(first + QStringLiteral("/Document.textbundle/resources/") + QLatin1String(c.file), bytes);

        TolvexDocument document = TolvexDocument::open(first);
        ASSERT_EQ(document.setAside.size(), 1);
        document.text += QStringLiteral("\nINT. ROAD - NIGHT\n");
        // In place twice: the second save takes the bytes from where the first one put them.
        document.save(first);
        EXPECT_EQ(fileBytes(keptPath(first, name)), bytes);
        document.save(first);
        EXPECT_EQ(fileBytes(keptPath(first, name)), bytes);
        // Elsewhere, and on from there once the first package is gone.
        document.save(second);
        EXPECT_EQ(fileBytes(keptPath(second, name)), bytes);
        ASSERT_TRUE(QDir(first).removeRecursively());
        document.save(second);
        EXPECT_EQ(fileBytes(keptPath(second, name)), bytes);
        EXPECT_EQ(TolvexDocument::open(second).text, document.text);

        // Opened again, the kept bytes are carried the same way.
        const TolvexDocument reopened = TolvexDocument::open(second);
        EXPECT_TRUE(reopened.setAside.isEmpty());
        reopened.save(third);
        EXPECT_EQ(fileBytes(keptPath(third, name)), bytes);

        // A recovery copy holds them too.
        RecoveryCopy copy;
        copy.savedAt = QDateTime::currentDateTimeUtc();
        copy.package = reopened.fileNode(std::nullopt);
        const QString copyPath = folder.filePath(QStringLiteral("copy.recovery"));
        copy.writeTo(copyPath);
        const RecoveryCopy back = RecoveryCopy::readFrom(copyPath);
        const FileNode *kept = back.package.entry(QStringLiteral("Document.textbundle"))
                                   ->entry(QStringLiteral("resources"))
                                   ->entry(name + QStringLiteral(".corrupt"));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->readContents(), bytes);
    }
}

TEST(SetAsideFile, ChangedOnDiskSinceTheOpenFailsTheSaveAndLeavesThePackage)
{
    // A set-aside file that another program changed or removed after the open is never written
    // as it now stands, nor dropped, unlooked at: a save that was not told (FilesOnDisk takes it
    // as it stands first, as the window's save does) fails and the package stays as it is.
    const qint64 size = FileLimits::maximumManifestSize + 4096;
    struct Case
    {
        const char *label;
        std::function<void(const QString &)> change;
    };
    const Case cases[] = {
        {"rewritten in place", tolvex::testing::rewriteInPlace},
        {"replaced",
         [](const QString &file) {
             writeBytes(file + QStringLiteral(".new"), noise(FileLimits::maximumManifestSize + 4096).replace(100, 7, "changed"));
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_TRUE(QFile::rename(file + QStringLiteral(".new"), file));
         }},
        {"cut short", [](const QString &file) { ASSERT_TRUE(QFile::resize(file, 1000)); }},
        {"removed", [](const QString &file) { ASSERT_TRUE(QFile::remove(file)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Notes.qndl"));
        TolvexDocument::fromText(script).save(path);
        const QString manifest = path + QStringLiteral("/Document.textbundle/info.json");
        writeBytes(manifest, noise(size));

        TolvexDocument document = TolvexDocument::open(path);
        document.text += QStringLiteral("\nINT. ROAD - NIGHT\n");
        c.change(manifest);
        const auto before = snapshot(path);

        for (const QString &destination : {path, folder.filePath(QStringLiteral("Elsewhere.qndl"))}) {
            try {
                document.save(destination);
                ADD_FAILURE() << "saved to " << destination.toStdString();
            } catch (const FileError &error) {
                EXPECT_TRUE(error.message().contains(manifest)) << error.message().toStdString();
            }
        }
        EXPECT_TRUE(snapshot(path) == before) << "the package changed";
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Notes.qndl")});
        // The recovery copy names the file without reading it: the edits are kept, and its
        // restore says what became of the file.
        RecoveryCopy copy;
        copy.savedAt = QDateTime::currentDateTimeUtc();
        copy.package = document.fileNode(std::nullopt);
        EXPECT_NO_THROW(copy.writeTo(folder.filePath(QStringLiteral("copy.recovery"))));
    }
}

namespace {

/// A saved package whose "info.json" is past its limit: `head` in real bytes, then zeros to
/// `size` (sparse, so a large one costs no disk). Gives the package's path.
QString packageWithLargeManifest(const QTemporaryDir &folder, const QByteArray &head, qint64 size)
{
    const QString path = folder.filePath(QStringLiteral("Notes.qndl"));
    TolvexDocument::fromText(script).save(path);
    QFile manifest(path + QStringLiteral("/Document.textbundle/info.json"));
    EXPECT_TRUE(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(manifest.write(head), head.size());
    EXPECT_TRUE(manifest.resize(size));
    return path;
}

/// The recovery copy of `document`, as an autosave writes it, read back from disk.
RecoveryCopy writtenAndReadBack(const TolvexDocument &document, const QString &originalPath, const QString &copyPath)
{
    RecoveryCopy copy;
    copy.originalPath = originalPath;
    copy.displayName = QStringLiteral("Notes");
    copy.savedAt = QDateTime::currentDateTimeUtc();
    copy.package = document.fileNode(std::nullopt);
    copy.writeTo(copyPath);
    return RecoveryCopy::readFrom(copyPath);
}

} // namespace

TEST(SetAsideFile, ARecoveryCopyNamesItAndItsRestoreHoldsNoneOfIt)
{
    // Regression: every autosave streamed the set-aside bytes into the copy (900 MB took seconds
    // on the interface thread), and the restored document held them all in memory.
    QTemporaryDir folder;
    const qint64 size = 96 * 1024 * 1024;
    const QByteArray head = noise(2 * 1024 * 1024);
    const QString path = packageWithLargeManifest(folder, head, size);
    TolvexDocument document = TolvexDocument::open(path);
    document.text += QStringLiteral("\nINT. ROAD - NIGHT\n");

    const QString copyPath = folder.filePath(QStringLiteral("copy.recovery"));
    const qint64 before = heapInUse();
    RecoveryCopy copy = writtenAndReadBack(document, path, copyPath);
    EXPECT_LT(QFileInfo(copyPath).size(), 64 * 1024) << "the copy holds the set-aside bytes";

    EXPECT_EQ(copy.reattachFilesOnDisk(path), QStringList());
    const TolvexDocument restored = TolvexDocument::read(ContentType::nativeDocument(), copy.package);
    EXPECT_LT(heapInUse() - before, 16 * 1024 * 1024);
    EXPECT_EQ(restored.text, document.text);
    ASSERT_TRUE(restored.corruptResources.count(QStringLiteral("info.json")));
    EXPECT_TRUE(restored.corruptResources.at(QStringLiteral("info.json")).isOnDisk());

    // Saved over its package, and elsewhere, it carries the bytes whole.
    restored.save(path);
    const QByteArray kept = fileBytes(keptPath(path, QStringLiteral("info.json")));
    EXPECT_EQ(kept.size(), size);
    EXPECT_TRUE(kept.startsWith(head));
    EXPECT_EQ(TolvexDocument::open(path).text, document.text);
    restored.save(folder.filePath(QStringLiteral("Elsewhere.qndl")));
    EXPECT_EQ(fileBytes(keptPath(folder.filePath(QStringLiteral("Elsewhere.qndl")), QStringLiteral("info.json"))), kept);
}

TEST(SetAsideFile, ARestoreAfterItChangedOrWentOpensTheScriptAndLosesNothingOnDisk)
{
    // The copy holds the writer's edits but only names the set-aside file. Once that file is gone,
    // the edits open without it, and the note says so. Once it changed inside the package a save
    // of the restored document replaces, the document keeps it as it now stands, so that save
    // does not delete it; changed anywhere else, the file is left alone and out of the document.
    const QByteArray head = noise(FileLimits::maximumManifestSize + 4096);
    const QByteArray changed = QByteArray(head).replace(100, 7, "changed");
    struct Case
    {
        const char *label;
        bool remove;             ///< else rewritten
        bool restoredOverIt;     ///< the restore saves over the package that holds it
        const char *note;
        bool keptAfterSave;      ///< the save over the package keeps the changed bytes
        bool beforeTheCopy = false;   ///< removed before the copy was written, not after
    };
    const Case cases[] = {
        {"removed", true, true, "the recovered document opened without it", false},
        {"rewritten, restored over its package", false, true, "keeps it as it now stands", true},
        {"rewritten, restored as another document", false, false, "the recovered document opened without it", false},
        {"removed before the copy was written", true, true, "the recovered document opened without it", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir folder;
        const QString path = packageWithLargeManifest(folder, head, head.size());
        const QString manifest = path + QStringLiteral("/Document.textbundle/info.json");
        TolvexDocument document = TolvexDocument::open(path);
        document.text += QStringLiteral("\nINT. ROAD - NIGHT\n");
        if (c.beforeTheCopy) {
            ASSERT_TRUE(QFile::remove(manifest));
        }
        RecoveryCopy copy = writtenAndReadBack(document, path, folder.filePath(QStringLiteral("copy.recovery")));

        if (c.remove && !c.beforeTheCopy) {
            ASSERT_TRUE(QFile::remove(manifest));
        } else if (!c.remove) {
            writeBytes(manifest, changed);
            QFile(manifest).setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime);
        }
        const QStringList notes = copy.reattachFilesOnDisk(c.restoredOverIt ? path : QString());
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes[0].contains(manifest)) << notes[0].toStdString();
        EXPECT_TRUE(notes[0].contains(QLatin1String(c.note))) << notes[0].toStdString();
        // Whether it went before or after the copy was written is not known, and not claimed.
        EXPECT_FALSE(notes[0].contains(QLatin1String("recovery copy was written"))) << notes[0].toStdString();

        const TolvexDocument restored = TolvexDocument::read(ContentType::nativeDocument(), copy.package);
        EXPECT_EQ(restored.text, document.text);
        if (!c.restoredOverIt) {
            EXPECT_TRUE(restored.corruptResources.empty());
            EXPECT_EQ(fileBytes(manifest), changed) << "the file elsewhere is left as it is";
            continue;
        }
        restored.save(path);
        EXPECT_EQ(TolvexDocument::open(path).text, document.text);
        EXPECT_EQ(fileBytes(keptPath(path, QStringLiteral("info.json"))),
                  c.keptAfterSave ? changed : QByteArray("<missing>"));
    }
}
