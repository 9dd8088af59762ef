/*
 * Resolves the voice for each speech unit in two stages: make() fills the tables once, and the
 * const lookups afterwards only read them. voice() tries castVoice(), then the automatic neural
 * table, then the automatic system table, then the default; systemVoice() follows a similar path
 * through system voices alone, and needsKokoro() mirrors voice() but keeps only the provider. Both
 * automatic tables are keyed by canonical name, so a name goes through aliasResolver before a
 * lookup there, while castVoice() and appleVoice() follow the profiles' aliasOf links themselves.
 */
#include "speech/tts_voice_router.h"

#include "speech/kokoro_asset_locator.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace tolvex {

namespace {

QString systemProviderText()
{
    return QString::fromUtf16(TTSVoiceRouter::systemProvider);
}

// Without a voice the result still carries the system provider, so a provider check never takes
// "no voice found" for a neural voice.
Voice systemVoiceChoice(const std::optional<SystemVoice> &voice)
{
    return Voice{systemProviderText(), voice ? voice->identifier : QString()};
}

// A strict ordering as std::stable_sort needs: a later criterion decides only when the earlier
// ones tie. For "en-GB", a higher-quality "en-US" voice therefore comes before an exact "en-GB"
// one.
template <typename T>
bool ranksBefore(const T &a, const T &b, const QString &languageCode)
{
    if (a.quality != b.quality)
        return a.quality > b.quality;
    // Exactness is case-sensitive although the prefix filter is not: for "en-GB", a voice tagged
    // "en-gb" is kept but earns no exact-match preference.
    const bool aExact = a.language == languageCode;
    const bool bExact = b.language == languageCode;
    if (aExact != bExact)
        return aExact;
    return a.name < b.name;
}

template <typename T>
std::vector<T> rankedForLanguage(const std::vector<T> &voices, const QString &languageCode)
{
    const QString prefix = TTSVoiceRouter::languagePrefix(languageCode);
    std::vector<T> kept;
    for (const T &voice : voices) {
        if (TTSVoiceRouter::languagePrefix(voice.language) == prefix)
            kept.push_back(voice);
    }
    // Stable, so voices that tie on quality, exactness and name keep the order they were given in.
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const T &a, const T &b) { return ranksBefore(a, b, languageCode); });
    return kept;
}

enum class WantedGender { none, female, male };

// A name without a profile, or with a gender other than female or male, expresses no wish and
// takes whatever voice is first in the pool.
WantedGender wantedGender(const CastProfiles &profiles, const QString &name)
{
    const auto found = profiles.constFind(name);
    if (found == profiles.constEnd())
        return WantedGender::none;
    switch (found->gender) {
    case GenderOption::female: return WantedGender::female;
    case GenderOption::male: return WantedGender::male;
    default: return WantedGender::none;
    }
}

// With voices [F1, M1] and the names Ann and Bea (female) and Cal (male), Ann takes F1, Bea finds
// no female voice left and takes M1, and Cal meets an empty pool, which is refilled, and takes M1.
// Gender is thus a preference that yields to using up the pool before a voice repeats. hasGender
// is called only with female or male, which the callbacks rely on.
template <typename V>
QHash<QString, V> distribute(const QSet<QString> &names, const CastProfiles &profiles, const std::vector<V> &voices,
                             const std::function<bool(const V &, WantedGender)> &hasGender)
{
    QHash<QString, V> assigned;
    if (voices.empty() || names.isEmpty())
        return assigned;
    // QSet iterates in an unspecified order; sorting gives the same cast the same voices on every
    // run.
    QStringList sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<V> pool = voices;
    for (const QString &name : sorted) {
        // Refilling before the pick guarantees that pool.begin() can be dereferenced, since voices
        // is known to be non-empty here.
        if (pool.empty())
            pool = voices;
        const WantedGender wanted = wantedGender(profiles, name);
        auto taken = pool.begin();
        if (wanted != WantedGender::none) {
            const auto ofGender =
                std::find_if(pool.begin(), pool.end(), [&](const V &voice) { return hasGender(voice, wanted); });
            if (ofGender != pool.end())
                taken = ofGender;
        }
        // The voice is copied out before the erase, which invalidates the iterator.
        assigned.insert(name, *taken);
        pool.erase(taken);
    }
    return assigned;
}

// Aliases collapse into their canonical name, so a character known under several names uses up one
// voice. Speaking names are added because a speaker need not have a profile.
QSet<QString> namesToServe(const CastProfiles &profiles, const QSet<QString> &speakingNames)
{
    const CastAliasResolver resolver(profiles);
    QSet<QString> names;
    for (auto it = profiles.constBegin(); it != profiles.constEnd(); ++it)
        names.insert(resolver.canonicalName(it.key()));
    for (const QString &name : speakingNames)
        names.insert(resolver.canonicalName(name));
    return names;
}

} // namespace

TTSVoiceRouter TTSVoiceRouter::make(const CastProfiles &profiles, const QSet<QString> &speakingNames,
                                    const SystemVoicePlatform &platform, const QString &narratorVoiceTag,
                                    const KokoroAssetLocator &locator)
{
    TTSVoiceRouter router;
    router.castProfiles = profiles;
    router.aliasResolver = CastAliasResolver(profiles);
    router.installedVoices = platform.installedVoices();
    router.autoAssignedVoices =
        autoAssignAppleVoices(profiles, speakingNames, router.installedVoices, platform.currentLanguageCode());

    // The fallback pack is looked for on disk only when the tag yields no voice; if neither gives
    // one, narratorDefault stays empty and narration uses the default system voice.
    router.narratorDefault = KokoroVoiceCatalog::parseVoiceKey(narratorVoiceTag);
    const QString fallbackNarrator = QStringLiteral("bm_george");
    if (!router.narratorDefault && QFileInfo::exists(locator.voicePackPath(fallbackNarrator)))
        router.narratorDefault = Voice{QString::fromUtf16(KokoroVoiceCatalog::kokoroProvider), fallbackNarrator};

    std::vector<KokoroVoiceCatalog::Entry> neural;
    for (const KokoroVoiceCatalog::Entry &entry : KokoroVoiceCatalog::availableEntries(locator)) {
        // The exclusion affects automatic assignment only; a profile's preferred voice is not
        // filtered by it.
        if (entry.locale != u"Brazilian Portuguese")
            neural.push_back(entry);
    }
    router.autoAssignedKokoro = autoAssignKokoroVoices(profiles, speakingNames, neural);
    router.defaultVoice = defaultSystemVoice(platform);
    return router;
}

// The character's own preference beats that of the name it is an alias of. The visited set ends a
// loop such as A to B to A, and a link to a name without a profile ends the search too.
std::optional<Voice> TTSVoiceRouter::castVoice(const QString &name) const
{
    QSet<QString> visited;
    QString current = name;
    while (!visited.contains(current)) {
        const auto found = castProfiles.constFind(current);
        if (found == castProfiles.constEnd())
            return std::nullopt;
        visited.insert(current);
        if (found->preferredVoice)
            return found->preferredVoice;
        if (found->aliasOf.isEmpty())
            return std::nullopt;
        current = found->aliasOf;
    }
    return std::nullopt;
}

std::optional<SystemVoice> TTSVoiceRouter::appleVoice(const QString &name) const
{
    QSet<QString> visited;
    QString current = name;
    while (!visited.contains(current)) {
        const auto found = castProfiles.constFind(current);
        if (found == castProfiles.constEnd())
            return std::nullopt;
        visited.insert(current);
        // A preferred system voice that is no longer installed does not end the walk; the search
        // moves on to the alias target.
        if (found->preferredVoice && found->preferredVoice->provider == systemProviderText()) {
            for (const SystemVoice &installed : installedVoices) {
                if (installed.identifier == found->preferredVoice->identifier)
                    return installed;
            }
        }
        if (found->aliasOf.isEmpty())
            return std::nullopt;
        current = found->aliasOf;
    }
    return std::nullopt;
}

Voice TTSVoiceRouter::voice(const SpeechUnit &unit) const
{
    const std::optional<QString> character = unit.character();
    if (!character)
        return narratorDefault ? *narratorDefault : systemVoiceChoice(defaultVoice);
    if (const auto own = castVoice(*character))
        return *own;
    const QString canonical = aliasResolver.canonicalName(*character);
    // In a router from make(), one available neural entry is enough to give every served name a
    // neural voice, because the pool refills. The automatic system voices below therefore matter
    // only when no neural entry was available.
    if (const auto neural = autoAssignedKokoro.constFind(canonical); neural != autoAssignedKokoro.constEnd())
        return *neural;
    if (const auto automatic = autoAssignedVoices.constFind(canonical); automatic != autoAssignedVoices.constEnd())
        return systemVoiceChoice(*automatic);
    return systemVoiceChoice(defaultVoice);
}

std::optional<SystemVoice> TTSVoiceRouter::systemVoice(const SpeechUnit &unit) const
{
    const std::optional<QString> character = unit.character();
    if (!character)
        return defaultVoice;
    if (const auto own = appleVoice(*character))
        return own;
    const auto automatic = autoAssignedVoices.constFind(aliasResolver.canonicalName(*character));
    if (automatic != autoAssignedVoices.constEnd())
        return *automatic;
    return defaultVoice;
}

// Must keep the same precedence as voice(), or the answer would disagree with the voices actually
// chosen.
bool TTSVoiceRouter::needsKokoro(const std::vector<SpeechUnit> &units) const
{
    const QString system = systemProviderText();
    for (const SpeechUnit &unit : units) {
        if (!unit.isSpeech())
            continue;
        // Starting from the system provider covers the automatic system voice and the default
        // voice, so neither needs a branch below.
        QString provider = system;
        if (const std::optional<QString> character = unit.character()) {
            const QString canonical = aliasResolver.canonicalName(*character);
            if (const auto own = castVoice(*character))
                provider = own->provider;
            else if (autoAssignedKokoro.contains(canonical))
                provider = autoAssignedKokoro.value(canonical).provider;
        } else if (narratorDefault) {
            provider = narratorDefault->provider;
        }
        if (provider != system)
            return true;
    }
    return false;
}

// Only "-" separates: "pt-BR" gives "pt", but "en_US" gives "en_us" and would not match "en-GB".
QString TTSVoiceRouter::languagePrefix(const QString &languageCode)
{
    const qsizetype dash = languageCode.indexOf(u'-');
    return (dash < 0 ? languageCode : languageCode.left(dash)).toLower();
}

std::vector<SystemVoice> TTSVoiceRouter::systemVoices(const std::vector<SystemVoice> &voices,
                                                      const QString &languageCode)
{
    return rankedForLanguage(voices, languageCode);
}

std::optional<VoiceCandidate> TTSVoiceRouter::bestCandidate(const QString &languageCode,
                                                            const std::vector<VoiceCandidate> &candidates)
{
    const auto ranked = rankedForLanguage(candidates, languageCode);
    if (ranked.empty())
        return std::nullopt;
    return ranked.front();
}

std::optional<SystemVoice> TTSVoiceRouter::defaultSystemVoice(const SystemVoicePlatform &platform)
{
    const QString language = platform.currentLanguageCode();
    std::vector<VoiceCandidate> candidates;
    // Candidates carry just the fields needed for ranking, so the winner is looked up again by
    // identifier; if that lookup fails, the language fallbacks below still apply.
    for (const SystemVoice &voice : platform.installedVoices())
        candidates.push_back({voice.identifier, voice.name, voice.language, voice.quality});
    if (const auto best = bestCandidate(language, candidates)) {
        if (auto voice = platform.voiceWithIdentifier(best->identifier))
            return voice;
    }
    if (auto voice = platform.voiceForLanguage(language))
        return voice;
    return platform.voiceForLanguage(QStringLiteral("en-US"));
}

// Ranking first means the earliest names get the best voices. If no voice matches the language the
// table is empty, and characters fall through to the default voice.
QHash<QString, SystemVoice> TTSVoiceRouter::autoAssignAppleVoices(const CastProfiles &profiles,
                                                                  const QSet<QString> &speakingNames,
                                                                  const std::vector<SystemVoice> &voices,
                                                                  const QString &languageCode)
{
    return distributeAppleVoices(namesToServe(profiles, speakingNames), profiles,
                                 systemVoices(voices, languageCode));
}

// Entries are used in the order given, with no ranking or language filter.
QHash<QString, Voice> TTSVoiceRouter::autoAssignKokoroVoices(const CastProfiles &profiles,
                                                             const QSet<QString> &speakingNames,
                                                             const std::vector<KokoroVoiceCatalog::Entry> &entries)
{
    return distributeKokoroVoices(namesToServe(profiles, speakingNames), profiles, entries);
}

QHash<QString, SystemVoice> TTSVoiceRouter::distributeAppleVoices(const QSet<QString> &names,
                                                                  const CastProfiles &profiles,
                                                                  const std::vector<SystemVoice> &ranked)
{
    // The voice type is spelled out because it cannot be deduced from a lambda passed as a
    // std::function.
    return distribute<SystemVoice>(names, profiles, ranked, [](const SystemVoice &voice, WantedGender wanted) {
        return wanted == WantedGender::female ? voice.gender == SystemVoice::female : voice.gender == SystemVoice::male;
    });
}

QHash<QString, Voice> TTSVoiceRouter::distributeKokoroVoices(const QSet<QString> &names, const CastProfiles &profiles,
                                                             const std::vector<KokoroVoiceCatalog::Entry> &entries)
{
    const auto byEntry = distribute<KokoroVoiceCatalog::Entry>(
        names, profiles, entries, [](const KokoroVoiceCatalog::Entry &entry, WantedGender wanted) {
            // Catalog genders are text and compared exactly, so an entry with any other spelling
            // is taken only as the first of the pool.
            return entry.gender == (wanted == WantedGender::female ? u"Female" : u"Male");
        });
    QHash<QString, Voice> assigned;
    for (auto it = byEntry.constBegin(); it != byEntry.constEnd(); ++it)
        assigned.insert(it.key(), it->voice);
    return assigned;
}

} // namespace tolvex
