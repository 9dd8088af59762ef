// Files a document leaves on disk while it is open (large materials, files set aside for their
// size): whatever another program does to one, the document saves, with the file as it now
// stands or without it, and says which file and what became of it.
#include "document/disk_file.h"
#include "document/files_on_disk.h"

#include "document/file_limits.h"
#include "document/tolvex_document.h"
#include "package_fixture.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

using namespace tolvex;

namespace {

const QString script = QStringLiteral("INT. HOUSE - DAY\n\nRain.\n");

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

/// `size` bytes that differ from those of any other `seed`.
QByteArray patterned(qint64 size, char seed)
{
    QByteArray bytes(size, seed);
    for (qint64 i = 0; i < size; i += 4099)
        bytes[i] = char(seed + i / 4099);
    return bytes;
}

/// Gives the file a modification time an hour on: what a sync client or `touch` does.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime));
}

const qint64 materialSize = FileLimits::maximumHeldCarriedFileSize + 4096;
const qint64 manifestSize = FileLimits::maximumManifestSize + 4096;

/// A saved package with a material past what is held in memory ("poster.png", listed) and an
/// "info.json" past its limit; both stay on disk when it is opened.
QString packageWithFilesOnDisk(const QTemporaryDir &folder)
{
    TolvexDocument document = TolvexDocument::fromText(script);
    document.assetFiles[QStringLiteral("poster.png")] =
        FileNode::file(patterned(materialSize, 'p'), QStringLiteral("poster.png"));
    Attachment poster;
    poster.id = QUuid::createUuid();
    poster.filename = QStringLiteral("poster.png");
    poster.kind = Attachment::Kind::image;
    poster.title = QStringLiteral("Poster");
    poster.addedAt = QDateTime::currentDateTimeUtc();
    document.attachments.items.push_back(poster);
    const QString path = folder.filePath(QStringLiteral("Notes.qndl"));
    document.save(path);
    writeBytes(path + QStringLiteral("/Document.textbundle/info.json"), patterned(manifestSize, 'm'));
    return path;
}

QString materialIn(const QString &package)
{
    return package + QStringLiteral("/Document.textbundle/assets/poster.png");
}

QString manifestIn(const QString &package)
{
    return package + QStringLiteral("/Document.textbundle/info.json");
}

/// Where a save puts the set-aside manifest: kept among the resources beside the fresh one.
QString keptManifestIn(const QString &package)
{
    return package + QStringLiteral("/Document.textbundle/resources/info.json.corrupt");
}

} // namespace

TEST(FilesOnDisk, AFileAnotherProgramTouchedChangedOrRemovedNeverKeepsTheEditsFromBeingSaved)
{
    enum class Expect { silently, asItNowStands, without };
    struct Case
    {
        const char *label;
        std::function<QString(const QString &package)> file;
        std::function<void(const QString &file)> change;
        Expect expect;
        /// What the note says changed: the size "then" and "now" told apart, or new contents at
        /// the same size. "(2 MB then, 2 MB now)" told the writer nothing.
        const char *tells = nullptr;
    };
    const auto sameBytes = [](const QString &file) { touch(file); };
    const auto rewritten = tolvex::testing::rewriteInPlace;
    const auto replaced = [](const QString &file) {
        // Saved by an editor the usual way: a new file renamed over the old one.
        writeBytes(file + QStringLiteral(".new"), patterned(materialSize + 777, 'r'));
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::rename(file + QStringLiteral(".new"), file));
    };
    const auto removed = [](const QString &file) { ASSERT_TRUE(QFile::remove(file)); };
    const Case cases[] = {
        {"a material touched with the same bytes", materialIn, sameBytes, Expect::silently},
        {"a material rewritten in place", materialIn, rewritten, Expect::asItNowStands, "new at the same size"},
        {"a material replaced by an image editor", materialIn, replaced, Expect::asItNowStands, " bytes now"},
        {"a material removed", materialIn, removed, Expect::without},
        {"a set-aside manifest touched with the same bytes", manifestIn, sameBytes, Expect::silently},
        {"a set-aside manifest rewritten in place", manifestIn, rewritten, Expect::asItNowStands, "new at the same size"},
        {"a set-aside manifest removed", manifestIn, removed, Expect::without},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir folder;
        const QString path = packageWithFilesOnDisk(folder);
        TolvexDocument document = TolvexDocument::open(path);
        ASSERT_TRUE(document.assetFiles.at(QStringLiteral("poster.png")).isOnDisk());
        ASSERT_TRUE(document.corruptResources.at(QStringLiteral("info.json")).isOnDisk());
        document.text += QStringLiteral("\nINT. ROAD - NIGHT\n\nThe writer's new scene.\n");
        const QString file = c.file(path);
        DiskFile::waitForFingerprints();   // read in the background since the open
        c.change(file);
        const QByteArray now = fileBytes(file);

        const FilesOnDisk::Outcome outcome = FilesOnDisk::takeAsTheyStand(document);
        if (c.expect == Expect::silently) {
            EXPECT_TRUE(outcome.notes.isEmpty()) << outcome.notes.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(outcome.notes.size(), 1);
            EXPECT_TRUE(outcome.notes.front().contains(file)) << outcome.notes.front().toStdString();
            EXPECT_TRUE(outcome.notes.front().contains(c.expect == Expect::without ? QStringLiteral("without it")
                                                                                  : QStringLiteral("as it now stands")))
                << outcome.notes.front().toStdString();
            if (c.tells) {
                EXPECT_TRUE(outcome.notes.front().contains(QLatin1String(c.tells))) << outcome.notes.front().toStdString();
            }
        }
        EXPECT_EQ(outcome.removedAny, c.expect == Expect::without);

        // Saved in place and to a new folder; both open again with the writer's scene and the
        // file as it stood at the save.
        const QString elsewhere = folder.filePath(QStringLiteral("Elsewhere.qndl"));
        ASSERT_NO_THROW(document.save(elsewhere));
        ASSERT_NO_THROW(document.save(path));
        for (const QString &saved : {path, elsewhere}) {
            SCOPED_TRACE(saved.toStdString());
            const TolvexDocument reopened = TolvexDocument::open(saved);
            EXPECT_TRUE(reopened.text.contains(QStringLiteral("The writer's new scene.")));
            const bool material = file == materialIn(path);
            const QString written = material ? materialIn(saved) : keptManifestIn(saved);
            if (c.expect == Expect::without) {
                EXPECT_FALSE(QFile::exists(written));
            } else {
                EXPECT_EQ(fileBytes(written), now);
            }
            if (material) {
                // The list of materials names no file the package lacks.
                EXPECT_EQ(reopened.attachments.items.size(), c.expect == Expect::without ? 0u : 1u);
                EXPECT_EQ(reopened.assetFiles.count(QStringLiteral("poster.png")), c.expect == Expect::without ? 0u : 1u);
            }
        }
    }
}

TEST(FilesOnDisk, OnlyTheBytesOfAFileRewrittenAtItsSizeAreReadAndThenOnAPoolThreadWhileTheSaveWaits)
{
    struct Case
    {
        const char *label;
        std::function<void(const QString &file)> change;
        bool readThrough;   ///< its bytes alone tell what became of it
        const char *note;   ///< what the look says of it, or nothing
    };
    const Case cases[] = {
        {"left alone", [](const QString &) {}, false, nullptr},
        {"touched with the same bytes", [](const QString &file) { touch(file); }, true, nullptr},
        {"rewritten in place", tolvex::testing::rewriteInPlace, true, "as it now stands"},
        {"grown", [](const QString &file) { writeBytes(file, patterned(materialSize + 1, 'g')); }, false,
         "as it now stands"},
        {"removed", [](const QString &file) { ASSERT_TRUE(QFile::remove(file)); }, false, "without it"},
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir folder;
        const QString path = packageWithFilesOnDisk(folder);
        TolvexDocument document = TolvexDocument::open(path);
        DiskFile::waitForFingerprints();
        c.change(materialIn(path));

        // The pool's one thread is held: a file read on the thread that asks would be answered
        // before the save is told to wait.
        QSemaphore held;
        pool->setMaxThreadCount(1);
        pool->start([&held] { held.acquire(); });
        bool waited = false;
        bool answeredWhenAsked = false;
        const FilesOnDisk::Outcome outcome = FilesOnDisk::takeAsTheyStand(document, [&](const QFuture<void> &answered) {
            waited = true;
            answeredWhenAsked = answered.isFinished();
            held.release();   // and returns early: the rest is waited for all the same
        });
        if (!waited)
            held.release();
        ASSERT_TRUE(pool->waitForDone(60000));
        pool->setMaxThreadCount(threads);

        EXPECT_EQ(waited, c.readThrough);
        EXPECT_FALSE(answeredWhenAsked);
        if (c.note) {
            ASSERT_EQ(outcome.notes.size(), 1);
            EXPECT_TRUE(outcome.notes.front().contains(QLatin1String(c.note))) << outcome.notes.front().toStdString();
        } else {
            EXPECT_TRUE(outcome.notes.isEmpty()) << outcome.notes.join(u'\n').toStdString();
        }
        const bool gone = c.note && std::string_view(c.note) == "without it";
        ASSERT_NO_THROW(document.save(path));
        EXPECT_EQ(TolvexDocument::open(path).assetFiles.count(QStringLiteral("poster.png")), gone ? 0u : 1u);
    }
}

// Regression: a large material added while the document was open stayed held in memory after
// the save, and every later save wrote those bytes over the copy in the package: another
// program's new render of it was lost without a word. Once saved, it is left on disk as an open
// would leave it; the next save finds the change and keeps it.
TEST(FilesOnDisk, ALargeFileAddedSinceTheOpenIsLeftOnDiskOnceSavedAndAnotherProgramsChangeToItIsKept)
{
    struct Case
    {
        const char *label;
        qint64 size;
        bool changedInTheDocumentMeanwhile;   ///< the writer replaced it after the copy was saved
        bool leftOnDisk;
    };
    const Case cases[] = {
        {"a large material", materialSize, false, true},
        {"a small material, held as an open holds it", 4096, false, false},
        {"a large material replaced by the writer while the save ran", materialSize, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Clip.qndl"));
        TolvexDocument document = TolvexDocument::fromText(script);
        document.assetFiles[QStringLiteral("poster.png")] =
            FileNode::file(patterned(c.size, 'a'), QStringLiteral("poster.png"));
        const TolvexDocument saved = document;
        ASSERT_NO_THROW(saved.save(path));
        if (c.changedInTheDocumentMeanwhile) {
            document.assetFiles[QStringLiteral("poster.png")] =
                FileNode::file(patterned(c.size, 'w'), QStringLiteral("poster.png"));
        }
        FilesOnDisk::leaveSavedFilesOnDisk(document, saved, path);
        const FileNode &poster = document.assetFiles.at(QStringLiteral("poster.png"));
        ASSERT_EQ(poster.isOnDisk(), c.leftOnDisk);
        if (!c.leftOnDisk) {
            EXPECT_EQ(poster.contents(), patterned(c.size, c.changedInTheDocumentMeanwhile ? 'w' : 'a'));
            continue;
        }
        EXPECT_EQ(poster.diskFile()->path(), QFileInfo(materialIn(path)).absoluteFilePath());
        DiskFile::waitForFingerprints();

        tolvex::testing::rewriteInPlace(materialIn(path));
        const QByteArray render = fileBytes(materialIn(path));
        const FilesOnDisk::Outcome outcome = FilesOnDisk::takeAsTheyStand(document);
        ASSERT_EQ(outcome.notes.size(), 1);
        EXPECT_TRUE(outcome.notes.front().contains(QLatin1String("new at the same size")))
            << outcome.notes.front().toStdString();
        ASSERT_NO_THROW(document.save(path));
        EXPECT_EQ(fileBytes(materialIn(path)), render);
    }
}
