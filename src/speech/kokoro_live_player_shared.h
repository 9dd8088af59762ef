// The part of the live player that its worker thread uses: the synthesizer, the phonemizer
// session and the system voices it builds there, the audition cache, and the generation the
// worker checks between chunks. Only the generation is shared with the main thread, under a lock.
#pragma once

#include "speech/kokoro_live_player.h"
#include "speech/kokoro_phonemizer_session.h"
#include "speech/kokoro_synthesizer.h"
#include "speech/kokoro_voice_catalog.h"
#include "speech/speech_text_preparation.h"
#include "speech/system_speech_synthesizer.h"
#include "speech/tts_export_engine.h"

namespace tolvex {

/// What the worker uses. Everything but the generation lock is touched by the worker only.
struct KokoroLivePlayer::Shared
{
    Sources sources;
    std::function<std::unique_ptr<SystemSpeechSynthesizer>()> makeSystemSynthesizer;
    std::function<std::optional<SystemVoice>(const QString &)> systemVoice;

    std::mutex stateLock;
    int activeGeneration = 0;

    std::shared_ptr<const KokoroSynthesizer> cachedSynth;
    std::unique_ptr<KokoroPhonemizerSession> cachedSession;
    bool didWarmInference = false;
    std::unique_ptr<SystemSpeechSynthesizer> systemSynth;
    bool systemSynthMade = false;
    VoiceAuditionCache auditionCache;

    int active()
    {
        const std::lock_guard lock(stateLock);
        return activeGeneration;
    }

    void setActive(int generation)
    {
        const std::lock_guard lock(stateLock);
        activeGeneration = generation;
    }

    std::optional<QString> voiceBin(const Voice &voice) const
    {
        return sources.voiceBinFor ? sources.voiceBinFor(voice) : std::nullopt;
    }

    /// Through the persistent phonemizer, else the synthesizer's one-shot one, in the language of
    /// the voice `voiceID`; none when both fail.
    std::optional<QString> phonemize(const QString &text, const KokoroSynthesizer &synth, const QString &voiceID = {})
    {
        const QString language = KokoroVoiceCatalog::phonemeLanguage(voiceID);
        if (cachedSession) {
            if (std::optional<QString> phonemes = cachedSession->request(text, language))
                return phonemes;
        }
        try {
            return synth.phonemize(text, language).phonemes;
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }

    std::shared_ptr<const KokoroSynthesizer> ensureSynthesizer()
    {
        if (!cachedSession || !cachedSession->isStarted() || !cachedSession->isRunning()) {
            cachedSession.reset();
            try {
                if (sources.makePhonemizerSession)
                    cachedSession = sources.makePhonemizerSession();
                if (cachedSession)
                    cachedSession->start();
            } catch (const std::exception &) {
                cachedSession.reset();
            }
        }
        if (!cachedSynth) {
            try {
                if (sources.makeSynthesizer)
                    cachedSynth = sources.makeSynthesizer();
            } catch (...) {
                cachedSynth.reset();
            }
            if (!cachedSynth)
                return nullptr;
        }
        if (!didWarmInference) {
            // Loads the models before the first real line; tried once, and only with its voice.
            if (const std::optional<QString> pack = voiceBin({QStringLiteral("kokoro"), QStringLiteral("bm_george")})) {
                didWarmInference = true;
                const QString phonemes = phonemize(QStringLiteral("Warming up."), *cachedSynth).value_or(QString());
                if (!phonemes.isEmpty()) {
                    try {
                        (void)cachedSynth->synthesize(phonemes, *pack, speed);
                    } catch (...) {
                    }
                }
            }
        }
        return cachedSynth;
    }

    std::vector<float> renderSystem(const QString &text, const Voice &voice)
    {
        if (!systemSynthMade) {
            systemSynthMade = true;
            if (makeSystemSynthesizer)
                systemSynth = makeSystemSynthesizer();
        }
        if (!systemSynth)
            return {};
        // Only a system voice names a system voice; any other falls to the default one.
        std::optional<SystemVoice> chosen;
        if (voice.provider == QStringLiteral("apple") && !voice.identifier.isEmpty() && systemVoice)
            chosen = systemVoice(voice.identifier);
        return TTSExportEngine::appleSegmentPCM(*systemSynth, text, chosen, LiveAudioOutput::sampleRate);
    }

    /// The chunk's samples, or none when it cannot be phonemized (it is then skipped).
    /// `synthesisFailed` is set when the neural voice threw instead of speaking.
    std::optional<std::vector<float>> renderChunk(const LiveChunker::Chunk &chunk, const KokoroSynthesizer &synth,
                                                  bool *synthesisFailed = nullptr)
    {
        if (chunk.voice.provider == QString::fromUtf16(KokoroVoiceCatalog::kokoroProvider)) {
            if (const std::optional<QString> pack = voiceBin(chunk.voice)) {
                const std::optional<QString> phonemes =
                    phonemize(prepareSpeechText(chunk.text), synth, chunk.voice.identifier);
                if (!phonemes)
                    return std::nullopt;
                try {
                    return synth.synthesize(*phonemes, *pack, speed);
                } catch (...) {
                    if (synthesisFailed)
                        *synthesisFailed = true;
                    return std::vector<float>();
                }
            }
        }
        return renderSystem(chunk.text, chunk.voice);
    }

    /// Runs on the worker once it ends: the phonemizer child belongs to the worker's thread.
    void farewell()
    {
        cachedSession.reset();
        cachedSynth.reset();
        systemSynth.reset();
    }
};

} // namespace tolvex
