// The espeak-ng voices as the platform's voices: every language voice speaks with the library's
// male default, so the female variants it ships must be offered for routing by gender to work.

#include "speech/system_speech_synthesizer.h"
#include "speech/tts_voice_router.h"

#include <QSet>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Feeds hand-written voice lists to withGenderedVariants, so no installed library is needed. Each
// language voice comes out as male, followed by its own female variants.
TEST(EspeakVoiceGenderTest, LanguageVoicesAreMaleAndEachGetsThePlainFemaleVariants)
{
    // The first voice has no stated gender and the second is already male; the expected list has
    // both as male.
    const std::vector<SystemVoice> languages{{"gmw/en-US", "English (America)", "en-US", 1, SystemVoice::unspecified},
                                             {"roa/fr", "French", "fr-FR", 1, SystemVoice::male}};
    // Just the two plainly numbered female variants survive: m3 is dropped for its gender, and
    // Annie although she is female. The input has f2 before f1 while the expected output has f1
    // first, so input order is not carried over.
    const std::vector<SystemVoice> variants{{"m3", "male3", "", 1, SystemVoice::male},
                                            {"f2", "female2", "", 1, SystemVoice::female},
                                            {"Annie", "Annie", "", 1, SystemVoice::female},
                                            {"f1", "female1", "", 1, SystemVoice::female}};
    const std::vector<SystemVoice> voices = EspeakVoicePlatform::withGenderedVariants(languages, variants);
    std::vector<std::pair<QString, int>> seen;
    for (const SystemVoice &voice : voices)
        seen.emplace_back(voice.identifier, voice.gender);
    const std::vector<std::pair<QString, int>> expected{
        {"gmw/en-US", SystemVoice::male}, {"gmw/en-US+f1", SystemVoice::female}, {"gmw/en-US+f2", SystemVoice::female},
        {"roa/fr", SystemVoice::male},    {"roa/fr+f1", SystemVoice::female},    {"roa/fr+f2", SystemVoice::female}};
    EXPECT_EQ(seen, expected);
    // A variant keeps the language of its base voice and adds its own name in brackets, because
    // the variant entries have an empty language that routing by locale could not match.
    EXPECT_EQ(voices[1].name, QStringLiteral("English (America) (female1)"));
    EXPECT_EQ(voices[1].language, QStringLiteral("en-US"));
}

TEST(EspeakVoiceGenderTest, FemaleCharactersAreRoutedToFemaleVoicesThatReallySoundDifferent)
{
    if (!EspeakSpeechSynthesizer::isAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    EspeakVoicePlatform platform;
    const std::vector<SystemVoice> installed = platform.installedVoices();
    CastProfiles profiles;
    // Two female characters and one male make the router find two different female voices, not
    // just one.
    profiles[QStringLiteral("ANNA")].gender = GenderOption::female;
    profiles[QStringLiteral("BEA")].gender = GenderOption::female;
    profiles[QStringLiteral("CARL")].gender = GenderOption::male;
    const auto assigned = TTSVoiceRouter::autoAssignAppleVoices(
        profiles, {QStringLiteral("ANNA"), QStringLiteral("BEA"), QStringLiteral("CARL")}, installed,
        QStringLiteral("en-US"));
    ASSERT_TRUE(assigned.contains(QStringLiteral("ANNA")));
    EXPECT_EQ(assigned[QStringLiteral("ANNA")].gender, SystemVoice::female);
    EXPECT_EQ(assigned[QStringLiteral("BEA")].gender, SystemVoice::female);
    EXPECT_NE(assigned[QStringLiteral("ANNA")].identifier, assigned[QStringLiteral("BEA")].identifier);
    EXPECT_EQ(assigned[QStringLiteral("CARL")].gender, SystemVoice::male);

    // The variant is really used: the same words come out differently.
    EspeakSpeechSynthesizer synthesizer;
    const auto render = [&](const SystemVoice &voice) {
        std::vector<float> samples;
        synthesizer.render(QStringLiteral("Good morning."), voice, 1.0, [&](const SpeechBuffer &buffer) {
            samples.insert(samples.end(), buffer.samples.begin(), buffer.samples.end());
            return true;
        });
        return samples;
    };
    const SystemVoice female = assigned[QStringLiteral("ANNA")];
    // Cuts "gmw/en-US+f1" back to "gmw/en-US". Without a plus sign indexOf gives -1 and left
    // returns the whole identifier, so the voice would be compared with itself and the final
    // inequality could not show a difference.
    const QString base = female.identifier.left(female.identifier.indexOf(u'+'));
    const auto plain = std::find_if(installed.begin(), installed.end(), [&](const SystemVoice &v) { return v.identifier == base; });
    ASSERT_NE(plain, installed.end());
    const auto femaleSamples = render(female);
    // Checked first, since an empty result would also differ from the plain voice's samples and
    // let the last check pass for nothing.
    ASSERT_FALSE(femaleSamples.empty());
    EXPECT_NE(femaleSamples, render(*plain));
}

} // namespace
} // namespace tolvex
