// The compact read-aloud control: a status line and play-or-pause, stop and options buttons,
// drawn from the states of the window's two players and whether audio is being exported. It
// calls no player itself; each button asks the window through a signal.
#pragma once

#include "speech/tts_player.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

namespace tolvex {

class ReadAloudToolbar : public QWidget
{
    Q_OBJECT

public:
    /// The neural player's states.
    enum class NeuralState { idle, preparing, playing, paused, finished, failed };

    explicit ReadAloudToolbar(QWidget *parent = nullptr);

    void setStates(NeuralState neural, TTSPlayer::State system, bool exporting);

    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QToolButton *playPauseButton() const { return m_playPause; }
    [[nodiscard]] QToolButton *stopButton() const { return m_stop; }
    [[nodiscard]] QToolButton *optionsButton() const { return m_options; }
    /// Shown in place of the play symbol while the neural player prepares.
    [[nodiscard]] QProgressBar *spinner() const { return m_spinner; }

signals:
    void playSmartRequested();
    void pauseResumeRequested();
    void stopRequested();
    void optionsRequested();

private:
    enum class PlayAction { none, playSmart, pauseResume };

    void playPauseClicked();

    QLabel *m_status = nullptr;
    QToolButton *m_playPause = nullptr;
    QProgressBar *m_spinner = nullptr;
    QToolButton *m_stop = nullptr;
    QToolButton *m_options = nullptr;
    PlayAction m_playAction = PlayAction::playSmart;
};

} // namespace tolvex
