// Speech units: role and pause vocabularies, the per-kind accessors and equality across kinds.
#include "core/speech_unit.h"

#include "enum_round_trip.h"

#include <gtest/gtest.h>

using namespace tolvex;

// Checks the SpeechRole and PauseLength vocabularies, then the accessors and equality of
// SpeechUnit. The first test holds the raw strings, order and durations fixed. The second builds
// units with the speak, pause and rehearsalGap factories and looks at which accessors answer. The
// third compares pairs from a table. The tests share no state, so they can run in any order.
TEST(SpeechUnit, RolesAndPausesHaveExactRawValues)
{
    const std::vector<SpeechRole> roles = allSpeechRoles();
    // Stops the test here on a wrong count, because front() and back() on an empty vector would be
    // undefined. A new role has to change this number.
    ASSERT_EQ(roles.size(), 7u);
    EXPECT_EQ(roles.front(), SpeechRole::sceneHeading);
    EXPECT_EQ(roles.back(), SpeechRole::lyrics);
    testsupport::expectRawValuesRoundTrip(roles, [](const QString &raw) { return speechRoleFromRaw(raw); },
                                          {"CharacterCue"});
    // A round trip shows only that writing and parsing agree with each other, so this line ties
    // one role to its literal spelling. The case matters: only the first letter differs from
    // "CharacterCue".
    EXPECT_EQ(speechRoleFromRaw("characterCue"), SpeechRole::characterCue);

    const struct
    {
        PauseLength length;
        const char *raw;
        double seconds;
    } pauses[] = {
        {PauseLength::short_, "short", 0.3},
        {PauseLength::medium, "medium", 0.75},
        {PauseLength::long_, "long", 1.4},
        {PauseLength::sentence, "sentence", 1.0},
    };
    // The loop indexes both lists with one counter, so their lengths must match first. The order
    // is compared too: sentence comes last, although its 1.0 seconds lie between medium and long.
    ASSERT_EQ(allPauseLengths().size(), std::size(pauses));
    for (size_t i = 0; i < std::size(pauses); ++i) {
        EXPECT_EQ(allPauseLengths()[i], pauses[i].length);
        EXPECT_EQ(rawValue(pauses[i].length), QString::fromLatin1(pauses[i].raw));
        EXPECT_EQ(pauseLengthFromRaw(QString::fromLatin1(pauses[i].raw)), pauses[i].length);
        EXPECT_DOUBLE_EQ(seconds(pauses[i].length), pauses[i].seconds);
    }
    testsupport::expectRawValuesRoundTrip(allPauseLengths(), [](const QString &raw) { return pauseLengthFromRaw(raw); },
                                          {"Long"});
}

TEST(SpeechUnit, AccessorsAnswerOnlyForTheirKind)
{
    const SpeechUnit line = SpeechUnit::speak(QStringLiteral("Get down!"), SpeechRole::dialogue, QStringLiteral("AVA"));
    const SpeechUnit narration = SpeechUnit::speak(QStringLiteral("Rain."), SpeechRole::action);
    const SpeechUnit pause = SpeechUnit::pause(PauseLength::medium);
    const SpeechUnit gap = SpeechUnit::rehearsalGap(2.5);

    EXPECT_TRUE(line.isSpeech());
    EXPECT_EQ(line.text(), QStringLiteral("Get down!"));
    EXPECT_EQ(line.role(), SpeechRole::dialogue);
    EXPECT_EQ(line.character(), QStringLiteral("AVA"));
    EXPECT_FALSE(line.pauseLength());
    EXPECT_FALSE(line.rehearsalGapSeconds());

    EXPECT_TRUE(narration.isSpeech());
    EXPECT_FALSE(narration.character()) << "narration has no character, like a pause";

    // The braces make a list that holds copies of both units, which live until the loop ends.
    for (const SpeechUnit &silent : {pause, gap}) {
        EXPECT_FALSE(silent.isSpeech());
        EXPECT_FALSE(silent.text());
        EXPECT_FALSE(silent.role());
        EXPECT_FALSE(silent.character());
    }
    // Both units are silent, so a caller tells them apart by which of the two length accessors
    // answers.
    EXPECT_EQ(pause.pauseLength(), PauseLength::medium);
    EXPECT_FALSE(pause.rehearsalGapSeconds());
    EXPECT_EQ(gap.rehearsalGapSeconds(), 2.5);
    EXPECT_FALSE(gap.pauseLength());
}

TEST(SpeechUnit, EqualityComparesKindAndPayload)
{
    const SpeechUnit line = SpeechUnit::speak(QStringLiteral("Hi"), SpeechRole::dialogue, QStringLiteral("AVA"));
    const struct
    {
        const char *name;
        SpeechUnit a;
        SpeechUnit b;
        bool equal;
    } cases[] = {
        {"same gap", SpeechUnit::rehearsalGap(2.5), SpeechUnit::rehearsalGap(2.5), true},
        {"different gaps", SpeechUnit::rehearsalGap(2.5), SpeechUnit::rehearsalGap(2.0), false},
        {"gap against a pause of the same length", SpeechUnit::rehearsalGap(1.4), SpeechUnit::pause(PauseLength::long_),
         false},
        {"pauses by case", SpeechUnit::pause(PauseLength::short_), SpeechUnit::pause(PauseLength::short_), true},
        {"different pauses", SpeechUnit::pause(PauseLength::short_), SpeechUnit::pause(PauseLength::sentence), false},
        {"same line", line, SpeechUnit::speak(QStringLiteral("Hi"), SpeechRole::dialogue, QStringLiteral("AVA")), true},
        {"role differs", line, SpeechUnit::speak(QStringLiteral("Hi"), SpeechRole::action, QStringLiteral("AVA")), false},
        {"character absent", line, SpeechUnit::speak(QStringLiteral("Hi"), SpeechRole::dialogue), false},
        {"canonically equal text", SpeechUnit::speak(QStringLiteral("Caf\u00E9"), SpeechRole::action),
         SpeechUnit::speak(QStringLiteral("Cafe\u0301"), SpeechRole::action), true},
    };
    // The 1.4 second gap lasts exactly as long as a long pause, so comparing durations alone would
    // wrongly call them equal. The last pair differs in its code units, é being one unit against e
    // plus a combining accent, so text has to be compared canonically.
    for (const auto &c : cases)
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
}
