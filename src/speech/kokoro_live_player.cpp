/*
 * Runs a reading across two threads: the main thread holds the state, the counts and the audio
 * output, while the worker renders chunks and hands results back through post(). speak() queues a
 * loop that takes a credit per chunk; the credit returns once the chunk has been heard or dropped,
 * which bounds how far rendering runs ahead. Each step a reading posts carries its generation and
 * does nothing once that number has moved on, so a stop need not cancel queued work.
 * abandonReading() must change the generation before it returns credits, or the woken loop would
 * render on.
 */
#include "speech/kokoro_live_player.h"

#include "speech/kokoro_live_player_shared.h"

#include "speech/credit_semaphore.h"
#include "speech/kokoro_asset_locator.h"
#include "speech/kokoro_phonemizer_session.h"
#include "speech/kokoro_synthesizer.h"
#include "speech/kokoro_voice_catalog.h"
#include "speech/serial_work_queue.h"
#include "speech/speech_text_preparation.h"
#include "speech/system_speech_queue.h"
#include "speech/system_speech_synthesizer.h"
#include "speech/tts_export_engine.h"

#include <QFileInfo>

#include <cmath>

namespace tolvex {

namespace {

constexpr int mergeWords = 7;
constexpr int chunkWordTarget = 12;
constexpr int chunkMaxWords = 16;
/// A stop hands back this many credits so that a loop blocked on them wakes up.
constexpr int creditsReturnedOnStop = 10;

} // namespace

// Hands back a copy, so the caller may move from the samples without emptying the cache.
std::optional<std::vector<float>> VoiceAuditionCache::lookup(const QString &key) const
{
    const auto found = m_store.constFind(key);
    if (found == m_store.cend())
        return std::nullopt;
    return *found;
}

void VoiceAuditionCache::store(const QString &key, std::vector<float> samples)
{
    m_store.insert(key, std::move(samples));
}

// Each function keeps its own copy of `locate` and calls it on every use, so a voice pack that
// appears later is found by the next chunk that asks for it.
KokoroLivePlayer::Sources KokoroLivePlayer::Sources::fromLocator(std::function<KokoroAssetLocator()> locate)
{
    Sources sources;
    sources.makeSynthesizer = [locate] {
        return std::make_shared<const KokoroSynthesizer>(locate().makeSynthesizer());
    };
    sources.voiceBinFor = [locate](const Voice &voice) -> std::optional<QString> {
        const QString path = locate().voicePackPath(voice.identifier);
        // Without the file the voice counts as not installed, and renderChunk() falls back to a
        // system voice.
        if (!QFileInfo::exists(path))
            return std::nullopt;
        return path;
    };
    sources.makePhonemizerSession = [locate] {
        return std::make_unique<KokoroPhonemizerSession>(locate().venvLocation());
    };
    return sources;
}

KokoroLivePlayer::Platform KokoroLivePlayer::Platform::system()
{
    Platform platform;
    platform.makeOutput = [] { return std::make_unique<SystemLiveAudioOutput>(); };
    platform.makeSystemSynthesizer = [] { return std::make_unique<EspeakSpeechSynthesizer>(); };
    platform.systemVoice = [](const QString &identifier) {
        return EspeakVoicePlatform().voiceWithIdentifier(identifier);
    };
    platform.makeAuditionSpeech = []() -> std::unique_ptr<QueuedSpeechSynthesizer> {
        return std::make_unique<SystemSpeechQueue>(std::make_unique<EspeakSpeechSynthesizer>(),
                                                   std::make_unique<AudioOutputSink>());
    };
    return platform;
}

// Without makeOutput both outputs stay null: a reading then fails when playback should begin, and
// a neural audition is reset instead of played.
KokoroLivePlayer::KokoroLivePlayer(Sources sources, Platform platform, QObject *parent)
    : QObject(parent), m_shared(std::make_shared<Shared>()), m_platform(std::move(platform))
{
    m_shared->sources = std::move(sources);
    m_shared->makeSystemSynthesizer = m_platform.makeSystemSynthesizer;
    m_shared->systemVoice = m_platform.systemVoice;
    // A plain pointer is enough: the queue is destroyed before m_shared, so farewell() still finds
    // it alive.
    Shared *shared = m_shared.get();
    m_queue = std::make_unique<SerialWorkQueue>([shared] { shared->farewell(); });
    if (m_platform.makeOutput) {
        m_output = m_platform.makeOutput();
        m_auditionOutput = m_platform.makeOutput();
        m_output->setFailureReport([this](const QString &description) { outputFailed(description); });
        // An audition whose output goes away just ends.
        m_auditionOutput->setFailureReport([this](const QString &) { silenceAuditions(); });
    }
}

KokoroLivePlayer::~KokoroLivePlayer()
{
    // Whoever watches the state may be gone already.
    blockSignals(true);
    // stop() has to come before the queue's reset: it wakes a loop blocked on credits, which the
    // reset would otherwise wait for without end.
    stop();
    m_queue.reset();
    if (m_auditionSpeech)
        m_auditionSpeech->stopSpeaking();
}

bool KokoroLivePlayer::isActive() const
{
    return m_state == State::preparing || m_state == State::playing || m_state == State::paused;
}

QString KokoroLivePlayer::auditionKey(const QString &provider, const QString &identifier, const QString &label)
{
    return provider + u'|' + identifier + u'|' + label;
}

// The message is kept only for State::failed. Nothing is emitted when state and message both stay
// the same, so stopping an idle player is silent.
void KokoroLivePlayer::setState(State state, const QString &message)
{
    const QString failure = state == State::failed ? message : QString();
    if (m_state == state && m_failureMessage == failure)
        return;
    m_state = state;
    m_failureMessage = failure;
    emit stateChanged(state);
}

void KokoroLivePlayer::setAudition(AuditionState state, std::optional<QString> key)
{
    if (m_auditionState == state && m_auditioningKey == key)
        return;
    m_auditionState = state;
    m_auditioningKey = std::move(key);
    emit auditionChanged();
}

// Queued even when called on the main thread, so the work never runs inside the caller. It may run
// after a stop, which is why the posted steps check their generation.
void KokoroLivePlayer::post(std::function<void()> work)
{
    // Posts from the worker reach the main thread in the order posted.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void KokoroLivePlayer::waitForWorker()
{
    m_queue->drain();
}

// Finds the first and last loud samples, widens that range by the padding and clamps it to the
// input. With a padding of 2 samples and ten samples loud from index 4 to 6, start is 2 and end is
// 8, so seven samples come back. Quiet stretches between loud samples are kept.
std::vector<float> KokoroLivePlayer::trimEdges(const std::vector<float> &samples, int paddingMilliseconds,
                                               float threshold)
{
    if (samples.empty())
        return samples;
    const long padding = std::max(0L, long(paddingMilliseconds) * LiveAudioOutput::sampleRate / 1000);
    const auto loud = [threshold](float sample) { return std::fabs(sample) >= threshold; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end())
        return samples;
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
    const long count = long(samples.size());
    const long start = std::max(0L, long(first - samples.begin()) - padding);
    const long end = std::min(count - 1, long(samples.rend() - last - 1) + padding);
    if (start >= end)
        return samples;
    return {samples.begin() + start, samples.begin() + end + 1};
}

// --- Reading ---------------------------------------------------------------------------------

void KokoroLivePlayer::speak(const std::vector<SpeechUnit> &units, const LiveChunker::VoiceFunction &voiceFor)
{
    // The old loop leaves the worker after the chunk in hand; the new one waits behind it in the
    // queue.
    stop();
    std::vector<LiveChunker::Chunk> chunks = LiveChunker::chunks(LiveChunker::mergeShortUtterances(units, mergeWords),
                                                                 voiceFor, chunkWordTarget, chunkMaxWords);
    if (chunks.empty()) {
        setState(State::idle);
        return;
    }
    setState(State::preparing);
    const int generation = ++m_generation;
    m_shared->setActive(generation);
    // A new semaphore for each reading: the extra credits a stop returns stay with the old one and
    // cannot let this reading run further ahead.
    m_renderCredits = std::make_shared<CreditSemaphore>(maxChunksAhead);
    // The loop holds its own reference to the credits, since a stop drops the member while the
    // loop may still be blocked on them.
    m_queue->post([this, chunks = std::move(chunks), generation, credits = m_renderCredits] {
        runSynthesisLoop(chunks, generation, credits);
    });
}

// Holds back the first chunksBeforePlayback results, then posts each later one directly. Held
// chunks keep their credits, so chunksBeforePlayback must not exceed maxChunksAhead: with 3 and 8,
// five credits are left when playback begins, but with more held chunks than credits the loop
// would block before anything played.
void KokoroLivePlayer::runSynthesisLoop(const std::vector<LiveChunker::Chunk> &chunks, int generation,
                                        const std::shared_ptr<CreditSemaphore> &credits)
{
    const std::shared_ptr<const KokoroSynthesizer> synth = m_shared->ensureSynthesizer();
    if (!synth) {
        post([this, generation] {
            if (m_generation == generation)
                setState(State::failed, QString::fromLatin1(synthInitFailed));
        });
        return;
    }
    Pending pending;
    bool started = false;
    // Chunks of the first batch whose synthesis threw: when the whole batch did, the voices
    // cannot speak and rendering the rest of the script would only burn the processor.
    int failedBeforePlayback = 0;
    for (const LiveChunker::Chunk &chunk : chunks) {
        if (m_shared->active() != generation)
            return;
        credits->acquire();
        // Asked again after the wait, because the credit may have come from a stop.
        if (m_shared->active() != generation)
            return;
        bool synthesisFailed = false;
        std::optional<std::vector<float>> samples = m_shared->renderChunk(chunk, *synth, &synthesisFailed);
        if (!samples) {
            // This chunk never reaches scheduleChunk(), so its credit goes back here.
            credits->release();
            continue;
        }
        std::vector<float> trimmed = trimEdges(*samples, trimPaddingMilliseconds, trimThreshold);
        if (started) {
            post([this, generation, trimmed = std::move(trimmed), silence = chunk.leadingSilence]() mutable {
                scheduleChunk(generation, std::move(trimmed), silence);
            });
            continue;
        }
        // A chunk that threw is kept with empty samples, so its leading silence still plays and
        // scheduleChunk() returns its credit.
        pending.emplace_back(chunk.leadingSilence, std::move(trimmed));
        failedBeforePlayback += synthesisFailed ? 1 : 0;
        if (int(pending.size()) == chunksBeforePlayback) {
            if (failedBeforePlayback == int(pending.size())) {
                failSynthesis(generation);
                return;
            }
            beginPlayback(pending, generation);
            started = true;
        }
    }
    // The same test for a script that ended before the batch filled, such as two chunks that both
    // threw.
    if (!started && !pending.empty() && failedBeforePlayback == int(pending.size())) {
        failSynthesis(generation);
        return;
    }
    if (!started && !pending.empty()) {
        // Fewer chunks than playback waits for: they start once the last is rendered.
        beginPlayback(pending, generation);
        started = true;
    }
    if (started) {
        post([this, generation] { markAllScheduled(generation); });
    } else {
        post([this, generation] {
            if (m_generation == generation)
                setState(State::idle);
        });
    }
}

// Called on the worker, it only posts: first the start of the output, then the held chunks. If the
// start fails, the generation moves on and the chunks posted behind it are dropped.
void KokoroLivePlayer::beginPlayback(Pending &pending, int generation)
{
    post([this, generation] {
        if (m_generation != generation)
            return;
        const std::optional<QString> failure =
            m_output ? m_output->start() : std::optional<QString>(SystemLiveAudioOutput::noDeviceDescription());
        if (failure) {
            // Nobody can hear it: the reading ends here, and its worker with it.
            abandonReading();
            setState(State::failed, QString::fromLatin1(engineStartPrefix) + *failure);
            return;
        }
        m_output->play();
        setState(State::playing);
    });
    for (auto &[silence, samples] : pending) {
        // An init-capture: clang before 16 cannot capture a structured binding by name.
        post([this, generation, samples = std::move(samples), silence = silence]() mutable {
            scheduleChunk(generation, std::move(samples), silence);
        });
    }
    pending.clear();
}

// A chunk with samples keeps its credit until chunkPlayed(); one without returns it at once. A
// stale chunk returns none, since abandonReading() has already released its loop.
void KokoroLivePlayer::scheduleChunk(int generation, std::vector<float> samples, double leadingSilence)
{
    if (m_generation != generation)
        return;
    if ((m_state == State::playing || m_state == State::paused) && m_output) {
        // Silence is queued as zeros without a completion, so neither the chunk counts nor the
        // credits include it.
        if (leadingSilence > 0) {
            const auto frames = static_cast<long>(LiveAudioOutput::sampleRate * leadingSilence);
            if (frames >= 1)
                m_output->schedule(std::vector<float>(size_t(frames), 0.0f), {});
        }
        if (!samples.empty()) {
            ++m_scheduledChunks;
            m_output->schedule(std::move(samples), [this, generation] {
                post([this, generation] { chunkPlayed(generation); });
            });
            return;
        }
    }
    if (m_renderCredits)
        m_renderCredits->release();
}

void KokoroLivePlayer::chunkPlayed(int generation)
{
    if (m_generation != generation)
        return;
    ++m_finishedChunks;
    if (m_renderCredits)
        m_renderCredits->release();
    checkFinished(generation);
}

// Equal counts alone are not the end: playback can catch up with a slow worker, with 4 of 4 chunks
// heard while a fifth is still rendering. m_allScheduled rules that out.
void KokoroLivePlayer::checkFinished(int generation)
{
    if (m_generation != generation || !m_allScheduled || m_finishedChunks < m_scheduledChunks
        || m_state != State::playing)
        return;
    if (m_output->isPlaying())
        m_output->stopPlaying();
    if (m_output->isRunning())
        m_output->stop();
    setState(State::finished);
}

void KokoroLivePlayer::markAllScheduled(int generation)
{
    if (m_generation != generation)
        return;
    m_allScheduled = true;
    // The last chunk may have been heard before this ran, and then no later completion would
    // notice the end.
    if (m_scheduledChunks > 0)
        checkFinished(generation);
    else
        setState(State::idle);   // no chunk had audio
}

void KokoroLivePlayer::stop()
{
    abandonReading();
    setState(State::idle);
}

// Uses abandonReading() rather than stop(), so watchers see the state go straight to failed
// without an idle in between.
void KokoroLivePlayer::failSynthesis(int generation)
{
    post([this, generation] {
        if (m_generation != generation)
            return;
        abandonReading();
        setState(State::failed, QString::fromLatin1(synthesisFailedMessage));
    });
}

void KokoroLivePlayer::abandonReading()
{
    m_shared->setActive(++m_generation);
    if (m_renderCredits) {
        m_renderCredits->release(creditsReturnedOnStop);
        m_renderCredits.reset();
    }
    if (m_output) {
        if (m_output->isPlaying())
            m_output->stopPlaying();
        if (m_output->isRunning())
            m_output->stop();
    }
    // Completions of the old reading that still arrive are turned away by their generation and
    // cannot disturb the new counts.
    m_scheduledChunks = 0;
    m_finishedChunks = 0;
    m_allScheduled = false;
}

void KokoroLivePlayer::outputFailed(const QString &description)
{
    if (m_state != State::playing && m_state != State::paused)
        return;
    // The credits of chunks that will never be heard come back, so the loop ends.
    abandonReading();
    setState(State::failed, QString::fromLatin1(playbackPrefix) + description);
}

// m_output needs no check, because playing is reached only after it has started. During a pause
// the worker goes on rendering until its credits run out.
void KokoroLivePlayer::togglePause()
{
    if (m_state == State::playing) {
        m_output->pause();
        setState(State::paused);
    } else if (m_state == State::paused) {
        m_output->play();
        setState(State::playing);
    }
}

// Shares the queue with readings, so one started meanwhile waits for this and finds the
// synthesizer built; if building failed, that reading tries again.
void KokoroLivePlayer::prewarm()
{
    m_queue->post([this] { (void)m_shared->ensureSynthesizer(); });
}

} // namespace tolvex
