// Rehearsal filter: muted runs become gaps, cues and optionally action are dropped.
#include "speech/rehearsal_filter.h"

#include "speech_test_support.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::testing_speech;

namespace {

// Trimming removes the last separator, so words(3) is "w w w" and words(0) is empty.
QString words(int count) { return QString("w ").repeated(count).trimmed(); }

// Returns -1 for a unit that is not a gap, a value no expected length can equal.
double gapOf(const SpeechUnit &unit) { return unit.rehearsalGapSeconds().value_or(-1); }

TEST(RehearsalFilter, LineLengthIsSpeakingRateWithAFloor)
{
    // The rate is 140 words a minute, so 7 words take 7 * 60 / 140 = 3 s. One word would take 0.43
    // s and is raised to 0.6, as is empty text. Tabs, line breaks and double spaces separate words
    // without adding any, which leaves 4 in the last case.
    const std::pair<QString, double> cases[] = {
        {words(7), 3.0}, {words(1), 0.6}, {"", 0.6}, {words(14), 6.0}, {"a\tb\nc  d", 4 * 60.0 / 140}};
    for (const auto &[text, seconds] : cases)
        EXPECT_DOUBLE_EQ(RehearsalFilter::lineSeconds(text), seconds) << text.toStdString();
}

TEST(RehearsalFilter, ConsecutiveMutedLinesAndThePausesBetweenThemBecomeOneGap)
{
    const std::vector<SpeechUnit> units{dialogue("JOHN", words(14)), pause(PauseLength::short_),
                                        dialogue("JOHN", words(3)),  pause(PauseLength::medium),
                                        dialogue("MARY", "Hi."),     pause(PauseLength::medium),
                                        dialogue("JOHN", "Bye.")};
    // The name is matched without regard to case or surrounding spaces.
    const auto result = RehearsalFilter::apply(units, " john ", true);
    ASSERT_EQ(result.size(), 5u);
    // 14 words give 6 s, the short pause 0.3 s and 3 words about 1.29 s, so the gap is about 7.59
    // s. The medium pause after it stays a unit of its own because MARY speaks next.
    EXPECT_DOUBLE_EQ(gapOf(result[0]), 6.0 + 0.3 + 3 * 60.0 / 140);
    EXPECT_EQ(result[1], pause(PauseLength::medium));
    EXPECT_EQ(result[2], dialogue("MARY", "Hi."));
    EXPECT_EQ(result[3], pause(PauseLength::medium));
    EXPECT_DOUBLE_EQ(gapOf(result[4]), 0.6);
}

TEST(RehearsalFilter, RunsEndAtGapsCuesAndOtherSpeakers)
{
    // The cue belongs to the muted character, yet it is not one of his lines: it is dropped and
    // adds no time to a gap.
    const SpeechUnit johnCue = SpeechUnit::speak("John", SpeechRole::characterCue, QString("JOHN"));
    struct Case { const char *name; std::vector<SpeechUnit> input; std::vector<SpeechUnit> expected; };
    // A pause joins a gap only when another muted line follows directly. In the first case that
    // gives 0.6 + 0.75 + 3 = 4.35 s, the empty line counting as the 0.6 s floor. When a cue, a gap
    // or the end of the list comes next, held-back pauses must reappear unchanged and in order.
    const Case cases[] = {
        {"medium pause before a cue joins the run",
         {dialogue("JOHN", ""), pause(PauseLength::medium), dialogue("JOHN", words(7))},
         {SpeechUnit::rehearsalGap(0.6 + 0.75 + 3.0)}},
        {"spoken cue ends the run and is dropped",
         {dialogue("JOHN", words(7)), pause(PauseLength::medium), johnCue, dialogue("JOHN", words(7))},
         {SpeechUnit::rehearsalGap(3.0), pause(PauseLength::medium), SpeechUnit::rehearsalGap(3.0)}},
        {"gap in the input is copied and ends the run",
         {dialogue("JOHN", words(7)), SpeechUnit::rehearsalGap(1.5), dialogue("JOHN", words(7))},
         {SpeechUnit::rehearsalGap(3.0), SpeechUnit::rehearsalGap(1.5), SpeechUnit::rehearsalGap(3.0)}},
        {"trailing pauses stay",
         {dialogue("JOHN", words(7)), pause(PauseLength::short_), pause(PauseLength::medium)},
         {SpeechUnit::rehearsalGap(3.0), pause(PauseLength::short_), pause(PauseLength::medium)}},
        {"lyrics are muted too, action of the muted character is not",
         {SpeechUnit::speak(words(7), SpeechRole::lyrics, QString("John")), action("JOHN runs.")},
         {SpeechUnit::rehearsalGap(3.0), action("JOHN runs.")}},
        {"other speakers and narration are kept",
         {SpeechUnit::speak("Hi", SpeechRole::dialogue), dialogue("MARY", "Hey")},
         {SpeechUnit::speak("Hi", SpeechRole::dialogue), dialogue("MARY", "Hey")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RehearsalFilter::apply(c.input, "JOHN", true), c.expected) << c.name;
}

TEST(RehearsalFilter, ActionIsDroppedOnlyWhenNotKeptAndOnlyWithSomeoneMuted)
{
    const std::vector<SpeechUnit> units{action("A door opens."), dialogue("MARY", "Hi."),
                                        SpeechUnit::speak("Interior.", SpeechRole::sceneHeading)};
    const std::vector<SpeechUnit> withoutAction{dialogue("MARY", "Hi."),
                                                SpeechUnit::speak("Interior.", SpeechRole::sceneHeading)};
    // NOBODY has no lines here, but naming anyone turns filtering on, so action goes while the
    // scene heading stays.
    EXPECT_EQ(RehearsalFilter::apply(units, "NOBODY", false), withoutAction);
    EXPECT_EQ(RehearsalFilter::apply(units, "NOBODY", true), units);
    // With an empty or blank name nothing is filtered, and action survives even though the last
    // argument is false.
    EXPECT_EQ(RehearsalFilter::apply(units, "", false), units);
    EXPECT_EQ(RehearsalFilter::apply(units, " \t ", false), units);
}

} // namespace
