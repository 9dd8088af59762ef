// Asset cache and downloader against a local server: install, resume, replace, verify, fail.
#include "speech/kokoro_asset_cache.h"

#include "local_asset_server.h"
#include "speech/file_system_error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThread>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

#include <sys/time.h>

using namespace tolvex;

namespace {

struct Asset
{
    QString name;
    QByteArray content;
};

QString digest(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

// Builds the manifest from the assets themselves, so digests and sizes match what is served unless
// a test changes one side. Files are listed in the order given, which is the order the downloads
// are expected in, and only for macOS; the iOS list is empty.
QByteArray manifestJson(const QString &version, const std::vector<Asset> &assets)
{
    QJsonArray files;
    for (const Asset &asset : assets)
        files.append(QJsonObject{{"name", asset.name}, {"sha256", digest(asset.content)},
                                 {"bytes", qint64(asset.content.size())}});
    return QJsonDocument(QJsonObject{{"version", version},
                                     {"macos", QJsonObject{{"files", files}}},
                                     {"ios", QJsonObject{{"files", QJsonArray()}}}})
        .toJson();
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Asset names may contain folders, which have to exist before the file can be opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Works on folders as well as files. Adding an entry to a folder changes its time again, so call
// this after the folder's contents are written.
void setModificationTime(const QString &path, qint64 secondsSinceEpoch)
{
    const timeval times[2] = {{secondsSinceEpoch, 0}, {secondsSinceEpoch, 0}};
    ASSERT_EQ(utimes(QFile::encodeName(path).constData(), times), 0);
}

/// Five assets served under /kokoro/release/ with the manifest at /kokoro/manifest.json.
class KokoroAssetDownloaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sizes run from 100 to 500 bytes, and each asset has its own letter, so no two share a
        // digest and progress steps differ.
        for (int i = 0; i < 5; ++i)
            assets.push_back({QStringLiteral("voices/v%1.bin").arg(i), QByteArray(100 * (i + 1), char('a' + i))});
        // A name nested two folders deep checks that the folders are created. The renaming has to
        // come before the manifest is built and the files are served, since both use the name.
        assets[4].name = "coreml/model.mlpackage/Manifest.json";
        server.serve("/kokoro/manifest.json", manifestJson("release", assets));
        for (const Asset &asset : assets)
            server.serve("/kokoro/release/" + asset.name, asset.content);
    }

    // Creates a new downloader for each call, so whatever one run hands to the next lies in the
    // cache folder or on the server. Progress values are appended to the list if one is given.
    QString run(std::vector<double> *progress = nullptr)
    {
        KokoroAssetDownloader downloader(server.url("/kokoro/manifest.json"), KokoroAssetCache(cacheDir.path()));
        return downloader.downloadAll(KokoroAssetManifest::Platform::macOS,
                                      [progress](double value) { if (progress) progress->push_back(value); });
    }

    QString installed(const QString &name) const { return cacheDir.filePath("release/" + name); }

    // The manifest is left out, so the tests can state exactly which files were fetched, in order.
    QStringList fileRequests() const
    {
        QStringList files = server.requests();
        files.removeAll("/kokoro/manifest.json");
        return files;
    }

    LocalAssetServer server;
    QTemporaryDir cacheDir;
    std::vector<Asset> assets;
};

TEST_F(KokoroAssetDownloaderTest, InstallsEveryFileAndMarksTheVersionComplete)
{
    std::vector<double> progress;
    const QString directory = run(&progress);
    EXPECT_EQ(directory, cacheDir.filePath("release"));
    for (const Asset &asset : assets)
        EXPECT_EQ(readFile(installed(asset.name)), asset.content) << asset.name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(installed(".complete")));
    // Weighted by size: 100, 200, 300, 400, 500 of 1500 bytes.
    const std::vector<double> expected{100 / 1500.0, 300 / 1500.0, 600 / 1500.0, 1000 / 1500.0, 1.0};
    ASSERT_EQ(progress.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(progress[i], expected[i]);

    const KokoroAssetCache cache(cacheDir.path());
    EXPECT_TRUE(cache.isInstalled("release"));
    EXPECT_EQ(cache.installedVersionDirectory(), QFileInfo(directory).absoluteFilePath());
}

// An installed version gives a single report of 1.0 and fetches no file. A request for the
// manifest would not show here, as fileRequests() drops it.
TEST_F(KokoroAssetDownloaderTest, InstalledVersionReturnsAtOnce)
{
    (void)run();
    server.clearRequests();
    std::vector<double> progress;
    EXPECT_EQ(run(&progress), cacheDir.filePath("release"));
    EXPECT_EQ(progress, std::vector<double>{1.0});
    EXPECT_TRUE(fileRequests().isEmpty());
}

// The third of five transfers fails, which leaves two files in place and no marker. The second run
// must keep those two and fetch the other three in manifest order.
TEST_F(KokoroAssetDownloaderTest, InterruptedInstallResumesWithTheFilesStillMissing)
{
    server.drop("/kokoro/release/" + assets[2].name);
    try {
        (void)run();
        ADD_FAILURE() << "the dropped transfer went unnoticed";
    } catch (const DownloadError &error) {
        // The error names the file, so the test also proves that the run stopped at the broken one
        // and not at a later file.
        EXPECT_EQ(error, DownloadError::fileDownloadFailed(assets[2].name));
    }
    // The marker is what makes a version count as installed, so it may not appear while a file is
    // missing.
    EXPECT_FALSE(QFileInfo::exists(installed(".complete")));
    EXPECT_FALSE(QFileInfo::exists(installed(assets[2].name)));

    server.stopDropping("/kokoro/release/" + assets[2].name);
    server.clearRequests();
    std::vector<double> progress;
    (void)run(&progress);
    EXPECT_EQ(fileRequests(), (QStringList{"/kokoro/release/" + assets[2].name, "/kokoro/release/" + assets[3].name,
                                           "/kokoro/release/" + assets[4].name}));
    EXPECT_EQ(progress.size(), 5u);   // files already valid still report as they are passed
    EXPECT_TRUE(KokoroAssetCache(cacheDir.path()).isInstalled("release"));
}

TEST_F(KokoroAssetDownloaderTest, CutOrStalledTransferFailsAndLeavesTheFileAsItWas)
{
    const QString path = "/kokoro/release/" + assets[1].name;
    const std::pair<const char *, std::function<void()>> modes[] = {
        {"connection dropped after half the body", [&] { server.cutShort(path); }},
        {"server silent after half the body", [&] { server.stall(path); }},
    };
    // Both modes use the same cache folder, so the second pass finds the first asset already
    // installed and goes straight to the second.
    for (const auto &[name, breakTransfer] : modes) {
        LocalAssetServer::Reset reset(server);
        breakTransfer();
        // This copy has the wrong digest and is therefore fetched again. It must survive the
        // broken transfer, which means that half a body may never be written over it.
        writeFile(installed(assets[1].name), "older copy");
        KokoroAssetDownloader downloader(server.url("/kokoro/manifest.json"), KokoroAssetCache(cacheDir.path()), 300);
        try {
            (void)downloader.downloadAll(KokoroAssetManifest::Platform::macOS);
            ADD_FAILURE() << name;
        } catch (const DownloadError &error) {
            EXPECT_EQ(error, DownloadError::fileDownloadFailed(assets[1].name)) << name;
        }
        EXPECT_EQ(readFile(installed(assets[1].name)), "older copy") << name;
        EXPECT_FALSE(QFileInfo::exists(installed(".complete"))) << name;
    }
}

TEST_F(KokoroAssetDownloaderTest, CancelEndsAStalledDownload)
{
    server.stall("/kokoro/release/" + assets[2].name);
    const KokoroAssetDownloader downloader(server.url("/kokoro/manifest.json"), KokoroAssetCache(cacheDir.path()));
    // The timer fires on this thread while downloadAll blocks it, so cancelling works only because
    // downloadAll keeps the thread's events running while it waits.
    QTimer::singleShot(200, [&downloader] { downloader.cancel(); });
    QElapsedTimer clock;
    clock.start();
    try {
        (void)downloader.downloadAll(KokoroAssetManifest::Platform::macOS);
        ADD_FAILURE();
    } catch (const DownloadError &error) {
        // Cancelling has its own error, distinct from the failed download that the same stalled
        // file would otherwise lead to.
        EXPECT_EQ(error, DownloadError::cancelled());
    }
    EXPECT_LT(clock.elapsed(), 10000);   // not the 30 s stall time-out
    EXPECT_FALSE(QFileInfo::exists(installed(assets[2].name)));
}

// A file on disk is judged by its digest and not by its presence: the stale one is fetched again,
// the matching one is not requested at all.
TEST_F(KokoroAssetDownloaderTest, FileWithTheWrongDigestIsReplaced)
{
    writeFile(installed(assets[1].name), "stale");
    writeFile(installed(assets[0].name), assets[0].content);
    (void)run();
    EXPECT_EQ(readFile(installed(assets[1].name)), assets[1].content);
    EXPECT_FALSE(fileRequests().contains("/kokoro/release/" + assets[0].name));
}

TEST_F(KokoroAssetDownloaderTest, ErrorPagesFailVerificationOfTheFirstMissingFile)
{
    LocalAssetServer errors;
    errors.serve("/kokoro/manifest.json", manifestJson("release", assets));
    // The 404 page is stored like any other body and then fails on its digest. That is why
    // verificationFailed is expected here and not fileDownloadFailed.
    errors.serveFallback(404, "<html>Not Found</html>");
    // With the first asset valid, the second is the first to be fetched and so the one the error
    // must name.
    writeFile(installed(assets[0].name), assets[0].content);
    KokoroAssetDownloader downloader(errors.url("/kokoro/manifest.json"), KokoroAssetCache(cacheDir.path()));
    try {
        (void)downloader.downloadAll(KokoroAssetManifest::Platform::macOS);
        ADD_FAILURE();
    } catch (const DownloadError &error) {
        EXPECT_EQ(error, DownloadError::verificationFailed(assets[1].name));
    }
    // The wrong file stays where it was put.
    EXPECT_EQ(readFile(installed(assets[1].name)), "<html>Not Found</html>");
}

TEST_F(KokoroAssetDownloaderTest, ManifestFailures)
{
    server.serve("/kokoro/manifest.json", "<html>Bad Gateway</html>", 502);
    try {
        (void)run();
        ADD_FAILURE();
    } catch (const DownloadError &error) {
        EXPECT_EQ(error, DownloadError::manifestUnreadable());
    }
    // The version becomes a folder name below the cache, so it may not lead out of it, name the
    // cache folder itself as "." does, or start with a dot, since hidden folders are skipped when
    // looking for an installed version.
    server.serve("/kokoro/manifest.json",
                 R"({"version": "../outside", "macos": {"files": []}, "ios": {"files": []}})");
    EXPECT_THROW((void)run(), DownloadError);
    EXPECT_FALSE(QFileInfo::exists(cacheDir.filePath("../outside")));
    server.serve("/kokoro/manifest.json", R"({"version": ".", "macos": {"files": []}, "ios": {"files": []}})");
    EXPECT_THROW((void)run(), DownloadError);
    server.serve("/kokoro/manifest.json", R"({"version": ".v2", "macos": {"files": []}, "ios": {"files": []}})");
    EXPECT_THROW((void)run(), DownloadError);
    // Refusal has to come before anything is created, hidden entries included.
    EXPECT_TRUE(QDir(cacheDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());

    server.drop("/kokoro/manifest.json");
    // A manifest that cannot be transferred raises TransferError, whereas a manifest that arrives
    // but cannot be used raises DownloadError.
    EXPECT_THROW((void)run(), TransferError);
    EXPECT_TRUE(QDir(cacheDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// With no files there is no progress report, not even a final 1.0, yet the marker is written and
// the version counts as installed.
TEST_F(KokoroAssetDownloaderTest, EmptyFileListStillCompletesTheVersion)
{
    server.serve("/kokoro/manifest.json", manifestJson("empty", {}));
    std::vector<double> progress;
    EXPECT_EQ(run(&progress), cacheDir.filePath("empty"));
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(KokoroAssetCache(cacheDir.path()).isInstalled("empty"));
}

TEST_F(KokoroAssetDownloaderTest, FileAddressesLieInTheVersionFolderBesideTheManifest)
{
    const KokoroAssetDownloader downloader(QUrl("https://assets.example/kokoro/manifest.json?x=1"));
    // The version takes the place of the manifest's file name, and the query is dropped.
    EXPECT_EQ(downloader.fileURL("release", "voices/af_heart.bin"),
              QUrl("https://assets.example/kokoro/release/voices/af_heart.bin"));
    // Space and # must be percent-encoded; a bare # would start a fragment and cut the file name
    // short.
    EXPECT_EQ(downloader.fileURL("v 1", "a#b.bin").toString(QUrl::FullyEncoded),
              "https://assets.example/kokoro/v%201/a%23b.bin");
}

TEST_F(KokoroAssetDownloaderTest, BackgroundDownloadReportsFromItsOwnThread)
{
    KokoroAssetDownloader downloader(server.url("/kokoro/manifest.json"), KokoroAssetCache(cacheDir.path()));
    QThread *const mainThread = QThread::currentThread();
    // Atomic because the callback runs on the download's thread while this one holds the counters.
    std::atomic<int> reportsOnMainThread = 0;
    std::atomic<int> reports = 0;
    QFuture<QString> future = downloader.downloadAllInBackground(KokoroAssetManifest::Platform::macOS, [&](double) {
        ++reports;
        if (QThread::currentThread() == mainThread)
            ++reportsOnMainThread;
    });
    // The server answers on this thread, so wait with its events flowing.
    QFutureWatcher<QString> watcher;
    QEventLoop loop;
    // Connected before the future is set, so the signal cannot be missed. It arrives through this
    // thread's events, hence not between the check of isFinished and the start of the loop.
    QObject::connect(&watcher, &QFutureWatcher<QString>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    EXPECT_EQ(future.result(), cacheDir.filePath("release"));
    EXPECT_EQ(reports, 5);
    EXPECT_EQ(reportsOnMainThread, 0);

    server.serve("/kokoro/manifest.json", "not a manifest");
    // The downloader is a temporary that is gone at the end of this statement, so the background
    // run may not depend on it staying alive.
    QFuture<QString> failing = KokoroAssetDownloader(server.url("/kokoro/manifest.json"),
                                                     KokoroAssetCache(cacheDir.path()))
                                   .downloadAllInBackground(KokoroAssetManifest::Platform::macOS);
    watcher.setFuture(failing);
    if (!failing.isFinished())
        loop.exec();
    // The exception thrown on the other thread is raised again by result(), with its type kept.
    EXPECT_THROW((void)failing.result(), DownloadError);
}

// Three rules decide which version is found: the folder holds a marker, its name does not start
// with a dot, and its modification time is the latest. An empty or absent cache folder gives no
// version.
TEST(KokoroAssetCache, NewestCompleteVisibleVersionIsInstalled)
{
    QTemporaryDir root;
    const KokoroAssetCache cache(root.path());
    EXPECT_EQ(cache.installedVersionDirectory(), std::nullopt);
    EXPECT_EQ(KokoroAssetCache(root.filePath("absent")).installedVersionDirectory(), std::nullopt);

    writeFile(root.filePath("older/.complete"), "");
    writeFile(root.filePath("newer/.complete"), "");
    writeFile(root.filePath("partial/file.bin"), "x");
    writeFile(root.filePath(".hidden/.complete"), "");
    // Times are set only now because writing the files changed them. The partial and hidden
    // folders get the latest times, so they would win if time alone decided.
    setModificationTime(root.filePath("older"), 1'700'000'000);
    setModificationTime(root.filePath("newer"), 1'700'000'500);
    setModificationTime(root.filePath("partial"), 1'800'000'000);
    setModificationTime(root.filePath(".hidden"), 1'900'000'000);
    EXPECT_EQ(cache.installedVersionDirectory(), QFileInfo(root.filePath("newer")).absoluteFilePath());

    setModificationTime(root.filePath("newer"), 1'700'000'000);   // a tie keeps the first by name
    EXPECT_EQ(cache.installedVersionDirectory(), QFileInfo(root.filePath("newer")).absoluteFilePath());
    EXPECT_TRUE(cache.isInstalled("older"));
    EXPECT_FALSE(cache.isInstalled("partial"));
    // The path is worked out from the name alone; no version "v" exists here.
    EXPECT_EQ(cache.completeMarker("v"), QDir(root.path()).filePath("v/.complete"));
}

TEST(KokoroAssetCache, VerificationComparesDigestsInEitherCase)
{
    QTemporaryDir root;
    const QString path = root.filePath("asset.bin");
    // 3 MiB and 17 bytes, so the last read is a short one and a digest that left out the tail
    // would not match.
    const QByteArray content(3 * 1024 * 1024 + 17, 'z');   // more than one read
    writeFile(path, content);
    EXPECT_TRUE(KokoroAssetDownloader::verifyFile(path, digest(content)));
    EXPECT_TRUE(KokoroAssetDownloader::verifyFile(path, digest(content).toUpper()));
    EXPECT_FALSE(KokoroAssetDownloader::verifyFile(path, digest("other")));
    EXPECT_FALSE(KokoroAssetDownloader::verifyFile(root.filePath("missing.bin"), digest("")));
}

} // namespace
