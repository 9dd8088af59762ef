// The sheet shown while a read-aloud is exported to audio: a bar, the share done, a note on
// voices and Cancel. Only the end of the export closes it.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tolvex {

/// Steps of the audio export done so far, of all its steps.
struct TTSExportProgress
{
    int step = 0;
    int total = 0;

    /// 0 below one step in all, else step / total.
    [[nodiscard]] double fraction() const;
    /// The fraction × 100 rounded down, then "% complete".
    [[nodiscard]] QString label() const;

    friend bool operator==(const TTSExportProgress &, const TTSExportProgress &) = default;
};

class TTSExportProgressSheet : public QDialog
{
    Q_OBJECT

public:
    explicit TTSExportProgressSheet(TTSExportProgress progress, QWidget *parent = nullptr);

    void setProgress(TTSExportProgress progress);
    /// Closes the sheet; the export calls it when it has ended, however it ended.
    void finish();

    [[nodiscard]] QString percentText() const;
    [[nodiscard]] QProgressBar *bar() const { return m_bar; }
    [[nodiscard]] QPushButton *cancelButton() const { return m_cancel; }

signals:
    void cancelRequested();

public slots:
    /// Escape and the window's close do not dismiss an export in progress.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QProgressBar *m_bar = nullptr;
    QLabel *m_percent = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_finishing = false;
};

} // namespace tolvex
