#include "app/document_settings/narrator_voice.h"

#include "speech/kokoro_voice_catalog.h"

#include <QLocale>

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

namespace {

QString languageTitle(const QString &code)
{
    const QString base = code.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
    const QLocale::Language language = QLocale(base).language();
    if (base.isEmpty() || language == QLocale::C || language == QLocale::AnyLanguage)
        return base.isEmpty() ? code : base;
    return QLocale::languageToString(language);
}

} // namespace

std::vector<SystemVoiceGroup> systemVoiceGroups(const std::vector<SystemVoice> &voices, const QString &scriptLanguage)
{
    std::vector<std::pair<QString, std::vector<SystemVoice>>> byTitle;
    for (const SystemVoice &voice : voices) {
        const QString title = languageTitle(voice.language);
        auto group = std::find_if(byTitle.begin(), byTitle.end(), [&](const auto &g) { return g.first == title; });
        if (group == byTitle.end())
            group = byTitle.insert(byTitle.end(), {title, {}});
        group->second.push_back(voice);
    }
    const QString first = languageTitle(scriptLanguage);
    std::stable_sort(byTitle.begin(), byTitle.end(), [&](const auto &a, const auto &b) {
        if ((a.first == first) != (b.first == first))
            return a.first == first;
        return a.first < b.first;
    });
    std::vector<SystemVoiceGroup> groups;
    groups.reserve(byTitle.size());
    for (auto &[title, members] : byTitle)
        groups.push_back({title, systemVoiceOptions(std::move(members))});
    return groups;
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
