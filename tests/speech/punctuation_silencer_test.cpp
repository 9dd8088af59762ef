// Punctuation silencing: which tokens fall silent and how the fades around them look.
#include "speech/punctuation_silencer.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

constexpr std::int32_t word = 50;
constexpr std::int32_t space = 16;
constexpr std::int32_t comma = 3;

std::vector<float> ones(size_t count) { return std::vector<float>(count, 1.0f); }

/// Checks that `samples` are 1 outside [fadeOutStart, fadeInEnd), 0 in [silentStart, silentEnd),
/// and ramp linearly in between.
void expectSilencedStretch(const std::vector<float> &samples, size_t silentStart, size_t silentEnd, size_t ramp)
{
    for (size_t i = 0; i < samples.size(); ++i) {
        float expected = 1.0f;
        if (i >= silentStart && i < silentEnd)
            expected = 0.0f;
        else if (i < silentStart && i + ramp >= silentStart)
            expected = 1.0f - float(i - (silentStart - ramp)) / float(ramp);
        else if (i >= silentEnd && i < silentEnd + ramp)
            expected = float(i - silentEnd + 1) / float(ramp);
        ASSERT_FLOAT_EQ(samples[i], expected) << "sample " << i;
    }
}

TEST(PunctuationSilencer, CommaWithItsSpacesBecomesOneStretchWithOuterFades)
{
    const auto result = silencePunctuationSpans(ones(6000), {word, space, comma, space, word}, {2, 2, 2, 2, 2}, 600,
                                                120);
    ASSERT_EQ(result.size(), 6000u);
    expectSilencedStretch(result, 1200, 4800, 120);
}

TEST(PunctuationSilencer, SpacesAreSilencedOnlyBesidePunctuation)
{
    const auto untouched = silencePunctuationSpans(ones(1800), {word, space, word}, {1, 1, 1}, 600, 120);
    EXPECT_EQ(untouched, ones(1800));

    const auto leading = silencePunctuationSpans(ones(1200), {comma, word}, {1, 1}, 600, 120);
    expectSilencedStretch(leading, 0, 600, 120);
}

TEST(PunctuationSilencer, StretchesAreClampedToTheSamples)
{
    // The comma's frames reach past the end: silence stops there and nothing is added.
    const auto pastEnd = silencePunctuationSpans(ones(900), {word, comma}, {1, 2}, 600, 120);
    ASSERT_EQ(pastEnd.size(), 900u);
    expectSilencedStretch(pastEnd, 600, 900, 120);

    // A stretch close to the start fades out over the few samples before it.
    std::vector<float> nearStart = ones(400);
    silenceSampleSpan(nearStart, 50, 100, 120);
    for (size_t i = 0; i < 50; ++i)
        ASSERT_FLOAT_EQ(nearStart[i], 1.0f - float(i) / 50.0f) << i;
    EXPECT_EQ(nearStart[100], 1.0f / 120.0f);

    std::vector<float> negative = ones(10);
    silenceSampleSpan(negative, -5, 3, 0);
    EXPECT_EQ(negative, (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1}));

    std::vector<float> emptyStretch = ones(10);
    silenceSampleSpan(emptyStretch, 6, 6, 3);
    silenceSampleSpan(emptyStretch, 20, 30, 3);
    EXPECT_EQ(emptyStretch, ones(10));

    std::vector<float> oneAfter = ones(5);
    silenceSampleSpan(oneAfter, 2, 4, 3);
    EXPECT_EQ(oneAfter, (std::vector<float>{1.0f, 0.5f, 0, 0, 1.0f}));
}

TEST(PunctuationSilencer, TokensAreWalkedUpToTheShorterListAndZeroDurationsTakeNoFrames)
{
    // The comma has no duration, so the following word starts at frame 1 and stays audible.
    EXPECT_EQ(silencePunctuationSpans(ones(1200), {word, comma, word}, {1, 0, 1}, 600, 120), ones(1200));
    // The second id has no duration, so only the first token is walked.
    EXPECT_EQ(silencePunctuationSpans(ones(1200), {word, comma}, {1}, 600, 120), ones(1200));
    EXPECT_EQ(silencePunctuationSpans(ones(1200), {comma}, {1, 1}, 600, 0)[0], 0.0f);
    EXPECT_EQ(silencePunctuationSpans(ones(10), {}, {1}, 600, 120), ones(10));
    EXPECT_EQ(silencePunctuationSpans(ones(10), {comma}, {1}, 0, 120), ones(10));
    EXPECT_TRUE(silencePunctuationSpans({}, {comma}, {1}, 600, 120).empty());
}

} // namespace
