// PCM joining: equal-power crossfades at the seams, limited by the pieces' lengths.
#include "speech/pcm_joiner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace tolvex;

namespace {

// Every sample differs from its neighbours, so misplaced samples would be visible: ramp(3, 100) is
// 100, 101, 102.
std::vector<float> ramp(int count, float start)
{
    std::vector<float> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(start + float(i));
    return samples;
}

// Equal-power mix: the squares of the two weights add up to 1. An angle of 0 is all outgoing and
// pi/2 all incoming.
float blend(double theta, float incoming, float outgoing)
{
    // The weights are rounded to float before multiplying. The tests compare exactly, so other
    // rounding here could break them.
    return float(std::sin(theta)) * incoming + float(std::cos(theta)) * outgoing;
}

TEST(PcmJoiner, PiecesWithoutOverlapAreConcatenated)
{
    const std::vector<float> a{1, 2};
    const std::vector<float> b{3};
    struct Case { const char *name; std::vector<std::vector<float>> pieces; int rate; double fadeMs; std::vector<float> expected; };
    // Each case must come out as plain concatenation. For the fade below one sample, 5 ms at 100
    // samples a second is 0.5 sample, which rounds down to no overlap.
    const Case cases[] = {
        {"nothing", {}, 24000, 5, {}},
        {"only empty pieces", {{}, {}}, 24000, 5, {}},
        {"one piece among empty ones", {{}, a, {}}, 24000, 5, a},
        {"zero fade", {a, b}, 24000, 0, {1, 2, 3}},
        {"negative fade", {a, b}, 24000, -3, {1, 2, 3}},
        {"fade below one sample", {a, b}, 100, 5, {1, 2, 3}},
        {"not-a-number fade", {a, b}, 24000, std::numeric_limits<double>::quiet_NaN(), {1, 2, 3}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PcmJoiner::join(c.pieces, c.rate, c.fadeMs), c.expected) << c.name;
}

TEST(PcmJoiner, ThreeSampleFadeBlendsTheTailOfTheFirstWithTheHeadOfTheSecond)
{
    const std::vector<float> a{10, 11, 12, 13};
    const std::vector<float> b{20, 21, 22, 23, 24};
    // 3 ms at 1000 samples per second is a fade of 3 samples.
    const auto joined = PcmJoiner::join({a, b}, 1000, 3);
    const double pi = std::numbers::pi;
    // The angles divide pi/2 into n + 1 steps, here 4, so neither end of the fade repeats a pure
    // sample. The length is 4 + 5 - 3 = 6.
    const std::vector<float> expected{10, blend(pi / 8, 20, 11), blend(pi / 4, 21, 12), blend(3 * pi / 8, 22, 13),
                                      23, 24};
    EXPECT_EQ(joined, expected);
}

TEST(PcmJoiner, OverlapsAreLimitedByEitherSide)
{
    // 5 ms at 24 kHz is 120 samples.
    struct Case { int first; int second; size_t length; };
    // The overlap is the smallest of the fade and both lengths: 300 + 300 - 120 = 480, 50 + 300 -
    // 50 = 300, and 1 + 1 - 1 = 1.
    const Case cases[] = {{300, 300, 480}, {50, 300, 300}, {300, 50, 300}, {1, 1, 1}};
    for (const Case &c : cases) {
        const auto joined = PcmJoiner::join({ramp(c.first, 0), ramp(c.second, 1000)}, 24000, 5);
        EXPECT_EQ(joined.size(), c.length) << c.first << "+" << c.second;
    }
    const auto single = PcmJoiner::join({{2.0f}, {4.0f}}, 24000, 5);
    EXPECT_EQ(single, std::vector<float>{blend(std::numbers::pi / 4, 4, 2)});
    // Even with a rate of 0 the two samples overlap into one, unlike a zero fade, which would
    // leave two.
    EXPECT_EQ(PcmJoiner::join({{2.0f}, {4.0f}}, 0, 5000).size(), 1u);
}

TEST(PcmJoiner, HugeOrInfiniteFadesAreBoundedByThePieces)
{
    // Converting such a value to an integer type is undefined in C++, so the limit has to apply
    // before any conversion.
    for (const double fade : {1e300, std::numeric_limits<double>::infinity()}) {
        const auto joined = PcmJoiner::join({ramp(4, 0), ramp(6, 100)}, 24000, fade);
        // The shorter piece lies wholly in the overlap: 4 + 6 - 4 = 6.
        EXPECT_EQ(joined.size(), 6u);
    }
}

} // namespace
