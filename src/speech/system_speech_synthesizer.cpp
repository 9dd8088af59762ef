/*
 * Renders text to float samples with espeak-ng and builds the list of voices it can speak with.
 * The engine is one per process, so a single mutex covers its start, every rendering and every
 * listing, and it starts on the first of these that needs it. A rendering sets the voice, rate and
 * callback, then hands the text over; the engine calls back on the same thread with 16-bit blocks,
 * which go to the caller's delivery as floats. Identifiers put together by the listing come back
 * to the rendering as voice names.
 */
#include "speech/system_speech_synthesizer.h"

#include "speech/espeak_library.h"
#include "speech/speech_text_preparation.h"
#include "speech/tts_voice_router.h"

#include <QLocale>

#include <atomic>
#include <cmath>
#include <mutex>

namespace tolvex {

namespace {

std::mutex &engineLock()
{
    static std::mutex lock;
    return lock;
}

/// The engine's sample rate once it has been asked to start: 0 when it cannot be loaded or
/// cannot start, -1 before. Read without the lock, which a rendering holds for a whole line.
std::atomic<int> &startedRate()
{
    static std::atomic<int> rate{-1};
    return rate;
}

/// Under engineLock(). The sample rate, or 0 when the library cannot be loaded or cannot start.
int engineSampleRate()
{
    // The outcome of the first attempt, failure included, stays for the life of the process, so a
    // library installed later is found only after a restart.
    static const int rate = [] {
        const EspeakLibrary *espeak = EspeakLibrary::system();
        // Synchronous output makes synth() return only after its last callback, and the last flag
        // makes missing voice data an error return instead of ending the process.
        const int initialized =
            espeak ? espeak->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT) : 0;
        // espeak-ng reports failure as a negative number, which is folded to 0 because -1 in
        // startedRate() means not yet asked.
        const int started = initialized > 0 ? initialized : 0;
        startedRate().store(started);
        return started;
    }();
    return rate;
}

/// "en-us" -> "en-US"; the region part of a code is upper-cased as platforms report it.
QString platformLanguage(const QString &espeakLanguage)
{
    const qsizetype dash = espeakLanguage.indexOf(u'-');
    if (dash < 0)
        return espeakLanguage;
    // The dash stays with the second half, and everything after it is upper-cased:
    // "en-gb-scotland" becomes "en-GB-SCOTLAND".
    return espeakLanguage.left(dash) + espeakLanguage.mid(dash).toUpper();
}

struct RenderState
{
    int sampleRate = 0;
    const SystemSpeechSynthesizer::Delivery *deliver = nullptr;
    bool stopped = false;
};

// Called by the engine during synth(); returning 1 ends the synthesis, 0 lets it go on. The state
// travels as the events' user data.
int receive(short *wave, int count, espeak_EVENT *events)
{
    auto *state = static_cast<RenderState *>(events ? events->user_data : nullptr);
    if (!state || state->stopped)
        return 1;
    // The engine also calls without samples, with a null wave at the end of the text; that is no
    // reason to stop.
    if (!wave || count <= 0)
        return 0;
    SpeechBuffer buffer{state->sampleRate, 1, std::vector<float>(static_cast<size_t>(count))};
    // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
    for (int i = 0; i < count; ++i)
        buffer.samples[static_cast<size_t>(i)] = static_cast<float>(wave[i]) / 32768.0f;
    if (!(*state->deliver)(buffer))
        state->stopped = true;
    return state->stopped ? 1 : 0;
}

} // namespace

bool EspeakSpeechSynthesizer::isAvailable()
{
    // Asked from the window's thread: once the engine has started, it is not kept waiting for
    // a rendering or a listing on another thread.
    if (const int known = startedRate().load(); known >= 0)
        return known > 0;
    std::lock_guard guard(engineLock());
    return engineSampleRate() > 0;
}

QString EspeakSpeechSynthesizer::unavailableMessage()
{
    return QStringLiteral("The system voices can\u2019t speak: espeak-ng could not be loaded. Install the Debian "
                          "package espeak-ng (sudo apt install espeak-ng), then restart Tolvex.");
}

std::optional<QString> EspeakSpeechSynthesizer::unavailableReason() const
{
    if (isAvailable())
        return std::nullopt;
    return unavailableMessage();
}

void EspeakSpeechSynthesizer::render(const QString &text, const std::optional<SystemVoice> &voice, double rateScale,
                                     const Delivery &deliver)
{
    // Held until the last delivery has returned. The mutex is not recursive, so a delivery must
    // not render or list voices itself.
    std::lock_guard guard(engineLock());
    const int sampleRate = engineSampleRate();
    if (sampleRate <= 0)
        return;
    const EspeakLibrary &espeak = *EspeakLibrary::system();
    const QByteArray voiceName = voice ? voice->identifier.toUtf8() : QByteArray("en");
    // The engine keeps its voice between calls, so one is set every time. An unknown voice falls
    // back to "en"; without a requested voice "en" has just been tried.
    if (espeak.setVoiceByName(voiceName.constData()) != EE_OK && voice)
        espeak.setVoiceByName("en");
    // A scale of 1 gives the normal 175 words per minute; 3 gives 525, which is clamped to 450,
    // and 0.25 gives 44, raised to 80.
    const int rate = static_cast<int>(std::lround(espeakRATE_NORMAL * rateScale));
    espeak.setParameter(espeakRATE, std::clamp(rate, espeakRATE_MINIMUM, espeakRATE_MAXIMUM), 0);
    espeak.setSynthCallback(receive);

    // Can live on the stack because synth() does not return before the callbacks are done.
    RenderState state{sampleRate, &deliver, false};
    const QByteArray utf8 = foldUnspokenLetters(text, voice ? voice->language : QStringLiteral("en")).toUtf8();
    // The size counts the terminating zero as well.
    espeak.synth(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                 nullptr, &state);
}

std::vector<SystemVoice> EspeakVoicePlatform::withGenderedVariants(const std::vector<SystemVoice> &languageVoices,
                                                                   const std::vector<SystemVoice> &variants)
{
    // The plain female variants, in their own order; the others are character voices.
    static const QStringList plainFemale{QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f3"),
                                         QStringLiteral("f4"), QStringLiteral("f5")};
    std::vector<SystemVoice> female;
    for (const QString &file : plainFemale) {
        for (const SystemVoice &variant : variants) {
            if (variant.identifier == file && variant.gender == SystemVoice::female)
                female.push_back(variant);
        }
    }
    std::vector<SystemVoice> voices;
    for (SystemVoice voice : languageVoices) {
        // Replaces whatever gender the engine reported, so the base voice stands as the male one
        // beside its female variants.
        voice.gender = SystemVoice::male;
        voices.push_back(voice);
        for (const SystemVoice &variant : female) {
            // Voice "en" with variant "f3" becomes "en+f3", a name the engine accepts directly.
            // Two voices and five variants make twelve entries.
            voices.push_back({voice.identifier + u'+' + variant.identifier,
                              voice.name + QStringLiteral(" (") + variant.name + u')', voice.language, voice.quality,
                              SystemVoice::female});
        }
    }
    return voices;
}

std::vector<SystemVoice> EspeakVoicePlatform::installedVoices() const
{
    // Guards the cached list as well as the engine.
    std::lock_guard guard(engineLock());
    // Listed once: the voice files do not change while the application runs, and a listing
    // reads them all.
    static std::optional<std::vector<SystemVoice>> listed;
    // An empty list from an engine that could not start is kept too.
    if (!listed)
        listed = listInstalledVoices();
    return *listed;
}

// Call with engineLock() held; taking it here would deadlock with installedVoices().
std::vector<SystemVoice> EspeakVoicePlatform::listInstalledVoices()
{
    std::vector<SystemVoice> voices;
    std::vector<SystemVoice> variants;
    if (engineSampleRate() <= 0)
        return voices;
    const EspeakLibrary &espeak = *EspeakLibrary::system();
    for (const espeak_VOICE **entry = espeak.listVoices(nullptr); entry && *entry; ++entry) {
        const espeak_VOICE *voice = *entry;
        // `languages` is a priority byte followed by the language text.
        const QString language =
            voice->languages && voice->languages[0] ? QString::fromUtf8(voice->languages + 1) : QString();
        voices.push_back({QString::fromUtf8(voice->identifier), QString::fromUtf8(voice->name),
                          platformLanguage(language), 1, voice->gender});
    }
    // A listing without a filter leaves variants out, so they need a query of their own. The other
    // fields stay zero so that they do not narrow it.
    espeak_VOICE variantSpec{};
    variantSpec.languages = "variant";
    for (const espeak_VOICE **entry = espeak.listVoices(&variantSpec); entry && *entry; ++entry) {
        const espeak_VOICE *variant = *entry;
        // Variant files are listed as "!v/f3"; a voice takes one as "<voice>+f3".
        QString file = QString::fromUtf8(variant->identifier);
        // Without a slash lastIndexOf() gives -1, and the whole name is kept.
        file = file.mid(file.lastIndexOf(u'/') + 1);
        variants.push_back({file, QString::fromUtf8(variant->name), QString(), 1, variant->gender});
    }
    return withGenderedVariants(voices, variants);
}

std::optional<QString> EspeakVoicePlatform::unavailableReason() const
{
    return EspeakSpeechSynthesizer().unavailableReason();
}

QString EspeakVoicePlatform::currentLanguageCode() const
{
    const QLocale locale = QLocale::system();
    // The C locale names no real language, so US English stands in.
    if (locale.language() == QLocale::C)
        return QStringLiteral("en-US");
    return locale.name().replace(u'_', u'-');
}

std::optional<SystemVoice> EspeakVoicePlatform::voiceForLanguage(const QString &languageCode) const
{
    const auto voices = installedVoices();
    // An exact match anywhere in the list beats a prefix match. Base voices precede their
    // variants, so the first hit is a base voice.
    for (const SystemVoice &voice : voices) {
        if (voice.language.compare(languageCode, Qt::CaseInsensitive) == 0)
            return voice;
    }
    const QString prefix = TTSVoiceRouter::languagePrefix(languageCode);
    for (const SystemVoice &voice : voices) {
        if (TTSVoiceRouter::languagePrefix(voice.language) == prefix)
            return voice;
    }
    return std::nullopt;
}

} // namespace tolvex
