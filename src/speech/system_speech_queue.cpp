#include "speech/system_speech_queue.h"

#include "speech/media_backend.h"
#include "speech/pcm_resampler.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cmath>

namespace tolvex {

namespace {

/// Silence is played in slices this long, so a stop or a pause is heard within one of them.
constexpr double silenceSliceSeconds = 0.05;
/// The rate silence is played at before any speech has told the sink its rate.
constexpr int silenceRate = 22050;

} // namespace

// The sink itself lives in the audio module, made on the first sound: a window that holds a
// sink it never plays through does not load the module. Without the module nothing plays, as on
// a system without a device.
struct AudioOutputSink::Impl
{
    std::unique_ptr<PcmSink> sink;

    PcmSink *opened()
    {
        if (!sink) {
            if (const media::Backend *backend = media::backend())
                sink = backend->makeOutputSink();
        }
        return sink.get();
    }
};

bool AudioOutputSink::hasOutputDevice()
{
    const media::Backend *backend = media::backend();
    return backend && backend->hasOutputDevice();
}

AudioOutputSink::AudioOutputSink() : m_impl(std::make_unique<Impl>())
{
}

AudioOutputSink::~AudioOutputSink() = default;

bool AudioOutputSink::play(const std::vector<float> &mono, int sampleRate)
{
    PcmSink *sink = m_impl->opened();
    return sink && sink->play(mono, sampleRate);
}

void AudioOutputSink::discard()
{
    if (m_impl->sink)
        m_impl->sink->discard();
}

void AudioOutputSink::suspend()
{
    if (m_impl->sink)
        m_impl->sink->suspend();
}

void AudioOutputSink::resume()
{
    if (m_impl->sink)
        m_impl->sink->resume();
}

void AudioOutputSink::close()
{
    if (m_impl->sink)
        m_impl->sink->close();
}

SystemSpeechQueue::SystemSpeechQueue(std::unique_ptr<SystemSpeechSynthesizer> synthesizer,
                                     std::unique_ptr<PcmSink> sink)
    : m_synthesizer(std::move(synthesizer)), m_sink(std::move(sink))
{
    // A QThread, not a bare thread: the audio sink made on it starts timers.
    m_worker.reset(QThread::create([this] {
        run();
        m_sink->close();
    }));
    m_worker->start();
}

SystemSpeechQueue::~SystemSpeechQueue()
{
    stopSpeaking();
    {
        std::lock_guard guard(m_mutex);
        m_quitting = true;
    }
    m_wake.notify_all();
    m_worker->wait();
}

void SystemSpeechQueue::setReports(Reports reports)
{
    std::lock_guard guard(m_mutex);
    m_reports = std::move(reports);
}

void SystemSpeechQueue::speak(const UtteranceHandle &utterance)
{
    {
        std::lock_guard guard(m_mutex);
        m_queued.push_back(utterance);
    }
    m_wake.notify_all();
}

void SystemSpeechQueue::stopSpeaking()
{
    std::deque<UtteranceHandle> dropped;
    {
        std::lock_guard guard(m_mutex);
        ++m_generation;
        m_paused = false;
        dropped.swap(m_queued);
    }
    m_wake.notify_all();
    // The current utterance is reported by the worker when it notices the stop.
    for (const UtteranceHandle &utterance : dropped)
        report(false, utterance);
}

void SystemSpeechQueue::pauseAtWordBoundary()
{
    std::lock_guard guard(m_mutex);
    if (m_current || !m_queued.empty())
        m_paused = true;
}

void SystemSpeechQueue::continueSpeaking()
{
    {
        std::lock_guard guard(m_mutex);
        m_paused = false;
    }
    m_wake.notify_all();
}

bool SystemSpeechQueue::isPaused() const
{
    std::lock_guard guard(m_mutex);
    return m_paused;
}

bool SystemSpeechQueue::isSpeaking() const
{
    std::lock_guard guard(m_mutex);
    return m_current || !m_queued.empty();
}

std::optional<QString> SystemSpeechQueue::unavailableReason() const
{
    return m_synthesizer->unavailableReason();
}

void SystemSpeechQueue::report(bool finished, const UtteranceHandle &utterance)
{
    std::function<void(const UtteranceHandle &)> callback;
    {
        std::lock_guard guard(m_mutex);
        callback = finished ? m_reports.finished : m_reports.cancelled;
    }
    if (callback)
        callback(utterance);
}

bool SystemSpeechQueue::proceed(std::unique_lock<std::mutex> &lock, quint64 generation)
{
    const auto held = [&] { return m_paused && m_generation == generation && !m_quitting; };
    if (!held())
        return m_generation == generation && !m_quitting;
    // What the sink already holds waits with the reading instead of playing out.
    m_sink->suspend();
    m_wake.wait(lock, [&] { return !held(); });
    const bool goOn = m_generation == generation && !m_quitting;
    if (goOn)
        m_sink->resume();   // a stopped reading is discarded instead
    return goOn;
}

bool SystemSpeechQueue::playSilence(double seconds, int sampleRate, quint64 generation, bool &sinkFailed)
{
    const qint64 total = std::llround(std::max(0.0, seconds) * sampleRate);
    const qint64 slice = std::max<qint64>(1, std::llround(silenceSliceSeconds * sampleRate));
    for (qint64 done = 0; done < total; done += slice) {
        {
            std::unique_lock lock(m_mutex);
            if (!proceed(lock, generation))
                return false;
        }
        if (!m_sink->play(std::vector<float>(static_cast<size_t>(std::min(slice, total - done)), 0.0f), sampleRate)) {
            sinkFailed = true;
            return false;
        }
    }
    return true;
}

void SystemSpeechQueue::endAfterSinkFailure(const UtteranceHandle &current)
{
    std::deque<UtteranceHandle> abandoned;
    std::function<void()> failed;
    {
        std::lock_guard guard(m_mutex);
        abandoned.swap(m_queued);
        ++m_generation;
        m_paused = false;
        failed = m_reports.outputFailed;
    }
    m_sink->discard();
    // The failure first: a listener that ends its reading on the last utterance's report must
    // still learn why it ended.
    if (failed)
        failed();
    report(false, current);
    for (const UtteranceHandle &utterance : abandoned)
        report(false, utterance);
}

void SystemSpeechQueue::run()
{
    int lastRate = silenceRate;
    for (;;) {
        quint64 generation = 0;
        UtteranceHandle utterance;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_quitting || (!m_queued.empty() && !m_paused); });
            if (m_quitting)
                return;
            utterance = m_queued.front();
            m_queued.pop_front();
            m_current = utterance;
            generation = m_generation;
        }
        bool sinkFailed = false;
        bool completed = playSilence(utterance->preUtteranceDelay, lastRate, generation, sinkFailed);
        if (completed) {
            // Rendered whole before it plays, so the synthesizer (shared by the process) is never
            // held while the reading is paused.
            std::vector<SpeechBuffer> rendered;
            m_synthesizer->render(utterance->text, utterance->voice, utterance->rateScale,
                                  [&](const SpeechBuffer &buffer) {
                                      rendered.push_back(buffer);
                                      std::lock_guard guard(m_mutex);
                                      return m_generation == generation && !m_quitting;
                                  });
            for (const SpeechBuffer &buffer : rendered) {
                {
                    std::unique_lock lock(m_mutex);
                    if (!proceed(lock, generation)) {
                        completed = false;
                        break;
                    }
                }
                lastRate = buffer.sampleRate;
                if (!m_sink->play(buffer.channels == 1 ? buffer.samples
                                                       : PcmResampler::toMono(buffer.samples, buffer.channels,
                                                                              buffer.sampleRate, buffer.sampleRate),
                                  buffer.sampleRate)) {
                    sinkFailed = true;
                    completed = false;
                    break;
                }
            }
        }
        if (completed)
            completed = playSilence(utterance->postUtteranceDelay, lastRate, generation, sinkFailed);
        if (sinkFailed) {
            {
                std::lock_guard guard(m_mutex);
                m_current.reset();
            }
            // A reading nobody can hear must not pass for one that finished.
            endAfterSinkFailure(utterance);
            continue;
        }
        {
            std::lock_guard guard(m_mutex);
            m_current.reset();
            if (m_generation != generation)
                completed = false;
        }
        if (!completed)
            m_sink->discard();
        report(completed, utterance);
    }
}

} // namespace tolvex
