// Asset cache layout and the resumable, verified download of an asset set.
#include "speech/kokoro_asset_cache.h"

#include "core/decoding_error.h"
#include "core/private_temporary_folder.h"
#include "speech/file_system_error.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <memory>

namespace tolvex {

namespace {

// Shared by completeMarker and installedVersionDirectory, so that both judge completeness by the
// same file.
const QString completeMarkerName = QStringLiteral(".complete");
constexpr qint64 hashReadSize = 1024 * 1024;

/// A reply carrying an HTTP status delivered a body, whatever the status: an error page is
/// content and fails verification, not the transfer.
bool transferFailed(const QNetworkReply &reply)
{
    // error() is also set for HTTP error statuses, so the status attribute decides: a 404 page has
    // one and gives false here, while a refused connection has none and gives true.
    return reply.error() != QNetworkReply::NoError
           && !reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

QNetworkRequest requestFor(const QUrl &url)
{
    QNetworkRequest request(url);
    // Redirects are followed except from https to http, so a download that begins encrypted stays
    // encrypted.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

// Stalling and cancelling both end in abort(), which leaves the same error on the reply; this
// result is how the caller tells them apart.
enum class Wait { finished, stalled, cancelled };

/// Runs the reply to its end, aborting it when no byte arrives for `stallMilliseconds` or when
/// the download is cancelled.
Wait waitFor(QNetworkReply &reply, int stallMilliseconds, const std::atomic_bool &cancelled)
{
    Wait outcome = Wait::finished;
    if (cancelled) {
        reply.abort();
        return Wait::cancelled;
    }
    if (reply.isFinished())
        return outcome;
    // The reply delivers its signals through this thread's event loop, so without a running loop
    // nothing would arrive. The caller's readyRead handler also runs inside it.
    QEventLoop loop;
    QTimer stall;
    stall.setSingleShot(true);
    QTimer poll;
    QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Each sign of progress restarts the single-shot timer, so the limit is on silence and not on
    // total time: with 30000 ms, a ten-minute transfer passes as long as no gap reaches 30 s.
    QObject::connect(&reply, &QNetworkReply::downloadProgress, &stall, [&] { stall.start(stallMilliseconds); });
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] {
        outcome = Wait::stalled;
        reply.abort();
    });
    // The cancel flag is a bare atomic that emits no signal, so it is polled; at 50 ms a tick a
    // cancel is noticed almost at once. The test of outcome keeps a stall already recorded from
    // being relabelled.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cancelled && outcome == Wait::finished) {
            outcome = Wait::cancelled;
            reply.abort();
        }
    });
    // Started before any progress, so that a server that never answers at all also counts as
    // stalled.
    stall.start(stallMilliseconds);
    poll.start(50);
    // quit() has no effect on a loop that is not running yet, so entering exec() after the reply
    // has finished would miss its signal.
    if (!reply.isFinished())
        loop.exec();
    return outcome;
}

/// The connection failed or dropped (as opposed to an HTTP error page, which is content), or
/// fewer bytes came than the server announced.
bool transferInterrupted(const QNetworkReply &reply, qint64 received)
{
    const QNetworkReply::NetworkError error = reply.error();
    // Qt numbers connection and proxy errors below ContentAccessDenied and content errors such as
    // "not found" from there upwards, so this picks out the failures of the connection itself.
    if (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        return true;
    // With 1000 bytes announced and 600 received the transfer was cut. When no length was
    // announced nothing can be compared, and the digest check has to decide.
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    return announced.isValid() && announced.toLongLong() != received;
}

} // namespace

DownloadError::DownloadError(Kind kind, QString name)
    : std::runtime_error("asset download failed"), m_kind(kind), m_name(std::move(name))
{
}

DownloadError DownloadError::fileDownloadFailed(const QString &name) { return {Kind::fileDownloadFailed, name}; }
DownloadError DownloadError::verificationFailed(const QString &name) { return {Kind::verificationFailed, name}; }
DownloadError DownloadError::manifestUnreadable() { return {Kind::manifestUnreadable, {}}; }
DownloadError DownloadError::cancelled() { return {Kind::cancelled, {}}; }

QString KokoroAssetCache::defaultRootDirectory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // mkpath also succeeds for a folder that already exists. Only the base is made here;
    // "KokoroAssets" itself appears when downloadAll creates a version folder.
    if (!base.isEmpty() && QDir().mkpath(base))
        return QDir(base).filePath(QStringLiteral("KokoroAssets"));
    // Never a fixed name in the shared temporary folder, which another user could have made
    // first: the process's own folder, gone at exit.
    return QDir(PrivateTemporaryFolder::path()).filePath(QStringLiteral("KokoroAssets"));
}

KokoroAssetCache::KokoroAssetCache(QString rootDirectory) : m_root(std::move(rootDirectory)) {}

// QDir::filePath returns an absolute argument unchanged, so staying below the root depends on the
// version being a plain folder name, which KokoroAssetManifest::decode enforces.
QString KokoroAssetCache::versionDirectory(const QString &version) const { return QDir(m_root).filePath(version); }

QString KokoroAssetCache::completeMarker(const QString &version) const
{
    return QDir(versionDirectory(version)).filePath(completeMarkerName);
}

// Looks at the marker alone and hashes nothing; the files were verified by downloadAll before it
// wrote the marker.
bool KokoroAssetCache::isInstalled(const QString &version) const { return QFileInfo::exists(completeMarker(version)); }

std::optional<QString> KokoroAssetCache::installedVersionDirectory() const
{
    const QDir root(m_root);
    if (!root.exists())
        return std::nullopt;
    std::optional<QFileInfo> best;
    for (const QFileInfo &entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!QFileInfo::exists(QDir(entry.absoluteFilePath()).filePath(completeMarkerName)))
            continue;
        // Compares folder times, not version numbers: "1.9" installed after "1.10" wins. The
        // strict comparison keeps the earlier name on a tie.
        if (!best || best->lastModified() < entry.lastModified())
            best = entry;
    }
    if (!best)
        return std::nullopt;
    return best->absoluteFilePath();
}

// The flag is held by shared pointer so that cancel() on this object also reaches the copy that
// downloadAllInBackground hands to its thread.
KokoroAssetDownloader::KokoroAssetDownloader(QUrl manifestURL, KokoroAssetCache cache, int stallTimeoutMilliseconds)
    : m_manifestURL(std::move(manifestURL)), m_cache(std::move(cache)), m_stallTimeout(stallTimeoutMilliseconds),
      m_cancelled(std::make_shared<std::atomic_bool>(false))
{
}

void KokoroAssetDownloader::cancel() const { *m_cancelled = true; }

// Replaces the last path segment of the manifest address: "/assets/manifest.json" with version
// "1.2" and name "voices/a.bin" gives "/assets/1.2/voices/a.bin".
QUrl KokoroAssetDownloader::fileURL(const QString &version, const QString &name) const
{
    QUrl url = m_manifestURL;
    const QString path = url.path(QUrl::FullyDecoded);
    const QString folder = path.left(path.lastIndexOf(u'/') + 1);
    // DecodedMode takes the text literally, so a "%" in a file name is encoded instead of being
    // read as an escape.
    url.setPath(folder + version + u'/' + name, QUrl::DecodedMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

bool KokoroAssetDownloader::verifyFile(const QString &path, const QString &sha256)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (true) {
        // Reading in pieces keeps memory use flat however large the file is. An empty chunk ends
        // the loop.
        const QByteArray chunk = file.read(hashReadSize);
        if (chunk.isEmpty())
            break;
        hash.addData(chunk);
    }
    // toHex() yields lower case, so only the expected digest needs converting.
    return QString::fromLatin1(hash.result().toHex()) == sha256.toLower();
}

QString KokoroAssetDownloader::downloadAll(KokoroAssetManifest::Platform platform, const Progress &progress) const
{
    // Created here because a network manager may be used only in the thread it belongs to.
    // Declared before the replies, it is destroyed after them.
    QNetworkAccessManager session;

    std::unique_ptr<QNetworkReply> manifestReply(session.get(requestFor(m_manifestURL)));
    switch (waitFor(*manifestReply, m_stallTimeout, *m_cancelled)) {
    case Wait::cancelled:
        throw DownloadError::cancelled();
    case Wait::stalled:
        throw TransferError(QNetworkReply::TimeoutError, QStringLiteral("The asset server stopped answering"));
    case Wait::finished:
        break;
    }
    // An HTTP error page gets past this test and then fails to decode, so it surfaces as
    // manifestUnreadable and not as a TransferError.
    if (transferFailed(*manifestReply))
        throw TransferError(manifestReply->error(), manifestReply->errorString());
    KokoroAssetManifest manifest;
    try {
        manifest = KokoroAssetManifest::decode(manifestReply->readAll());
    } catch (const DecodingError &) {
        throw DownloadError::manifestUnreadable();
    }

    const QString versionDirectory = m_cache.versionDirectory(manifest.version);
    if (m_cache.isInstalled(manifest.version)) {
        if (progress)
            progress(1.0);
        return versionDirectory;
    }
    if (!QDir().mkpath(versionDirectory))
        throw FileSystemError(versionDirectory, QStringLiteral("the version folder cannot be created"));

    const std::vector<KokoroAssetManifest::File> &files = manifest.files(platform);
    qint64 total = 0;
    for (const KokoroAssetManifest::File &file : files) {
        // Sizes only weight the progress; a sum that overflows makes the manifest unusable.
        if (file.bytes < 0 || __builtin_add_overflow(total, file.bytes, &total))
            throw DownloadError::manifestUnreadable();
    }
    // Avoids dividing by zero when the sizes add up to nothing. Sizes of 300 and 100 report 0.75
    // and then 1.0.
    const double denominator = total < 2 ? 1.0 : double(total);
    qint64 completed = 0;
    const auto report = [&](const KokoroAssetManifest::File &file) {
        completed += file.bytes;
        if (progress)
            progress(double(completed) / denominator);
    };

    for (const KokoroAssetManifest::File &file : files) {
        const QString destination = QDir(versionDirectory).filePath(file.name);
        // This check is what resumes an install: a valid file is counted and skipped, while a
        // missing or damaged one fails it and is fetched.
        if (verifyFile(destination, file.sha256)) {
            report(file);
            continue;
        }
        // A manifest name may contain folders, as in "voices/a.bin", and they must exist before
        // the file can be opened.
        const QString parent = QFileInfo(destination).absolutePath();
        if (!QDir().mkpath(parent))
            throw FileSystemError(parent, QStringLiteral("the folder cannot be created"));

        // The transfer streams into a temporary file that replaces the destination only once
        // complete, so an interruption never leaves a truncated asset in place.
        QSaveFile target(destination);
        // Without the fallback, open() fails where no temporary file can be made, instead of
        // writing straight over the destination.
        target.setDirectWriteFallback(false);
        if (!target.open(QIODevice::WriteOnly))
            throw FileSystemError(destination, target.errorString());
        std::unique_ptr<QNetworkReply> reply(session.get(requestFor(fileURL(manifest.version, file.name))));
        bool writeFailed = false;
        qint64 received = 0;
        // Draining the reply as data arrives keeps a large file out of memory. A write error is
        // only recorded here, because an exception must not pass through Qt's signal delivery; it
        // is raised after the wait.
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
            const QByteArray chunk = reply->readAll();
            received += chunk.size();
            if (target.write(chunk) != chunk.size())
                writeFailed = true;
        });
        const Wait outcome = waitFor(*reply, m_stallTimeout, *m_cancelled);
        // Picks up bytes that no readyRead handled; they must be counted before the length check
        // and written before the commit.
        const QByteArray rest = reply->readAll();
        received += rest.size();
        // Tested before the reply's error, since the abort sets one too and a cancel would
        // otherwise be reported as a failed download.
        if (outcome == Wait::cancelled) {
            target.cancelWriting();
            throw DownloadError::cancelled();
        }
        // A stalled, dropped or short transfer is a failed download: committing it would put
        // a cut file in place and blame the server's checksum.
        if (outcome == Wait::stalled || transferFailed(*reply) || transferInterrupted(*reply, received)) {
            target.cancelWriting();
            throw DownloadError::fileDownloadFailed(file.name);
        }
        // The order matters: commit() runs only if every earlier write succeeded, and a target
        // left uncommitted is discarded by its destructor.
        if (writeFailed || target.write(rest) != rest.size() || !target.commit())
            throw FileSystemError(destination, target.errorString());
        // Hashes the file as read back from disk. A mismatch throws before the marker is written,
        // and the next run finds the file invalid and fetches it again.
        if (!verifyFile(destination, file.sha256))
            throw DownloadError::verificationFailed(file.name);
        report(file);
    }

    // Without the marker the version only stays partial; the next run skips the valid files.
    QSaveFile marker(m_cache.completeMarker(manifest.version));
    if (marker.open(QIODevice::WriteOnly))
        (void)marker.commit();
    return versionDirectory;
}

QFuture<QString> KokoroAssetDownloader::downloadAllInBackground(KokoroAssetManifest::Platform platform,
                                                                Progress progress) const
{
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    // Started before the thread exists, so the caller never receives a future that has not begun.
    promise->start();
    // The thread works on its own copy of the downloader, so the caller's object may be destroyed
    // while the download runs.
    QThread *thread = QThread::create([downloader = *this, platform, progress = std::move(progress), promise] {
        try {
            promise->addResult(downloader.downloadAll(platform, progress));
        } catch (...) {
            // An exception leaving the thread function would terminate the program, so it travels
            // through the future instead.
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return future;
}

} // namespace tolvex
