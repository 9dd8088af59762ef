/*
 * Finds out whether the voice assets are there and, if not, downloads them in the background,
 * announcing each step through changed. startIfNeeded makes the downloader and a watcher on its
 * future. Progress is posted back through the return path, while the watcher's finish drops the
 * downloader and settles the status. m_downloader doubles as the mark of a running download, so a
 * further call meanwhile starts no second one.
 */
#include "app/readaloud/kokoro_asset_provisioner.h"

#include "speech/file_system_error.h"
#include "speech/kokoro_asset_cache.h"
#include "speech/kokoro_asset_locator.h"

#include <QFutureWatcher>
#include <QSettings>

namespace tolvex {

namespace {

// Rethrows the stored exception to sort it by type. The std::exception handler stands last because
// it would also take any of the others that derive from it.
QString describe(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DownloadError &error) {
        switch (error.kind()) {
        case DownloadError::Kind::fileDownloadFailed: return QStringLiteral("Could not download ") + error.name();
        case DownloadError::Kind::verificationFailed: return error.name() + QStringLiteral(" did not verify");
        case DownloadError::Kind::manifestUnreadable: return QStringLiteral("The asset manifest is unreadable");
        case DownloadError::Kind::cancelled: return QStringLiteral("Cancelled");
        }
    } catch (const TransferError &error) {
        return error.message();
    } catch (const FileSystemError &error) {
        return error.path() + QStringLiteral(": ") + error.reason();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("Unknown error");
}

} // namespace

QString KokoroAssetProvisioner::downloadUnavailableText()
{
    return QStringLiteral("download unavailable");
}

KokoroAssetProvisioner::KokoroAssetProvisioner(QObject *parent, AvailabilityCheck available)
    : QObject(parent), m_available(available ? std::move(available)
                                             : AvailabilityCheck([] { return KokoroAssetLocator::resolve().isAvailable(); }))
{
    // Set directly, as nothing can be connected to changed during construction.
    m_status = m_available() ? Status::ready : Status::unknown;
}

KokoroAssetProvisioner::~KokoroAssetProvisioner()
{
    // A download outliving its window is stopped rather than left to run unseen.
    m_progressReturn.close();
    if (m_downloader)
        m_downloader->cancel();
}

QUrl KokoroAssetProvisioner::manifestURL()
{
    return QUrl(QSettings().value(QLatin1String(manifestURLSetting)).toString().trimmed());
}

// Both fields are set before the signal, so a slot reads the new state. Leaving out the failure
// clears the text of an earlier one.
void KokoroAssetProvisioner::setStatus(Status status, const QString &failure)
{
    m_status = status;
    m_failure = failure;
    emit changed();
}

void KokoroAssetProvisioner::startIfNeeded()
{
    if (m_downloader || m_available()) {
        if (m_available())
            setStatus(Status::ready);
        return;
    }
    const QUrl url = manifestURL();
    if (!url.isValid() || url.isEmpty()) {
        setStatus(Status::unavailable, downloadUnavailableText());
        return;
    }
    // Reset before setStatus, whose signal would otherwise show the last attempt's progress.
    m_progress = 0;
    setStatus(Status::downloading);
    m_downloader = std::make_shared<KokoroAssetDownloader>(url);
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
        // Deleted later because this runs inside the watcher's own signal, and its result is still
        // read below.
        watcher->deleteLater();
        // Dropped before the status is set, so that slots on changed see isDownloading as false
        // and may start again.
        m_downloader.reset();
        try {
            (void)watcher->result();
            setStatus(Status::ready);
        } catch (...) {
            setStatus(Status::failed, describe(std::current_exception()));
        }
    });
    // The future is set after the connection, so even a download that ends at once is noticed. The
    // progress callback itself only posts; members are touched in the posted call, which ignores a
    // fraction arriving after the downloader was dropped.
    watcher->setFuture(m_downloader->downloadAllInBackground(
        KokoroAssetManifest::Platform::linuxDesktop, [this, back = m_progressReturn](double fraction) {
            back.post([this, fraction] {
                if (m_downloader) {
                    m_progress = fraction;
                    emit changed();
                }
            });
        }));
}

} // namespace tolvex
