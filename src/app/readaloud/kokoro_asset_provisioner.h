// Fetches the neural voices' assets when a reading wants a neural voice and they are missing,
// and tells the window how that goes. The manifest's address is a setting; without one the
// download is unavailable and the system voices read.
#pragma once

#include "app/kit/return_path.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace tolvex {

class KokoroAssetDownloader;

class KokoroAssetProvisioner : public QObject
{
    Q_OBJECT

public:
    enum class Status { unknown, downloading, ready, failed, unavailable };
    Q_ENUM(Status)

    /// The settings key of the manifest's address ("https://…/kokoro/manifest.json").
    static constexpr char manifestURLSetting[] = "kokoro.manifestURL";
    /// The failure text kept when no manifest address is set.
    [[nodiscard]] static QString downloadUnavailableText();

    /// Whether the assets are installed, asked afresh each time (by default the asset locator).
    using AvailabilityCheck = std::function<bool()>;

    explicit KokoroAssetProvisioner(QObject *parent = nullptr, AvailabilityCheck available = {});
    ~KokoroAssetProvisioner() override;

    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] const QString &failure() const { return m_failure; }
    [[nodiscard]] bool isDownloading() const { return m_downloader != nullptr; }

    /// Starts the download when none runs and the assets are missing; otherwise brings the
    /// status up to date. Returns at once.
    void startIfNeeded();
    /// The manifest address from the settings; empty when unset.
    [[nodiscard]] static QUrl manifestURL();

signals:
    void changed();

private:
    void setStatus(Status status, const QString &failure = {});

    AvailabilityCheck m_available;
    Status m_status = Status::unknown;
    double m_progress = 0;
    QString m_failure;
    std::shared_ptr<KokoroAssetDownloader> m_downloader;
    /// The download's progress, reported from its own thread, comes back this way.
    ReturnPath m_progressReturn{this};
};

} // namespace tolvex
