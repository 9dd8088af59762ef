// Which narrator voice the settings sheet shows and plays, and the system voices it lists.
#pragma once

#include "core/document_settings.h"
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
    friend bool operator==(const SystemVoiceOption &, const SystemVoiceOption &) = default;
};

/// The label of the narrator's auditions: the live player keys (and caches) them under it.
[[nodiscard]] inline QString narratorAuditionLabel()
{
    return QStringLiteral("Narrator");
}

/// Every installed voice, sorted by language code, then by name (plain string order, stable).
[[nodiscard]] std::vector<SystemVoiceOption> systemVoiceOptions(std::vector<SystemVoice> voices);

/// The system voices of one language: one section of the narrator picker.
struct SystemVoiceGroup
{
    QString title;   ///< the language's name, "English"; its code when it has no name
    std::vector<SystemVoiceOption> options;
    friend bool operator==(const SystemVoiceGroup &, const SystemVoiceGroup &) = default;
};

/// Every installed voice, one group per language (the code before its first "-"): the group of
/// `scriptLanguage` first, then the others by title; inside a group the order of systemVoiceOptions.
[[nodiscard]] std::vector<SystemVoiceGroup> systemVoiceGroups(const std::vector<SystemVoice> &voices,
                                                              const QString &scriptLanguage);

/// The voice of `tag` when it parses as "provider|identifier"; otherwise the neural default when
/// its voice pack is installed; otherwise the platform's voice for its current language (an empty
/// identifier when it has none). Worked out afresh on every call.
[[nodiscard]] NarratorVoice currentNarratorVoice(const QString &tag, bool georgeInstalled,
                                                 const SystemVoicePlatform &platform);

/// The tag the picker shows as selected: the stored tag when it is not empty, else the current
/// narrator voice's tag. Reading never writes the stored tag.
[[nodiscard]] QString narratorSelection(const QString &tag, bool georgeInstalled, const SystemVoicePlatform &platform);

} // namespace tolvex
