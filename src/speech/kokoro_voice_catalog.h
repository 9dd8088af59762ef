// The neural voices the application offers, which of them are installed, how the pickers group
// them, and the "provider|identifier" key under which a chosen voice is stored.
#pragma once

#include "core/cast_profile.h"

#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

struct KokoroAssetLocator;

namespace KokoroVoiceCatalog {

inline constexpr char16_t kokoroProvider[] = u"kokoro";

struct Entry
{
    Voice voice;           ///< provider "kokoro", identifier the voice id
    QString displayName;   ///< "Heart"
    QString gender;        ///< "Female" or "Male"
    QString locale;        ///< "American", "British" or "Brazilian Portuguese"
    int qualityRank = 0;   ///< 0 is the best

    friend bool operator==(const Entry &, const Entry &) = default;
};

[[nodiscard]] size_t qHash(const Entry &entry, size_t seed = 0);

struct Group
{
    QString title;   ///< "Tolvex · Female · American"
    std::vector<Entry> entries;

    friend bool operator==(const Group &, const Group &) = default;
};

/// The 31 voices in rank order.
[[nodiscard]] const std::vector<Entry> &entries();

/// Derives an entry from an id such as "af_heart": the first character gives the locale, the
/// second the gender, the third must be "_", and the rest (upper-cased first) is the display
/// name; characters are user-perceived ones. None for an id that does not fit.
[[nodiscard]] std::optional<Entry> entry(const QString &voiceID, int rank);

/// The entries whose voice pack is present, in rank order; none at all while the synthesizer
/// assets, the phonemizer environment or the voice folder are missing.
[[nodiscard]] std::vector<Entry> availableEntries(const KokoroAssetLocator &locator);

/// Installed entries by gender (Female, Male), then locale (American, British, Brazilian
/// Portuguese), each by rank; empty groups left out.
[[nodiscard]] std::vector<Group> groupedEntries(const KokoroAssetLocator &locator);
[[nodiscard]] std::vector<Group> groupedEntries(const std::vector<Entry> &installed);

/// espeak-ng's name for the language a voice speaks, which its phonemes must follow: "en-gb" for
/// the British voices ("bf_emma"), "pt-br" for the Brazilian Portuguese ones, "en-us" for the
/// American ones and for anything else.
[[nodiscard]] QString phonemeLanguage(const QString &voiceID);

/// "provider|identifier" split at the first "|"; none when either side is empty or there is no
/// "|". The identifier keeps any further "|".
[[nodiscard]] std::optional<Voice> parseVoiceKey(const QString &key);
[[nodiscard]] QString voiceKey(const Voice &voice);

} // namespace KokoroVoiceCatalog

} // namespace tolvex
