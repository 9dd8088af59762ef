#include "app/voices/voice_listing.h"

#include "app/kit/background_call.h"
#include "speech/system_speech_synthesizer.h"
#include "speech/tts_voice_router.h"

#include <QHash>

namespace tolvex {

namespace {

/// What a platform that failed to answer is taken to have: no voice.
class NoVoices : public SystemVoicePlatform
{
public:
    std::vector<SystemVoice> installedVoices() const override { return {}; }
    QString currentLanguageCode() const override { return QStringLiteral("en-US"); }
    std::optional<SystemVoice> voiceForLanguage(const QString &) const override { return std::nullopt; }
};

/// A platform's answers, taken on the pool thread; the languages the voice routing asks the
/// platform about are asked there too.
class ListedVoices : public SystemVoicePlatform
{
public:
    explicit ListedVoices(const SystemVoicePlatform &platform)
        : m_voices(platform.installedVoices())
        , m_language(platform.currentLanguageCode())
        , m_unavailable(platform.unavailableReason())
    {
        for (const QString &code : {m_language, QStringLiteral("en-US")})
            m_forLanguage.insert(code.toLower(), platform.voiceForLanguage(code));
    }

    std::vector<SystemVoice> installedVoices() const override { return m_voices; }
    QString currentLanguageCode() const override { return m_language; }
    std::optional<SystemVoice> voiceForLanguage(const QString &languageCode) const override
    {
        if (const auto asked = m_forLanguage.constFind(languageCode.toLower()); asked != m_forLanguage.cend())
            return *asked;
        for (const SystemVoice &voice : m_voices) {
            if (voice.language.compare(languageCode, Qt::CaseInsensitive) == 0)
                return voice;
        }
        const QString prefix = TTSVoiceRouter::languagePrefix(languageCode);
        for (const SystemVoice &voice : m_voices) {
            if (TTSVoiceRouter::languagePrefix(voice.language) == prefix)
                return voice;
        }
        return std::nullopt;
    }
    std::optional<QString> unavailableReason() const override { return m_unavailable; }

private:
    std::vector<SystemVoice> m_voices;
    QString m_language;
    std::optional<QString> m_unavailable;
    QHash<QString, std::optional<SystemVoice>> m_forLanguage;
};

} // namespace

VoiceListing::VoiceListing(std::unique_ptr<SystemVoicePlatform> platform, QObject *parent) : QObject(parent)
{
    // The platform goes with the work, which may end after this listing has gone.
    std::shared_ptr<const SystemVoicePlatform> asked = std::move(platform);
    runInBackground<std::shared_ptr<const SystemVoicePlatform>>(
        this, [asked] { return std::shared_ptr<const SystemVoicePlatform>(std::make_shared<ListedVoices>(*asked)); },
        [this](Outcome<std::shared_ptr<const SystemVoicePlatform>> outcome) {
            // A platform that failed to answer offers no system voice; Auto and the neural voices
            // are still offered.
            m_listed = outcome.ok() ? std::move(*outcome.value) : std::make_shared<ListedVoices>(NoVoices());
            emit listed();
        });
}

VoiceListing::~VoiceListing() = default;

VoiceListing &VoiceListing::system()
{
    // Kept as long as the process: every window's Cast tab shares the one list.
    static VoiceListing *listing = new VoiceListing(std::make_unique<EspeakVoicePlatform>());
    return *listing;
}

} // namespace tolvex
