// Live chunking: sentence ends, sentence groups, word-limit splits and voice chunks.
#include "speech/live_chunker.h"

#include "speech_test_support.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::testing_speech;

namespace {

// Builds numbered words without a sentence end: words(3, "a") gives "a0 a1 a2". Callers add the
// full stop where they need one.
QString words(int count, const QString &word = "word")
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(word + QString::number(i));
    return list.join(u' ');
}

const Voice narrator{"kokoro", "narrator"};

// Uses the character's name as the voice id, so a chunk's voice tells who speaks it.
Voice voiceByCharacter(const SpeechUnit::SpokenText &spoken)
{
    return spoken.character ? Voice{"kokoro", *spoken.character} : narrator;
}

TEST(LiveChunker, SentencesEndAtTerminalsButNotAtAbbreviationsInitialsOrDecimals)
{
    // A space between sentences is dropped, but a newline stays with the next sentence, and each
    // dot of an ellipsis ends a sentence. Blank or empty text comes back as a single item, not as
    // an empty list.
    const std::pair<const char *, QStringList> cases[] = {
        {"Dr. Smith arrived. He sat.", {"Dr. Smith arrived.", "He sat."}},
        {"J. R. Smith left.", {"J. R. Smith left."}},
        {"It costs 3.50 now. Pay.", {"It costs 3.50 now.", "Pay."}},
        {"The year was 2024.", {"The year was 2024."}},
        {"Wait! Really? Yes.", {"Wait!", "Really?", "Yes."}},
        {"no punctuation at all", {"no punctuation at all"}},
        {"Wait... what", {"Wait.", ".", ".", "what"}},
        {"He met (Mr.) Brown. Then (\"Sgt.\") left.", {"He met (Mr.) Brown.", "Then (\"Sgt.\") left."}},
        {"Line one.\nLine two.", {"Line one.", "\nLine two."}},
        {"   ", {"   "}},
        {"", {""}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(LiveChunker::sentences(text), expected) << text;
}

TEST(LiveChunker, SentenceGroupsCloseOnlyBetweenTwoLongSentences)
{
    // Exactly as many words as the limit of 7 passed below, which already counts as long.
    const QString longA = words(7, "a") + ".";
    const QString longB = words(7, "b") + ".";
    struct Case { QString text; std::vector<SpeechUnit> expected; };
    // The next sentence is weighed against the group so far, not against the group's last
    // sentence: in the third case "Short one." has two words, yet the cut follows it because longA
    // is already in the group. Sentences are rejoined with one space, which turns "Wait..." into
    // "Wait. . .".
    const Case cases[] = {
        {"Go now. Stay here.", {dialogue("JOHN", "Go now. Stay here.")}},
        {longA + " " + longB,
         {dialogue("JOHN", longA), pause(PauseLength::sentence), dialogue("JOHN", longB)}},
        {longA + " Short one. " + longB,
         {dialogue("JOHN", longA + " Short one."), pause(PauseLength::sentence), dialogue("JOHN", longB)}},
        {"Short. " + longA + " " + longB,
         {dialogue("JOHN", "Short. " + longA), pause(PauseLength::sentence), dialogue("JOHN", longB)}},
        {"Wait... what", {dialogue("JOHN", "Wait. . . what")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LiveChunker::mergeShortUtterances({dialogue("JOHN", c.text)}, 7), c.expected)
            << c.text.toStdString();

    // Units without speech pass through unchanged and gain no sentence pauses.
    const std::vector<SpeechUnit> silent{pause(PauseLength::long_), SpeechUnit::rehearsalGap(2)};
    EXPECT_EQ(LiveChunker::mergeShortUtterances(silent, 7), silent);
}

TEST(LiveChunker, SplittingKeepsSentencesTogetherUpToTheWordLimit)
{
    // With no sentence end this is one sentence over the limit, so it is cut by words: 40 = 16 +
    // 16 + 8.
    const QString forty = words(40);
    const QStringList pieces = LiveChunker::splitText(forty, 16);
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(LiveChunker::wordCount(pieces[0]), 16);
    EXPECT_EQ(LiveChunker::wordCount(pieces[1]), 16);
    EXPECT_EQ(LiveChunker::wordCount(pieces[2]), 8);

    // 10 + 5 = 15 words fit in 16; four more would make 19, so the third sentence starts a new
    // piece.
    const QString first = words(10, "a") + ".";
    const QString second = words(5, "b") + ".";
    const QString third = words(4, "c") + ".";
    EXPECT_EQ(LiveChunker::splitText(first + " " + second + " " + third, 16),
              (QStringList{first + " " + second, third}));
    EXPECT_EQ(LiveChunker::splitText("Short text.", 16), QStringList{"Short text."});
}

TEST(LiveChunker, SplittingByWordsNeedsAPositiveLimitBelowTheCount)
{
    EXPECT_EQ(LiveChunker::splitByWords("a b  c d e", 2), (QStringList{"a b", "c d", "e"}));
    EXPECT_EQ(LiveChunker::splitByWords("a b c", 3), QStringList{"a b c"});
    // A limit of zero or below could never use up the words, so the text comes back whole.
    EXPECT_EQ(LiveChunker::splitByWords("a b c", 0), QStringList{"a b c"});
    EXPECT_EQ(LiveChunker::splitByWords("a b c", -4), QStringList{"a b c"});
}

TEST(LiveChunker, ChunksOfTheKitchenScene)
{
    const std::vector<SpeechUnit> units{
        SpeechUnit::speak("Interior. Kitchen, Night.", SpeechRole::sceneHeading),
        pause(PauseLength::medium),
        action("John enters. Mary waits."),
        pause(PauseLength::medium),
        dialogue("JOHN", "Hello."),
        pause(PauseLength::medium),
        dialogue("MARY", "Hi."),
        pause(PauseLength::medium),
        SpeechUnit::speak("CUT TO:", SpeechRole::transition),
    };
    // A pause makes no chunk of its own: it becomes the leading silence of the next one, 0.75 for
    // a medium pause.
    const std::vector<LiveChunker::Chunk> expected{
        {"Interior. Kitchen, Night.", narrator, 0},
        {"John enters. Mary waits.", narrator, 0.75},
        {"Hello.", {"kokoro", "JOHN"}, 0.75},
        {"Hi.", {"kokoro", "MARY"}, 0.75},
        {"CUT TO:", narrator, 0.75},
    };
    EXPECT_EQ(LiveChunker::chunks(LiveChunker::mergeShortUtterances(units, 7), voiceByCharacter, 12, 16), expected);
}

TEST(LiveChunker, ChunksCloseAtPausesVoiceChangesAndTheWordTarget)
{
    int calls = 0;
    const auto counting = [&](const SpeechUnit::SpokenText &spoken) {
        ++calls;
        return voiceByCharacter(spoken);
    };
    // The blank action neither speaks nor separates, so both paragraphs share a chunk of 4 words,
    // below the target of 12. John's 40 words start a new chunk through the voice change and split
    // into 16, 16 and 8. The last pause has no chunk after it and disappears.
    const std::vector<SpeechUnit> units{
        pause(PauseLength::long_), action("First paragraph."), action("  \n "), action("Second paragraph."),
        dialogue("JOHN", words(40)), SpeechUnit::rehearsalGap(4.2), pause(PauseLength::medium),
        action("Third."), pause(PauseLength::short_)};
    const auto result = LiveChunker::chunks(units, counting, 12, 16);
    ASSERT_EQ(result.size(), 5u);
    EXPECT_EQ(result[0], (LiveChunker::Chunk{"First paragraph. Second paragraph.", narrator, 1.4}));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(result[i].voice, (Voice{"kokoro", "JOHN"}));
        EXPECT_EQ(result[i].leadingSilence, 0);
    }
    EXPECT_EQ(LiveChunker::wordCount(result[1].text), 16);
    EXPECT_EQ(LiveChunker::wordCount(result[3].text), 8);
    EXPECT_EQ(result[4].text, "Third.");
    // Neighbouring pauses add up: 4.2 + 0.75.
    EXPECT_DOUBLE_EQ(result[4].leadingSilence, 4.95);
    // First, blank, Second, three pieces of John and Third make 7.
    EXPECT_EQ(calls, 7);   // every speak unit after splitting, the blank one included

    EXPECT_TRUE(LiveChunker::chunks({pause(PauseLength::long_), action(" ")}, voiceByCharacter, 12, 16).empty());
}

TEST(LiveChunker, AChunkTakesMoreOnlyWhileBelowTheWordTarget)
{
    // 11 words are below 12, so the chunk takes the next 16 and reaches 27: the target decides
    // when to stop taking and is no upper bound. The tail then starts a new chunk.
    const auto result = LiveChunker::chunks({action(words(11)), action(words(16, "b")), action("tail")},
                                            voiceByCharacter, 12, 16);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(LiveChunker::wordCount(result[0].text), 27);
    EXPECT_EQ(result[1].text, "tail");
}

} // namespace
