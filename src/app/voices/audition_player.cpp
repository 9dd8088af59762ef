/*
 * Plays one line in a chosen voice, through the system speech queue or, for the Kokoro provider,
 * through the live player. An audition stops the queue, checks what it needs, and returns a
 * message when it cannot play; an empty result means the line was handed over and auditionStarted
 * was emitted. The queue is made on first use and kept for later auditions.
 */
#include "app/voices/audition_player.h"

#include "speech/kokoro_live_player.h"
#include "speech/kokoro_voice_catalog.h"
#include "speech/system_speech_queue.h"
#include "speech/system_speech_synthesizer.h"

namespace tolvex {

namespace {

AuditionPlayer::Platform systemPlatform()
{
    // Only functions are stored here, so no synthesizer or sink is made until an audition calls
    // the first one.
    return {
        [] {
            return std::make_unique<SystemSpeechQueue>(std::make_unique<EspeakSpeechSynthesizer>(),
                                                       std::make_unique<AudioOutputSink>());
        },
        [] { return AudioOutputSink::hasOutputDevice(); },
        [] { return EspeakSpeechSynthesizer::isAvailable(); },
    };
}

/// The pace auditions share with read-aloud.
constexpr double auditionRate = 0.81;

} // namespace

AuditionPlayer::AuditionPlayer(QObject *parent) : AuditionPlayer(systemPlatform(), parent)
{
}

AuditionPlayer::AuditionPlayer(Platform platform, QObject *parent) : QObject(parent), m_platform(std::move(platform))
{
}

AuditionPlayer::~AuditionPlayer()
{
    stop();
}

QString AuditionPlayer::noAudioOutputMessage()
{
    return QStringLiteral("No audio output device is available, so the audition can\u2019t be heard.");
}

QString AuditionPlayer::noSpeechEngineMessage()
{
    return EspeakSpeechSynthesizer::unavailableMessage();
}

std::optional<QString> AuditionPlayer::audition(const QString &line, const std::optional<SystemVoice> &voice)
{
    // The earlier line falls silent even if the new one then cannot be played.
    stop();
    // A probe left empty counts as passed; makeQueue has no such test and must be set.
    if (m_platform.hasSpeechEngine && !m_platform.hasSpeechEngine())
        return noSpeechEngineMessage();
    if (m_platform.hasAudioOutput && !m_platform.hasAudioOutput())
        return noAudioOutputMessage();
    if (!m_queue)
        m_queue = m_platform.makeQueue();
    if (!m_queue)
        return noSpeechEngineMessage();
    m_queue->speak(std::make_shared<const Utterance>(Utterance{line, voice, auditionRate, 0, 0}));
    emit auditionStarted(line);
    return std::nullopt;
}

QString AuditionPlayer::neuralUnavailableMessage()
{
    return QStringLiteral("The Tolvex voices aren\u2019t available here, so the audition can\u2019t be played.");
}

void AuditionPlayer::setLivePlayerSource(std::function<KokoroLivePlayer *()> source)
{
    m_liveSource = std::move(source);
}

KokoroLivePlayer *AuditionPlayer::livePlayer() const
{
    // Asked for anew at each audition, so a source may return null at first and a player later.
    return m_liveSource ? m_liveSource() : nullptr;
}

std::optional<QString> AuditionPlayer::audition(const QString &line, const Voice &voice, const QString &label,
                                                const std::optional<SystemVoice> &systemVoice)
{
    KokoroLivePlayer *live = livePlayer();
    if (voice.provider != QString::fromUtf16(KokoroVoiceCatalog::kokoroProvider)) {
        // The line will go to the system queue, so auditions on the live player are silenced
        // first.
        if (live)
            live->silenceAuditions();
        return audition(line, systemVoice);
    }
    stop();
    if (!live)
        return neuralUnavailableMessage();
    if (m_platform.hasAudioOutput && !m_platform.hasAudioOutput())
        return noAudioOutputMessage();
    live->audition(line, voice.provider, voice.identifier, label);
    emit auditionStarted(line);
    return std::nullopt;
}

void AuditionPlayer::stop()
{
    if (m_queue)
        m_queue->stopSpeaking();
}

} // namespace tolvex
