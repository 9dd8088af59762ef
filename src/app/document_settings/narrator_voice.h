// Which narrator voice the settings sheet shows and plays, and the system voices it lists.
#pragma once

#include "core/document_settings.h"
#include "speech/kokoro_voice_catalog.h"
#include "speech/system_voice.h"

#include <QString>

#include <vector>

namespace tolvex {

struct NarratorVoice
{
    QString provider;
    QString identifier;

    [[nodiscard]] QString tag() const { return provider + u'|' + identifier; }
    friend bool operator==(const NarratorVoice &, const NarratorVoice &) = default;
};

/// One row of the system-voice section of the narrator picker.
struct SystemVoiceOption
{
    QString label;   ///< name + " — " + language code
    QString tag;     ///< "apple|" + identifier
    QString name;    ///< the voice's own name, as the default narrator note names it
    friend bool operator==(const SystemVoiceOption &, const SystemVoiceOption &) = default;
};

/// The label of the narrator's auditions: the live player keys (and caches) them under it.
[[nodiscard]] inline QString narratorAuditionLabel()
{
    return QStringLiteral("Narrator");
}

/// Every installed voice, sorted by language code, then by name (plain string order, stable).
[[nodiscard]] std::vector<SystemVoiceOption> systemVoiceOptions(std::vector<SystemVoice> voices);

/// The system voices of one language and accent: one section of the narrator picker.
struct SystemVoiceGroup
{
    QString title;   ///< the readable name of the voices' language code, "English (United Kingdom)"
    std::vector<SystemVoiceOption> options;
    friend bool operator==(const SystemVoiceGroup &, const SystemVoiceGroup &) = default;
};

/// Every installed voice, one group per readable language name (VoiceLanguageName, in the
/// language of `readerLocale`): the groups of `scriptLanguage`'s language first, its exact code
/// leading, then the others by title; inside a group the order of systemVoiceOptions.
[[nodiscard]] std::vector<SystemVoiceGroup> systemVoiceGroups(const std::vector<SystemVoice> &voices,
                                                              const QString &scriptLanguage,
                                                              const QString &readerLocale);

/// The voice of `tag` when it parses as "provider|identifier"; otherwise the neural default when
/// it can speak (`georgeInstalled`: its pack and the neural assets are installed); otherwise the
/// system voice a reading falls back to for the narrator (an empty identifier when there is
/// none). Worked out afresh on every call.
[[nodiscard]] NarratorVoice currentNarratorVoice(const QString &tag, bool georgeInstalled,
                                                 const SystemVoicePlatform &platform);

/// The tag the picker shows as selected: the stored tag when it is not empty, else the current
/// narrator voice's tag. Reading never writes the stored tag.
[[nodiscard]] QString narratorSelection(const QString &tag, bool georgeInstalled, const SystemVoicePlatform &platform);

/// The note under the narrator picker. It names the voice an unchosen narrator speaks with,
/// `fallback`, as the rows given to the picker name it; when no row carries it (nothing is
/// installed) it says that nothing can read, and why when the system voices could not be
/// loaded (`systemVoicesUnavailable`, the platform's reason).
[[nodiscard]] QString narratorVoiceNote(const NarratorVoice &fallback, const std::vector<KokoroVoiceCatalog::Group> &neural,
                                        const std::vector<SystemVoiceGroup> &system,
                                        const std::optional<QString> &systemVoicesUnavailable = std::nullopt);

} // namespace tolvex
