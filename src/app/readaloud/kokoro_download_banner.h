// The strip that says how the neural voices' download goes: a bar while it runs, a warning
// with Retry when it failed, a note when no download is possible, nothing otherwise.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tolvex {

class KokoroAssetProvisioner;

class KokoroDownloadBanner : public QWidget
{
    Q_OBJECT

public:
    explicit KokoroDownloadBanner(KokoroAssetProvisioner *provisioner, QWidget *parent = nullptr);

    /// "Downloading Tolvex voices… 43%" for 0.426: the share × 100 rounded half away from 0.
    [[nodiscard]] static QString downloadingText(double progress);

    [[nodiscard]] QString text() const;
    [[nodiscard]] QPushButton *retryButton() const { return m_retry; }
    [[nodiscard]] QProgressBar *bar() const { return m_bar; }

private:
    void refresh();

    KokoroAssetProvisioner *m_provisioner = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_note = nullptr;
    QPushButton *m_retry = nullptr;
};

} // namespace tolvex
