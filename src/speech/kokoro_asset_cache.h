// Where installed speech asset sets live, one folder per version with a completion marker, and
// the downloader that installs a set by its manifest.
#pragma once

#include "speech/kokoro_asset_manifest.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tolvex {

/// The cache root holds one directory per asset version; a version is complete once its
/// ".complete" marker exists. Nothing here deletes a version.
class KokoroAssetCache
{
public:
    /// The user's "KokoroAssets" folder under the application data folder (created when
    /// missing), or under the temporary folder when that cannot be had.
    [[nodiscard]] static QString defaultRootDirectory();

    explicit KokoroAssetCache(QString rootDirectory = defaultRootDirectory());

    [[nodiscard]] const QString &rootDirectory() const { return m_root; }
    [[nodiscard]] QString versionDirectory(const QString &version) const;
    [[nodiscard]] QString completeMarker(const QString &version) const;
    [[nodiscard]] bool isInstalled(const QString &version) const;
    /// The most recently modified complete, non-hidden version directory; ties keep the first
    /// by name. None when there is none or the root cannot be listed.
    [[nodiscard]] std::optional<QString> installedVersionDirectory() const;

private:
    QString m_root;
};

/// The ways a download ends other than a transfer or file-system failure. Carries no text of its
/// own: callers say what went wrong in their own words.
class DownloadError : public std::runtime_error
{
public:
    enum class Kind { fileDownloadFailed, verificationFailed, manifestUnreadable, cancelled };

    /// The file's transfer failed, stalled or was cut short; the file on disk is left as it was.
    [[nodiscard]] static DownloadError fileDownloadFailed(const QString &name);
    [[nodiscard]] static DownloadError verificationFailed(const QString &name);
    [[nodiscard]] static DownloadError manifestUnreadable();
    /// cancel() was called.
    [[nodiscard]] static DownloadError cancelled();

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The manifest name of the file; empty for manifestUnreadable.
    [[nodiscard]] const QString &name() const { return m_name; }

    friend bool operator==(const DownloadError &a, const DownloadError &b)
    {
        return a.m_kind == b.m_kind && a.m_name == b.m_name;
    }

private:
    DownloadError(Kind kind, QString name);

    Kind m_kind;
    QString m_name;
};

/// The manifest itself could not be transferred; carries the network layer's error unchanged.
class TransferError : public std::runtime_error
{
public:
    TransferError(int networkError, const QString &message)
        : std::runtime_error(message.toStdString()), m_networkError(networkError), m_message(message)
    {
    }

    /// A QNetworkReply::NetworkError value.
    [[nodiscard]] int networkError() const { return m_networkError; }
    [[nodiscard]] const QString &message() const { return m_message; }

private:
    int m_networkError;
    QString m_message;
};

/// Installs the asset set a manifest describes: each file is downloaded only when the copy on
/// disk does not verify, so an interrupted install resumes where it stopped.
class KokoroAssetDownloader
{
public:
    using Progress = std::function<void(double)>;

    /// How long a transfer may go without receiving a byte before it is given up.
    static constexpr int defaultStallTimeoutMilliseconds = 30000;

    KokoroAssetDownloader(QUrl manifestURL, KokoroAssetCache cache = KokoroAssetCache(),
                          int stallTimeoutMilliseconds = defaultStallTimeoutMilliseconds);

    /// Ends a running (or the next) download from any thread: its transfer is aborted, the file
    /// it was writing left as it was, and downloadAll throws DownloadError::cancelled. Copies
    /// of a downloader share the request.
    void cancel() const;

    /// Blocks the calling thread while it transfers, one file at a time, running a local event
    /// loop; call it from a worker thread. The progress callback runs on that thread with the
    /// completed share of the manifest's bytes after each file. Returns the version directory.
    /// A transfer that stalls for the stall time-out fails (TransferError with
    /// QNetworkReply::TimeoutError for the manifest, DownloadError::fileDownloadFailed for a
    /// file), and so does one whose connection drops before its announced length arrived: a cut
    /// file never replaces the copy on disk. Throws TransferError (manifest transfer),
    /// DownloadError, or FileSystemError.
    [[nodiscard]] QString downloadAll(KokoroAssetManifest::Platform platform, const Progress &progress = {}) const;

    /// downloadAll on a thread of its own. The progress callback runs on that thread; the future
    /// holds the version directory or rethrows the failure from result().
    [[nodiscard]] QFuture<QString> downloadAllInBackground(KokoroAssetManifest::Platform platform,
                                                           Progress progress = {}) const;

    /// True when the file's SHA-256 equals the expected hexadecimal digest in either case; false
    /// for a file that cannot be read.
    [[nodiscard]] static bool verifyFile(const QString &path, const QString &sha256);

    /// The address of a manifest file: beside the manifest, in a folder named by the version.
    [[nodiscard]] QUrl fileURL(const QString &version, const QString &name) const;

    [[nodiscard]] const QUrl &manifestURL() const { return m_manifestURL; }
    [[nodiscard]] const KokoroAssetCache &cache() const { return m_cache; }

private:
    QUrl m_manifestURL;
    KokoroAssetCache m_cache;
    int m_stallTimeout;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

} // namespace tolvex
