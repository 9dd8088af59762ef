#include "app/document_settings/narrator_voice.h"

#include "speech/kokoro_voice_catalog.h"

#include <algorithm>

namespace tolvex {

std::vector<SystemVoiceOption> systemVoiceOptions(std::vector<SystemVoice> voices)
{
    std::stable_sort(voices.begin(), voices.end(), [](const SystemVoice &a, const SystemVoice &b) {
        if (a.language != b.language)
            return a.language < b.language;
        return a.name < b.name;
    });
    std::vector<SystemVoiceOption> options;
    options.reserve(voices.size());
    for (const SystemVoice &voice : voices)
        options.push_back({voice.name + QStringLiteral(" — ") + voice.language, QStringLiteral("apple|") + voice.identifier});
    return options;
}

NarratorVoice currentNarratorVoice(const QString &tag, bool georgeInstalled, const SystemVoicePlatform &platform)
{
    if (const auto parsed = KokoroVoiceCatalog::parseVoiceKey(tag))
        return {parsed->provider, parsed->identifier};
    if (georgeInstalled)
        return {QStringLiteral("kokoro"), QStringLiteral("bm_george")};
    const auto voice = platform.voiceForLanguage(platform.currentLanguageCode());
    return {QStringLiteral("apple"), voice ? voice->identifier : QString()};
}

QString narratorSelection(const QString &tag, bool georgeInstalled, const SystemVoicePlatform &platform)
{
    if (!tag.isEmpty())
        return tag;
    return currentNarratorVoice(tag, georgeInstalled, platform).tag();
}

} // namespace tolvex
