// Which voice reads each line of a reading: a character's own voice (through its aliases), an
// automatic voice handed out across the cast by gender, the narrator's voice, or the default
// system voice.
#pragma once

#include "core/cast_alias_resolver.h"
#include "core/cast_profile.h"
#include "core/speech_unit.h"
#include "speech/kokoro_voice_catalog.h"
#include "speech/system_voice.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

struct KokoroAssetLocator;

/// Built afresh for every reading, export or audition and dropped afterwards. Providers compare
/// exactly: only "apple" is a system voice, so "Apple" counts as neural.
struct TTSVoiceRouter
{
    static constexpr char16_t systemProvider[] = u"apple";

    CastProfiles castProfiles;
    CastAliasResolver aliasResolver;
    QHash<QString, SystemVoice> autoAssignedVoices;   ///< by canonical character name
    std::optional<SystemVoice> defaultVoice;
    std::optional<Voice> narratorDefault;             ///< for units without a character
    QHash<QString, Voice> autoAssignedKokoro;         ///< by canonical character name
    /// The platform's installed voices when the router was built; a character's own system
    /// voice counts only while it is among them.
    std::vector<SystemVoice> installedVoices;

    /// The router a window builds: automatic voices for every profiled or speaking character,
    /// the narrator from the document's voice tag (else "bm_george" when its pack is installed),
    /// and neural voices from the installed catalog entries except Brazilian Portuguese.
    [[nodiscard]] static TTSVoiceRouter make(const CastProfiles &profiles, const QSet<QString> &speakingNames,
                                             const SystemVoicePlatform &platform, const QString &narratorVoiceTag,
                                             const KokoroAssetLocator &locator);

    /// The voice that reads the unit; provider "apple" (identifier possibly empty) when no
    /// neural voice applies. A character never falls back to the narrator's voice.
    [[nodiscard]] Voice voice(const SpeechUnit &unit) const;
    /// The system voice of the unit for the system-voice path: the character's own installed
    /// system voice, its automatic one, or the default voice. Never the narrator's voice.
    [[nodiscard]] std::optional<SystemVoice> systemVoice(const SpeechUnit &unit) const;
    /// True as soon as one spoken unit routes to a provider other than "apple".
    [[nodiscard]] bool needsKokoro(const std::vector<SpeechUnit> &units) const;
    /// The first preferred voice along the alias chain, whatever its provider; none on a cycle.
    [[nodiscard]] std::optional<Voice> castVoice(const QString &name) const;
    /// The first installed "apple" preferred voice along the alias chain; other voices are passed
    /// over, not stops.
    [[nodiscard]] std::optional<SystemVoice> appleVoice(const QString &name) const;

    /// Voices whose language prefix matches the code's, best first: higher quality, then an
    /// exact language match, then name.
    [[nodiscard]] static std::vector<SystemVoice> systemVoices(const std::vector<SystemVoice> &voices,
                                                               const QString &languageCode);
    [[nodiscard]] static std::optional<VoiceCandidate> bestCandidate(const QString &languageCode,
                                                                     const std::vector<VoiceCandidate> &candidates);
    /// The best installed voice for the current language, else the platform's voice for that
    /// language, else its voice for "en-US"; may be none.
    [[nodiscard]] static std::optional<SystemVoice> defaultSystemVoice(const SystemVoicePlatform &platform);

    [[nodiscard]] static QHash<QString, SystemVoice> autoAssignAppleVoices(const CastProfiles &profiles,
                                                                           const QSet<QString> &speakingNames,
                                                                           const std::vector<SystemVoice> &voices,
                                                                           const QString &languageCode);
    [[nodiscard]] static QHash<QString, Voice> autoAssignKokoroVoices(
        const CastProfiles &profiles, const QSet<QString> &speakingNames,
        const std::vector<KokoroVoiceCatalog::Entry> &entries);

    /// Names in ascending order each take the first pool voice of their profile's gender (else
    /// the first pool voice); the pool refills with the whole list once it runs empty.
    [[nodiscard]] static QHash<QString, SystemVoice> distributeAppleVoices(const QSet<QString> &names,
                                                                           const CastProfiles &profiles,
                                                                           const std::vector<SystemVoice> &ranked);
    [[nodiscard]] static QHash<QString, Voice> distributeKokoroVoices(
        const QSet<QString> &names, const CastProfiles &profiles,
        const std::vector<KokoroVoiceCatalog::Entry> &entries);

    /// Text before the first "-", lower-cased.
    [[nodiscard]] static QString languagePrefix(const QString &languageCode);
};

} // namespace tolvex
