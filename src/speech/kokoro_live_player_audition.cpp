// The voice auditions of the live player: a neural line is rendered on the player's worker (or
// found in its cache) and played on an output of its own; a system voice speaks at once.
#include "speech/kokoro_live_player.h"

#include "speech/kokoro_live_player_shared.h"

#include "speech/kokoro_synthesizer.h"
#include "speech/kokoro_voice_catalog.h"
#include "speech/serial_work_queue.h"
#include "speech/speech_text_preparation.h"
#include "speech/tts_player.h"

namespace tolvex {

namespace {

/// The pace auditions share with read-aloud.
constexpr double auditionRate = 0.81;

} // namespace

// The generation moves on first, so whatever an earlier audition still posts is ignored. Both ways
// of sounding are then silenced, since the earlier voice may have been of the other kind.
void KokoroLivePlayer::audition(const QString &text, const QString &provider, const QString &identifier,
                                const QString &label)
{
    const int generation = ++m_auditionGeneration;
    if (m_auditionOutput)
        m_auditionOutput->stopPlaying();
    if (m_auditionSpeech && m_auditionSpeech->isSpeaking())
        m_auditionSpeech->stopSpeaking();
    const QString key = auditionKey(provider, identifier, label);

    if (provider != QString::fromUtf16(KokoroVoiceCatalog::kokoroProvider)) {
        // The end of a system voice is not tracked here, so the state stays idle and only the key
        // tells which line was asked for.
        setAudition(AuditionState::idle, key);
        if (!m_auditionSpeech && m_platform.makeAuditionSpeech)
            m_auditionSpeech = m_platform.makeAuditionSpeech();
        if (!m_auditionSpeech)
            return;
        // No such voice: the default voice speaks.
        const std::optional<SystemVoice> voice =
            m_platform.systemVoice ? m_platform.systemVoice(identifier) : std::nullopt;
        m_auditionSpeech->speak(std::make_shared<const Utterance>(Utterance{text, voice, auditionRate, 0, 0}));
        return;
    }

    setAudition(AuditionState::synthesizing, key);
    // Takes its turn on the worker that also renders readings, so it starts only after the work
    // queued before it. The arguments are captured by value because the caller's may be gone by
    // then.
    m_queue->post([this, key, generation, provider, identifier, text] {
        renderAudition(key, generation, provider, identifier, text);
    });
}

void KokoroLivePlayer::silenceAuditions()
{
    ++m_auditionGeneration;
    if (m_auditionOutput)
        m_auditionOutput->stopPlaying();
    if (m_auditionSpeech && m_auditionSpeech->isSpeaking())
        m_auditionSpeech->stopSpeaking();
    setAudition(AuditionState::idle, std::nullopt);
}

// Does not look at the generation while rendering: a line overtaken by a newer audition is still
// cached, so asking for it again is quick, and playAudition() decides whether it is heard.
void KokoroLivePlayer::renderAudition(const QString &key, int generation, const QString &provider,
                                      const QString &identifier, const QString &text)
{
    const auto reset = [this, generation] { post([this, generation] { resetAudition(generation); }); };
    // The text is not part of the key, so a key seen before plays the samples rendered first.
    if (std::optional<std::vector<float>> cached = m_shared->auditionCache.lookup(key)) {
        post([this, generation, samples = std::move(*cached), key]() mutable {
            playAudition(generation, std::move(samples), key);
        });
        return;
    }
    const std::shared_ptr<const KokoroSynthesizer> synth = m_shared->ensureSynthesizer();
    if (!synth)
        return reset();
    const std::optional<QString> pack = m_shared->voiceBin({provider, identifier});
    if (!pack)
        return reset();
    // Failed and empty phonemes end alike, with the audition reset.
    const QString phonemes = m_shared->phonemize(prepareSpeechText(text), *synth, identifier).value_or(QString());
    if (phonemes.isEmpty())
        return reset();
    std::vector<float> samples;
    try {
        samples = synth->synthesize(phonemes, *pack, speed);
    } catch (...) {
        return reset();
    }
    if (samples.empty())
        return reset();
    // Trimmed before storing, so a cached line plays just like a fresh one.
    std::vector<float> trimmed = trimEdges(samples, trimPaddingMilliseconds, trimThreshold);
    m_shared->auditionCache.store(key, trimmed);
    post([this, generation, trimmed = std::move(trimmed), key]() mutable {
        playAudition(generation, std::move(trimmed), key);
    });
}

void KokoroLivePlayer::playAudition(int generation, std::vector<float> samples, const QString &key)
{
    if (generation != m_auditionGeneration)
        return;
    if (samples.empty() || !m_auditionOutput)
        return resetAudition(generation);
    // start() returns a description on failure, so a value here means no sound. The output is left
    // running between auditions, and later ones skip the start.
    if (!m_auditionOutput->isRunning() && m_auditionOutput->start())
        return resetAudition(generation);
    setAudition(AuditionState::playing, key);
    m_auditionOutput->stopPlaying();
    // The completion is posted and checks the generation, so a line cut off by a newer one cannot
    // clear the newer one's key.
    m_auditionOutput->schedule(std::move(samples), [this, generation] {
        post([this, generation] {
            if (generation == m_auditionGeneration)
                setAudition(AuditionState::idle, std::nullopt);
        });
    });
    m_auditionOutput->play();
}

void KokoroLivePlayer::resetAudition(int generation)
{
    if (generation == m_auditionGeneration)
        setAudition(AuditionState::idle, std::nullopt);
}

} // namespace tolvex
