// Speaks a character's audition line in a system voice, one audition at a time, and says plainly
// when nothing can be heard (no speech engine, no audio output).
#pragma once

#include "core/cast_profile.h"
#include "speech/kokoro_live_player.h"
#include "speech/system_voice.h"
#include "speech/tts_player.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tolvex {

class AuditionPlayer : public QObject
{
    Q_OBJECT

public:
    /// Makes the speech queue on the first audition; answers whether an audio output exists.
    struct Platform
    {
        std::function<std::unique_ptr<QueuedSpeechSynthesizer>()> makeQueue;
        std::function<bool()> hasAudioOutput;
        std::function<bool()> hasSpeechEngine;
    };

    /// The espeak-ng voices played to the default audio output.
    explicit AuditionPlayer(QObject *parent = nullptr);
    AuditionPlayer(Platform platform, QObject *parent = nullptr);
    ~AuditionPlayer() override;

    /// Stops any audition in progress and speaks `line` in `voice` (none: the default voice).
    /// Returns the reason nothing can be heard, or none when the line was handed to the queue.
    std::optional<QString> audition(const QString &line, const std::optional<SystemVoice> &voice);
    /// As above for any voice: a neural voice is rendered and played by the window's live
    /// player under the audition key of `voice` and `label`; a system voice silences it first.
    std::optional<QString> audition(const QString &line, const Voice &voice, const QString &label,
                                    const std::optional<SystemVoice> &systemVoice);
    void stop();

    /// Where the window's live player is found when an audition needs it; it renders neural
    /// auditions. Without one they are unavailable.
    void setLivePlayerSource(std::function<KokoroLivePlayer *()> source);
    [[nodiscard]] KokoroLivePlayer *livePlayer() const;
    [[nodiscard]] bool hasLivePlayerSource() const { return bool(m_liveSource); }

    /// The texts shown when an audition cannot be heard.
    static QString noAudioOutputMessage();
    static QString noSpeechEngineMessage();
    static QString neuralUnavailableMessage();

signals:
    /// The line that was handed over last; tests and the form watch it.
    void auditionStarted(const QString &line);

private:
    Platform m_platform;
    std::unique_ptr<QueuedSpeechSynthesizer> m_queue;
    std::function<KokoroLivePlayer *()> m_liveSource;
};

} // namespace tolvex
