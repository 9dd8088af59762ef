// Reads units aloud live with system voices: one utterance per spoken line, pauses folded into
// the delays around them, and a state the read-aloud controls observe.
#pragma once

#include "core/speech_unit.h"
#include "speech/system_voice.h"
#include "speech/tts_voice_router.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tolvex {

/// One line for the speech queue. Identity matters: reports name the very object handed over.
struct Utterance
{
    QString text;
    std::optional<SystemVoice> voice;   ///< none: the synthesizer's default voice
    double rateScale = 1.0;             ///< times the synthesizer's default rate
    double preUtteranceDelay = 0;       ///< seconds of silence before the line
    double postUtteranceDelay = 0;      ///< seconds of silence after it

    friend bool operator==(const Utterance &, const Utterance &) = default;
};

using UtteranceHandle = std::shared_ptr<const Utterance>;

/// A speech queue in the manner of the platform synthesizer: utterances play in the order they
/// are handed over, and each one is reported as finished or cancelled, possibly on another
/// thread.
class QueuedSpeechSynthesizer
{
public:
    struct Reports
    {
        std::function<void(const UtteranceHandle &)> finished;
        std::function<void(const UtteranceHandle &)> cancelled;
        /// The speech cannot be heard (no audio output device, or it failed); the current and
        /// queued utterances are reported cancelled right after.
        std::function<void()> outputFailed;
    };

    virtual ~QueuedSpeechSynthesizer() = default;

    virtual void setReports(Reports reports) = 0;
    /// Queues the utterance behind those already queued.
    virtual void speak(const UtteranceHandle &utterance) = 0;
    /// Stops at once; everything queued is reported cancelled.
    virtual void stopSpeaking() = 0;
    virtual void pauseAtWordBoundary() = 0;
    virtual void continueSpeaking() = 0;
    [[nodiscard]] virtual bool isPaused() const = 0;
    [[nodiscard]] virtual bool isSpeaking() const = 0;
    /// Why nothing handed over could be heard, as the writer is told (the speech engine could
    /// not be loaded); none when speaking works.
    [[nodiscard]] virtual std::optional<QString> unavailableReason() const { return std::nullopt; }
};

/// Lives on the main thread; reports from the synthesizer are carried over to it.
class TTSPlayer : public QObject
{
    Q_OBJECT

public:
    enum class State { idle, playing, paused };
    Q_ENUM(State)

    /// What the read-aloud controls tell the writer when the reading cannot be heard.
    [[nodiscard]] static QString noAudioDeviceMessage();

    explicit TTSPlayer(std::unique_ptr<QueuedSpeechSynthesizer> synthesizer, QObject *parent = nullptr);
    ~TTSPlayer() override;

    [[nodiscard]] State state() const { return m_state; }

    /// Replaces whatever is being read. Narration takes the router's default system voice.
    /// Units without a spoken line leave the player idle; so does a synthesizer that cannot
    /// speak, which is reported as outputFailed with its reason.
    void speak(const std::vector<SpeechUnit> &units, const TTSVoiceRouter &router);
    /// Pauses at the next word boundary while speaking, resumes while paused, else nothing.
    void togglePause();
    /// Stops at once; reports of the stopped utterances arriving later change nothing.
    void stop();
    /// Why the system voices cannot speak (the engine could not be loaded); none when they can.
    [[nodiscard]] std::optional<QString> unavailableReason() const { return m_synthesizer->unavailableReason(); }

    /// One utterance per spoken unit at 0.81 times the default rate; pauses and rehearsal gaps
    /// before a line become its pre-utterance delay, those after the last line its
    /// post-utterance delay.
    [[nodiscard]] static std::vector<Utterance> makeUtterances(
        const std::vector<SpeechUnit> &units,
        const std::function<std::optional<SystemVoice>(const SpeechUnit &)> &voiceFor);

signals:
    void stateChanged(tolvex::TTSPlayer::State state);
    /// The reading stopped, or did not start, because it cannot be heard; `message` says why.
    /// The player is idle again.
    void outputFailed(const QString &message);

private:
    void setState(State state);
    void utteranceEnded(const UtteranceHandle &utterance);
    void outputUnavailable();

    std::unique_ptr<QueuedSpeechSynthesizer> m_synthesizer;
    State m_state = State::idle;
    UtteranceHandle m_lastEnqueuedUtterance;
    std::optional<TTSVoiceRouter> m_router;
};

} // namespace tolvex
