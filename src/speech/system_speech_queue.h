// The live speech queue of the system voices: utterances rendered one after another on a
// worker thread and played through a sample sink, with the delays around them as silence.
#pragma once

#include "speech/system_speech_synthesizer.h"
#include "speech/tts_player.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class QThread;

namespace tolvex {

/// Where the queue's samples go. Called from the queue's worker thread only, a QThread, so a
/// sink may use Qt objects with timers there.
class PcmSink
{
public:
    virtual ~PcmSink() = default;
    /// Mono samples; blocks until the sink has taken them. False when the sink cannot play.
    virtual bool play(const std::vector<float> &mono, int sampleRate) = 0;
    /// Drops whatever the sink holds and has not played yet.
    virtual void discard() = 0;
    /// Holds what the sink has taken but not played yet, until resume().
    virtual void suspend() {}
    virtual void resume() {}
    /// The worker is ending: let go of what belongs to its thread.
    virtual void close() {}
};

/// Plays to the system's default audio output through Qt Multimedia.
class AudioOutputSink : public PcmSink
{
public:
    /// Whether the system has an audio output device at all.
    [[nodiscard]] static bool hasOutputDevice();

    AudioOutputSink();
    ~AudioOutputSink() override;
    bool play(const std::vector<float> &mono, int sampleRate) override;
    void discard() override;
    void suspend() override;
    void resume() override;
    void close() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// A QueuedSpeechSynthesizer over any SystemSpeechSynthesizer and PcmSink. Pausing takes
/// effect between two of the synthesizer's buffers, the nearest thing to a word boundary it
/// reports, and suspends the sink so what it already holds waits too. Reports come from the worker thread. When the sink cannot play, the reading ends:
/// the output failure is reported, then the current and queued utterances as cancelled.
class SystemSpeechQueue : public QueuedSpeechSynthesizer
{
public:
    SystemSpeechQueue(std::unique_ptr<SystemSpeechSynthesizer> synthesizer, std::unique_ptr<PcmSink> sink);
    /// Stops (reporting what was left as cancelled) and joins the worker.
    ~SystemSpeechQueue() override;

    void setReports(Reports reports) override;
    void speak(const UtteranceHandle &utterance) override;
    void stopSpeaking() override;
    void pauseAtWordBoundary() override;
    void continueSpeaking() override;
    [[nodiscard]] bool isPaused() const override;
    [[nodiscard]] bool isSpeaking() const override;
    /// The synthesizer's reason.
    [[nodiscard]] std::optional<QString> unavailableReason() const override;

private:
    void run();
    /// Under the worker: false once the current utterance is cancelled. Waits while paused.
    bool proceed(std::unique_lock<std::mutex> &lock, quint64 generation);
    /// False when cancelled or when the sink failed (then `sinkFailed` is set).
    bool playSilence(double seconds, int sampleRate, quint64 generation, bool &sinkFailed);
    void endAfterSinkFailure(const UtteranceHandle &current);
    void report(bool finished, const UtteranceHandle &utterance);

    std::unique_ptr<SystemSpeechSynthesizer> m_synthesizer;
    std::unique_ptr<PcmSink> m_sink;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<UtteranceHandle> m_queued;
    UtteranceHandle m_current;
    quint64 m_generation = 0;   ///< bumped by every stop; work of an older generation is abandoned
    bool m_paused = false;
    bool m_quitting = false;
    Reports m_reports;
    std::unique_ptr<QThread> m_worker;
};

} // namespace tolvex
