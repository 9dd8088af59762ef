/*
 * Checks how a speech unit gets its voice. A character's name is followed through aliases to a
 * cast voice, then the automatic maps and the default voice are tried, while narration has a
 * default of its own. The router answers twice for a unit: voice() may name a neural voice,
 * systemVoice() gives an installed one or nothing. Further tests cover the static helpers that
 * rank voices and hand them out to the cast, and the last one builds a whole router from a fake
 * platform and a folder of voice files.
 */
#include "speech/tts_voice_router.h"

#include "speech/kokoro_asset_locator.h"

#include "kokoro_assets_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Its fields are public so that a test can change the platform between two calls.
class FakePlatform : public SystemVoicePlatform
{
public:
    std::vector<SystemVoice> voices;
    QString language = "en-US";
    QHash<QString, SystemVoice> perLanguage;

    std::vector<SystemVoice> installedVoices() const override { return voices; }
    QString currentLanguageCode() const override { return language; }
    std::optional<SystemVoice> voiceForLanguage(const QString &code) const override
    {
        // QHash::value() gives a default-built voice for an unknown key, which would pass for a
        // voice found, so the key is checked first.
        if (perLanguage.contains(code))
            return perLanguage.value(code);
        return std::nullopt;
    }
};

// The identifier doubles as the display name, so sorting by name in these tests is sorting by
// identifier.
SystemVoice sys(const QString &id, const QString &language = "en-US", int quality = 1,
                int gender = SystemVoice::unspecified)
{
    return {id, id, language, quality, gender};
}

CastProfile profile(const QString &aliasOf, std::optional<Voice> voice = {},
                    GenderOption gender = GenderOption::unspecified)
{
    CastProfile p;
    p.aliasOf = aliasOf;
    p.preferredVoice = std::move(voice);
    p.gender = gender;
    return p;
}

SpeechUnit line(const QString &character)
{
    return SpeechUnit::speak("Hello.", SpeechRole::dialogue, character);
}

// Has no character, so neither the cast profiles nor the automatic maps apply to it.
SpeechUnit narration()
{
    return SpeechUnit::speak("A room.", SpeechRole::action);
}

const Voice heart{"kokoro", "af_heart"};
const Voice george{"kokoro", "bm_george"};

TTSVoiceRouter routerWith(CastProfiles profiles)
{
    TTSVoiceRouter router;
    // Built before the profiles are moved into the router; after the move there would be nothing
    // dependable left to read.
    router.aliasResolver = CastAliasResolver(profiles);
    router.castProfiles = std::move(profiles);
    router.installedVoices = {sys("alex"), sys("samantha")};
    router.defaultVoice = sys("default");
    return router;
}

} // namespace

TEST(TTSVoiceRouterTest, CastVoiceFollowsAliasesAndStopsOnCycles)
{
    // BOB reaches the voice through ROBERT. A and B point at each other, so the search has to end
    // without a voice instead of running on.
    auto router = routerWith({{"BOB", profile("ROBERT")},
                              {"ROBERT", profile("", heart)},
                              {"A", profile("B")},
                              {"B", profile("A")},
                              {"LONE", profile("")}});
    EXPECT_EQ(router.castVoice("BOB"), heart);
    EXPECT_EQ(router.castVoice("ROBERT"), heart);
    EXPECT_EQ(router.castVoice("A"), std::nullopt);
    EXPECT_EQ(router.castVoice("LONE"), std::nullopt);
    EXPECT_EQ(router.castVoice("NOBODY"), std::nullopt);
    EXPECT_EQ(router.castVoice("bob"), std::nullopt);   // exact names only

    // The cycle falls through to the automatic maps.
    router.autoAssignedVoices.insert(router.aliasResolver.canonicalName("A"), sys("alex"));
    // A system voice is reported as provider "apple" with the platform's identifier.
    EXPECT_EQ(router.voice(line("A")), (Voice{"apple", "alex"}));
}

TEST(TTSVoiceRouterTest, NeuralAndSystemPathsResolveEachUnitDifferently)
{
    auto router = routerWith({{"KAY", profile("", heart)},
                              {"SAM", profile("", Voice{"apple", "samantha"})},
                              {"ALIAS", profile("SAM")},
                              {"CAPS", profile("", Voice{"Apple", "samantha"})},
                              {"GONE", profile("", Voice{"apple", "uninstalled"})}});
    // KAY and CAPS have a cast voice as well as an automatic system voice, so the cases show which
    // of the two each path takes.
    router.autoAssignedVoices = {{"KAY", sys("alex")}, {"CAPS", sys("alex")}};
    router.autoAssignedKokoro = {{"NEW", george}};
    router.narratorDefault = Voice{"apple", "samantha"};

    struct Case
    {
        const char *name;
        SpeechUnit unit;
        Voice routed;
        std::optional<QString> system;
    };
    // voice() takes the cast voice as it stands, so GONE keeps "uninstalled". systemVoice() wants
    // an installed one: it passes over the neural voice of KAY for the automatic "alex", and GONE,
    // which has no automatic entry, ends at the default. The provider is compared exactly, so
    // "Apple" counts as neural. Narration uses narratorDefault on the first path and defaultVoice
    // on the second, even though samantha is installed.
    const Case cases[] = {
        {"own neural voice", line("KAY"), heart, "alex"},
        {"own system voice", line("SAM"), Voice{"apple", "samantha"}, "samantha"},
        {"alias of a system voice", line("ALIAS"), Voice{"apple", "samantha"}, "samantha"},
        {"capitalised provider is neural", line("CAPS"), Voice{"Apple", "samantha"}, "alex"},
        {"uninstalled system voice", line("GONE"), Voice{"apple", "uninstalled"}, "default"},
        {"automatic neural voice", line("NEW"), george, "default"},
        {"no voice at all", line("EXTRA"), Voice{"apple", "default"}, "default"},
        {"narration", narration(), Voice{"apple", "samantha"}, "default"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(router.voice(c.unit), c.routed) << c.name;
        const auto system = router.systemVoice(c.unit);
        // Compares identifiers and keeps "no voice" apart from a voice, so an absent result cannot
        // match by accident.
        EXPECT_EQ(system ? std::optional(system->identifier) : std::nullopt, c.system) << c.name;
    }
}

TEST(TTSVoiceRouterTest, WithoutAnySystemVoiceCharactersGetAnEmptyAppleVoice)
{
    auto router = routerWith({});
    router.defaultVoice.reset();
    router.narratorDefault = george;
    // voice() has no way to say "none", so it returns the provider with an empty identifier, while
    // systemVoice() returns nullopt.
    EXPECT_EQ(router.voice(line("ANY")), (Voice{"apple", ""}));
    EXPECT_EQ(router.systemVoice(line("ANY")), std::nullopt);
    EXPECT_EQ(router.voice(narration()), george);

    FakePlatform platform;
    platform.language = "xx-YY";
    platform.voices = {sys("fr", "fr-FR")};
    // The installed French voice is no match for "xx-YY" and is not used as a last resort. Each
    // step below adds a source that outranks the one before: the platform's en-US voice, its voice
    // for the current language, and then an installed voice of the same language family, even with
    // another region.
    EXPECT_EQ(TTSVoiceRouter::defaultSystemVoice(platform), std::nullopt);
    platform.perLanguage.insert("en-US", sys("us"));
    EXPECT_EQ(TTSVoiceRouter::defaultSystemVoice(platform), sys("us"));
    platform.perLanguage.insert("xx-YY", sys("xx"));
    EXPECT_EQ(TTSVoiceRouter::defaultSystemVoice(platform), sys("xx"));
    platform.voices.push_back(sys("best", "xx-ZZ"));
    EXPECT_EQ(TTSVoiceRouter::defaultSystemVoice(platform), sys("best", "xx-ZZ"));
}

TEST(TTSVoiceRouterTest, NeedsKokoroOnlyForASpokenUnitRoutedAwayFromApple)
{
    auto router = routerWith({{"KAY", profile("", heart)}, {"CAPS", profile("", Voice{"Apple", "x"})}});
    router.autoAssignedKokoro = {{"NEW", george}};
    struct Case
    {
        const char *name;
        std::vector<SpeechUnit> units;
        std::optional<Voice> narrator;
        bool needs;
    };
    // The first two cases have a neural narrator but no narration, so the narrator's voice must
    // not count. One neural unit is enough: EXTRA stays with the system, yet KAY beside it makes
    // the answer true.
    const Case cases[] = {
        {"empty", {}, george, false},
        {"pauses and gaps only", {SpeechUnit::pause(PauseLength::long_), SpeechUnit::rehearsalGap(2)}, george, false},
        {"plain character", {line("EXTRA")}, std::nullopt, false},
        {"own neural voice", {line("EXTRA"), line("KAY")}, std::nullopt, true},
        {"automatic neural voice", {line("NEW")}, std::nullopt, true},
        {"capitalised Apple", {line("CAPS")}, std::nullopt, true},
        {"neural narrator", {narration()}, george, true},
        {"system narrator", {narration()}, Voice{"apple", "x"}, false},
    };
    for (const Case &c : cases) {
        // The router is shared by all cases, so the narrator is set anew each time, null included.
        router.narratorDefault = c.narrator;
        EXPECT_EQ(router.needsKokoro(c.units), c.needs) << c.name;
    }
}

TEST(TTSVoiceRouterTest, SystemVoicesKeepTheLanguageFamilyAndRankIt)
{
    // The English voice is dropped in spite of its quality of 3. "PT-br" stays, as the language
    // part is compared without regard to case. At quality 2 "br-b" leads with the exact code,
    // while "br-z" has the exact code too but comes last with quality 1.
    const std::vector<SystemVoice> voices{sys("pt-a", "pt-PT", 2), sys("br-b", "pt-BR", 2), sys("br-z", "pt-BR", 1),
                                          sys("en", "en-US", 3),   sys("br-a", "PT-br", 2), sys("pt-hi", "pt-PT", 3)};
    QStringList ids;
    for (const SystemVoice &voice : TTSVoiceRouter::systemVoices(voices, "pt-BR"))
        ids.append(voice.identifier);
    // Quality first; at equal quality the exact code ("PT-br" is not exact), then the name.
    EXPECT_EQ(ids, QStringList({"pt-hi", "br-b", "br-a", "pt-a", "br-z"}));

    EXPECT_EQ(TTSVoiceRouter::languagePrefix("EN-gb"), "en");
    EXPECT_EQ(TTSVoiceRouter::languagePrefix("de"), "de");
    // A voice of another language is no candidate, however high its quality.
    EXPECT_EQ(TTSVoiceRouter::bestCandidate("fr-FR", {{"a", "a", "en-US", 3}}), std::nullopt);
    EXPECT_EQ(TTSVoiceRouter::bestCandidate("en-GB", {{"us", "Zoe", "en-US", 2}, {"gb", "Amy", "en-GB", 2}})->identifier,
              "gb");
}

TEST(TTSVoiceRouterTest, DistributionServesEachGenderInRankOrderAndRefillsThePool)
{
    const std::vector<SystemVoice> ranked{sys("F1", "en-US", 1, SystemVoice::female),
                                          sys("M1", "en-US", 1, SystemVoice::male),
                                          sys("F2", "en-US", 1, SystemVoice::female)};
    const CastProfiles profiles{{"A", profile("", {}, GenderOption::female)},
                                {"B", profile("", {}, GenderOption::female)},
                                {"C", profile("", {}, GenderOption::female)},
                                {"D", profile("", {}, GenderOption::male)}};
    // C is listed first but served after A and B, which take F1 and F2. No female voice is left
    // for C, so it gets M1, the last in the pool. The pool is then refilled, and D gets M1 again.
    const auto assigned = TTSVoiceRouter::distributeAppleVoices({"C", "A", "B", "D"}, profiles, ranked);
    EXPECT_EQ(assigned.value("A").identifier, "F1");
    EXPECT_EQ(assigned.value("B").identifier, "F2");
    EXPECT_EQ(assigned.value("C").identifier, "M1");
    EXPECT_EQ(assigned.value("D").identifier, "M1");

    // Without voices there are no entries at all, so a lookup can go on to the default voice.
    EXPECT_TRUE(TTSVoiceRouter::distributeAppleVoices({"A"}, profiles, {}).isEmpty());
    EXPECT_TRUE(TTSVoiceRouter::distributeAppleVoices({}, profiles, ranked).isEmpty());

    // Neutral and unprofiled names take the pool's first voice.
    const auto neutral = TTSVoiceRouter::distributeAppleVoices(
        {"X", "Y"}, {{"X", profile("", {}, GenderOption::nonBinary)}}, ranked);
    EXPECT_EQ(neutral.value("X").identifier, "F1");
    // F1 went to X, which leaves M1 at the head of the pool.
    EXPECT_EQ(neutral.value("Y").identifier, "M1");
}

TEST(TTSVoiceRouterTest, AutomaticAssignmentServesCanonicalNamesOfProfilesAndSpeakers)
{
    const CastProfiles profiles{{"BOBBY", profile("ROBERT")},
                                {"ROBERT", profile("", {}, GenderOption::male)},
                                {"SILENT", profile("", {}, GenderOption::female)}};
    const auto &catalog = KokoroVoiceCatalog::entries();
    const auto kokoro = TTSVoiceRouter::autoAssignKokoroVoices(profiles, {"BOBBY", "ZED"}, catalog);
    // BOBBY is stored as ROBERT, so a lookup must use the canonical name. SILENT has a profile but
    // no lines, ZED has lines but no profile, and both are served.
    EXPECT_EQ(QSet<QString>(kokoro.keyBegin(), kokoro.keyEnd()), (QSet<QString>{"ROBERT", "SILENT", "ZED"}));
    EXPECT_EQ(kokoro.value("ROBERT"), (Voice{"kokoro", "am_fenrir"}));
    EXPECT_EQ(kokoro.value("SILENT"), heart);
    EXPECT_EQ(kokoro.value("ZED"), (Voice{"kokoro", "af_bella"}));

    const auto system = TTSVoiceRouter::autoAssignAppleVoices(
        profiles, {"BOBBY"}, {sys("fr", "fr-FR", 3), sys("us", "en-US", 1, SystemVoice::male)}, "en-GB");
    // The French voice is out for "en-GB", so one voice has to serve both names, whatever their
    // gender.
    EXPECT_EQ(system.value("ROBERT").identifier, "us");
    EXPECT_EQ(system.value("SILENT").identifier, "us");   // refilled pool

    EXPECT_TRUE(TTSVoiceRouter::autoAssignKokoroVoices({}, {}, catalog).isEmpty());
}

TEST(TTSVoiceRouterTest, WindowRouterTakesTheNarratorTagOrFallsBackToGeorge)
{
    tolvex::testing::AssetTree tree;
    tree.makeCompleteSet("set");
    const auto locator =
        KokoroAssetLocator::resolve({QProcessEnvironment(), tree.path("set"), std::nullopt, tree.path("home")});
    FakePlatform platform;
    platform.voices = {sys("us", "en-US", 1, SystemVoice::male)};

    auto router = TTSVoiceRouter::make({}, {"ANN"}, platform, "", locator);
    // The voice file for george is not there yet, so there is neither a narrator to fall back on
    // nor a neural voice for ANN.
    EXPECT_EQ(router.narratorDefault, std::nullopt);
    EXPECT_TRUE(router.autoAssignedKokoro.isEmpty());
    EXPECT_EQ(router.autoAssignedVoices.value("ANN").identifier, "us");
    EXPECT_EQ(router.defaultVoice, sys("us", "en-US", 1, SystemVoice::male));

    // Added after the locator was resolved: the same locator gives a different router below, so
    // make() looks at the voice files anew.
    tree.makeFile("set/voices/bm_george.bin");
    tree.makeFile("set/voices/pf_dora.bin");
    router = TTSVoiceRouter::make({}, {"ANN"}, platform, "not a key", locator);
    // A tag that cannot be read as a voice counts as no choice, and george steps in.
    EXPECT_EQ(router.narratorDefault, george);
    EXPECT_EQ(router.autoAssignedKokoro.value("ANN"), george);   // Brazilian Portuguese is left out

    router = TTSVoiceRouter::make({}, {}, platform, "apple|us", locator);
    // The tag is split at the bar into provider and identifier, and a valid one wins over george,
    // whose file is still there.
    EXPECT_EQ(router.narratorDefault, (Voice{"apple", "us"}));
}
