/*
 * Shows how the provisioner's voice download stands in a row of widgets built once and afterwards
 * only shown, hidden or refilled. Each change signal leads to a full re-read of status and
 * progress, so no copy of the state is kept here. Retry calls the provisioner directly.
 */
#include "app/kit/symbol_icon.h"
#include "app/readaloud/kokoro_download_banner.h"

#include "app/readaloud/kokoro_asset_provisioner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include <cmath>

namespace tolvex {

KokoroDownloadBanner::KokoroDownloadBanner(KokoroAssetProvisioner *provisioner, QWidget *parent)
    : QWidget(parent), m_provisioner(provisioner)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(12);
    m_bar = new QProgressBar(this);
    // Thousandths give finer steps than the text's whole percents: 0.426 sets 426 here while the
    // text says 43%.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(140);
    m_icon = new QLabel(this);
    m_icon->setPixmap(standardSymbolIcon(QStyle::SP_MessageBoxWarning, style()).pixmap(16, 16));
    m_text = new QLabel(this);
    m_note = new QLabel(QStringLiteral("Using system voices meanwhile"), this);
    m_note->setForegroundRole(QPalette::PlaceholderText);
    m_retry = new QPushButton(QStringLiteral("Retry"), this);
    m_retry->setAutoDefault(false);
    row->addWidget(m_bar);
    row->addWidget(m_icon);
    row->addWidget(m_text);
    row->addStretch(1);
    row->addWidget(m_note);
    row->addWidget(m_retry);
    connect(m_retry, &QPushButton::clicked, m_provisioner, &KokoroAssetProvisioner::startIfNeeded);
    connect(m_provisioner, &KokoroAssetProvisioner::changed, this, &KokoroDownloadBanner::refresh);
    // The signal reports only later changes, so the present state is read once here, after every
    // widget that refresh() touches exists.
    refresh();
}

QString KokoroDownloadBanner::downloadingText(double progress)
{
    return QStringLiteral("Downloading Tolvex voices… %1%").arg(std::lround(progress * 100));
}

// isHidden() tells of the banner's own flag, so the text is also returned while the window around
// it is not on screen yet.
QString KokoroDownloadBanner::text() const { return isHidden() ? QString() : m_text->text(); }

void KokoroDownloadBanner::refresh()
{
    using Status = KokoroAssetProvisioner::Status;
    const Status status = m_provisioner->status();
    setVisible(status == Status::downloading || status == Status::failed || status == Status::unavailable);
    m_bar->setVisible(status == Status::downloading);
    m_note->setVisible(status == Status::downloading);
    // Also true for unknown and ready, where the hidden banner keeps the icon from showing.
    m_icon->setVisible(status != Status::downloading);
    // Not offered for unavailable, which has no download to repeat.
    m_retry->setVisible(status == Status::failed);
    m_bar->setValue(int(std::lround(m_provisioner->progress() * 1000)));
    switch (status) {
    case Status::downloading: m_text->setText(downloadingText(m_provisioner->progress())); break;
    case Status::failed: m_text->setText(QStringLiteral("Voice download failed — using system voices.")); break;
    case Status::unavailable:
        m_text->setText(QStringLiteral("Neural voices are not installed and no voice download is set up — using "
                                       "system voices."));
        break;
    case Status::unknown:
    case Status::ready: m_text->clear(); break;
    }
}

} // namespace tolvex
