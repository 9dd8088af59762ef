// Reads speech units aloud while it synthesizes them: the units are cut into short chunks, each
// chunk is rendered on one background worker (a neural voice, or a system voice) and queued on
// the audio output, at most eight chunks ahead of what has been heard. Playback starts once
// three chunks are ready. A generation number lets a new reading or a stop abandon the work of
// the old one at once. The same object plays the voice auditions of the cast and the narrator
// picker on an output of their own, caching each rendered neural line.
#pragma once

#include "core/cast_profile.h"
#include "core/speech_unit.h"
#include "speech/live_audio_output.h"
#include "speech/live_chunker.h"
#include "speech/system_voice.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tolvex {

class CreditSemaphore;
class KokoroPhonemizerSession;
class KokoroSynthesizer;
class QueuedSpeechSynthesizer;
class SerialWorkQueue;
class SystemSpeechSynthesizer;
struct KokoroAssetLocator;

/// Rendered neural auditions by audition key; nothing is ever evicted.
class VoiceAuditionCache
{
public:
    [[nodiscard]] std::optional<std::vector<float>> lookup(const QString &key) const;
    void store(const QString &key, std::vector<float> samples);

private:
    QHash<QString, std::vector<float>> m_store;
};

class KokoroLivePlayer : public QObject
{
    Q_OBJECT

public:
    enum class State { idle, preparing, playing, paused, finished, failed };
    Q_ENUM(State)
    enum class AuditionState { idle, synthesizing, playing };
    Q_ENUM(AuditionState)

    /// Where the neural voices come from. Every function is called on the player's worker.
    struct Sources
    {
        /// Builds the synthesizer; throws when it cannot. Called until it succeeds once.
        std::function<std::shared_ptr<const KokoroSynthesizer>()> makeSynthesizer;
        /// The voice-pack file of a neural voice, or none when it is not installed.
        std::function<std::optional<QString>(const Voice &)> voiceBinFor;
        /// A persistent phonemizer, not started yet; none when there cannot be one.
        std::function<std::unique_ptr<KokoroPhonemizerSession>()> makePhonemizerSession;

        /// The window's sources: the assets the locator finds when each is asked for.
        [[nodiscard]] static Sources fromLocator(std::function<KokoroAssetLocator()> locate);
    };

    /// The machinery around the voices; tests replace it.
    struct Platform
    {
        /// One output for readings and one for auditions; called on the main thread.
        std::function<std::unique_ptr<LiveAudioOutput>()> makeOutput;
        /// The system voices for chunks that no neural voice reads; called on the worker.
        std::function<std::unique_ptr<SystemSpeechSynthesizer>()> makeSystemSynthesizer;
        /// The installed system voice with this identifier; any thread.
        std::function<std::optional<SystemVoice>(const QString &)> systemVoice;
        /// Speaks system-voice auditions; called on the main thread when first needed.
        std::function<std::unique_ptr<QueuedSpeechSynthesizer>()> makeAuditionSpeech;

        /// The default audio output, espeak-ng and its voices.
        [[nodiscard]] static Platform system();
    };

    static constexpr int maxChunksAhead = 8;
    static constexpr int chunksBeforePlayback = 3;
    static constexpr float speed = 0.81f;
    static constexpr int trimPaddingMilliseconds = 12;
    static constexpr float trimThreshold = 0.006f;
    /// The state's message when the synthesizer cannot be built.
    static constexpr char synthInitFailed[] = "synth init failed";
    /// Put before the output's own description when it does not start.
    static constexpr char engineStartPrefix[] = "engine start: ";
    /// Put before the output's own description when it stops under a reading.
    static constexpr char playbackPrefix[] = "playback: ";
    /// The state's message when the voices fail on every line of the first batch.
    static constexpr char synthesisFailedMessage[] = "synthesis failed";

    explicit KokoroLivePlayer(Sources sources, Platform platform = Platform::system(), QObject *parent = nullptr);
    /// Abandons the reading and waits for the chunk being rendered, if any.
    ~KokoroLivePlayer() override;

    [[nodiscard]] State state() const { return m_state; }
    /// The failure's description while the state is failed, else empty.
    [[nodiscard]] const QString &failureMessage() const { return m_failureMessage; }
    /// Preparing, playing or paused.
    [[nodiscard]] bool isActive() const;

    /// Replaces whatever is being read and returns at once. `voiceFor` names each line's voice.
    void speak(const std::vector<SpeechUnit> &units, const LiveChunker::VoiceFunction &voiceFor);
    /// Ends the reading at once, wherever it is.
    void stop();
    /// Pauses a playing reading, resumes a paused one; nothing in any other state.
    void togglePause();
    /// Starts the phonemizer, builds the synthesizer and runs one warm-up line in the background.
    void prewarm();

    /// Plays `text` in the voice: a neural line is rendered (or taken from the cache) and played;
    /// a system voice speaks it at once. A newer audition silences this one.
    void audition(const QString &text, const QString &provider, const QString &identifier, const QString &label);
    /// Silences any audition and forgets its key, as a newer audition spoken elsewhere would.
    void silenceAuditions();
    [[nodiscard]] AuditionState auditionState() const { return m_auditionState; }
    [[nodiscard]] const std::optional<QString> &auditioningKey() const { return m_auditioningKey; }
    /// provider|identifier|label.
    [[nodiscard]] static QString auditionKey(const QString &provider, const QString &identifier, const QString &label);

    /// Quiet edges cut down to `paddingMilliseconds` of padding around the samples that reach
    /// `threshold`; samples that never reach it are returned as they are.
    [[nodiscard]] static std::vector<float> trimEdges(const std::vector<float> &samples, int paddingMilliseconds,
                                                      float threshold);

    /// Waits until the worker has nothing left to do (tests).
    void waitForWorker();

signals:
    void stateChanged(tolvex::KokoroLivePlayer::State state);
    void auditionChanged();

private:
    struct Shared;
    using Pending = std::vector<std::pair<double, std::vector<float>>>;

    void setState(State state, const QString &message = {});
    void setAudition(AuditionState state, std::optional<QString> key);
    void post(std::function<void()> work);

    // On the worker.
    void runSynthesisLoop(const std::vector<LiveChunker::Chunk> &chunks, int generation,
                          const std::shared_ptr<CreditSemaphore> &credits);
    void beginPlayback(Pending &pending, int generation);
    /// The first batch produced no speech because the voices failed: the reading ends failed.
    void failSynthesis(int generation);
    void renderAudition(const QString &key, int generation, const QString &provider, const QString &identifier,
                        const QString &text);

    // On the main thread.
    /// Moves the generation on, wakes the worker and silences the output; the state is left alone.
    void abandonReading();
    void scheduleChunk(int generation, std::vector<float> samples, double leadingSilence);
    void chunkPlayed(int generation);
    void checkFinished(int generation);
    void markAllScheduled(int generation);
    /// The output stopped under the reading: it is abandoned and reported failed.
    void outputFailed(const QString &description);
    void playAudition(int generation, std::vector<float> samples, const QString &key);
    void resetAudition(int generation);

    std::shared_ptr<Shared> m_shared;
    Platform m_platform;
    std::unique_ptr<LiveAudioOutput> m_output;
    std::unique_ptr<LiveAudioOutput> m_auditionOutput;
    std::unique_ptr<QueuedSpeechSynthesizer> m_auditionSpeech;

    State m_state = State::idle;
    QString m_failureMessage;
    int m_generation = 0;
    int m_scheduledChunks = 0;
    int m_finishedChunks = 0;
    bool m_allScheduled = false;
    std::shared_ptr<CreditSemaphore> m_renderCredits;

    AuditionState m_auditionState = AuditionState::idle;
    std::optional<QString> m_auditioningKey;
    int m_auditionGeneration = 0;

    /// Declared last: destroyed first, so the worker has ended before anything it uses goes.
    std::unique_ptr<SerialWorkQueue> m_queue;
};

} // namespace tolvex
