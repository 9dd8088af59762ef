// Harmonic-plus-noise source: the seeded streams, resampling, the spectrum and the whole source.
#include "speech/harmonic_source.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tolvex;

namespace {

// One weight for each of the nine rows of sines and noise; the zero in the middle mutes its row.
const std::vector<float> nineWeights{0.1f, -0.2f, 0.3f, 0.05f, 0.0f, -0.1f, 0.2f, 0.15f, -0.05f};

TEST(HarmonicSource, SeededGeneratorFollowsXorshift64)
{
    // Each step xors the state with itself shifted left by 13, right by 7 and left by 17. From 42
    // that gives 344106, then 346794, then 45454805674, the first value expected here.
    SeededRNG generator{42};
    EXPECT_EQ(generator.next(), 45454805674ull);
    EXPECT_EQ(generator.next(), 11532217803599905471ull);
    EXPECT_EQ(generator.next(), 10021416941527320954ull);

    // Shifts and xors of zero stay zero, so this seed yields nothing but zeros.
    SeededRNG zero{0};
    EXPECT_EQ(zero.next(), 0u);
    const double unit = SeededRNG{42}.nextUnitDouble();
    EXPECT_GE(unit, 0.0);
    EXPECT_LT(unit, 1.0);
}

TEST(HarmonicSource, GaussianNoiseIsBoxMullerOverTheSeededStream)
{
    // Seed 0 never moves: u1 is held at its floor and the angle is 0.
    const auto zero = fillGaussianNoise(5, 0);
    ASSERT_EQ(zero.size(), 5u);
    // With u1 at 1.1920929e-7 the radius is sqrt(-2 ln u1) = 5.64666. The cosine of angle 0 fills
    // the even places with it and the sine puts 0 in the odd ones; with a count of 5 the last pair
    // gives only its cosine.
    for (size_t i = 0; i < zero.size(); ++i)
        EXPECT_NEAR(zero[i], i % 2 == 0 ? 5.64666f : 0.0f, 1e-4f) << i;

    SeededRNG stream{42};
    // Each pair of outputs takes two draws, the radius first and the angle second. Only the low 24
    // bits count, scaled to 0 to 1, and the floor keeps the logarithm away from zero.
    const float u1 = std::max(float(stream.next() & 0xFFFFFF) / 16777215.0f, 1.1920929e-7f);
    const float u2 = float(stream.next() & 0xFFFFFF) / 16777215.0f;
    const float rho = std::sqrt(-2.0f * std::log(u1));
    const auto seeded = fillGaussianNoise(3, 42);
    EXPECT_EQ(seeded[0], rho * std::cos(u2 * 6.283185f));
    EXPECT_EQ(seeded[1], rho * std::sin(u2 * 6.283185f));
    EXPECT_EQ(fillGaussianNoise(3, 42), seeded);
    EXPECT_NE(fillGaussianNoise(64, std::nullopt), fillGaussianNoise(64, std::nullopt));
    EXPECT_TRUE(fillGaussianNoise(0, 1).empty());
}

TEST(HarmonicSource, LinearResampleSamplesAtCellCentres)
{
    struct Case { std::vector<double> input; std::int64_t count; std::vector<double> output; };
    // Output i is read at (i + 0.5) * inputs / outputs - 0.5, held within the input. Two values
    // stretched to four are read at -0.25, 0.25, 0.75 and 1.25, hence 0, 2.5, 7.5 and 10. A single
    // output is the mean instead: (1 + 2 + 6) / 3 = 3, where the centre sample would be 2.
    const Case cases[] = {
        {{}, 3, {0, 0, 0}},
        {{1, 2}, 0, {}},
        {{1, 2, 6}, 1, {3}},
        {{1, 2, 6}, 3, {1, 2, 6}},
        {{0, 10}, 4, {0, 2.5, 7.5, 10}},
        {{0, 10, 20, 30}, 2, {5, 25}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(linearResample(c.input, c.count), c.output) << c.input.size() << " -> " << c.count;
}

TEST(HarmonicSource, EmptyPitchGivesOneFrameOfFloorMagnitudes)
{
    const HarDebugComponents components = computeHarDebugComponents({}, nineWeights, 42, 0.0f);
    EXPECT_TRUE(components.harSource.empty());
    EXPECT_EQ(components.nFrames, 1);
    // 11 magnitudes and 11 phases for the single frame. The magnitudes are at their floor and not
    // at zero.
    ASSERT_EQ(components.har.size(), 22u);
    for (int k = 0; k < 11; ++k) {
        EXPECT_FLOAT_EQ(components.har[size_t(k)], 1.0e-7f);
        EXPECT_EQ(components.har[size_t(11 + k)], 0.0f);
    }
}

TEST(HarmonicSource, LengthsFollowThePitchCurve)
{
    const HarResult threeSeconds = computeHar(std::vector<float>(240, 120.0f), nineWeights, 42, 0.0f);
    // Each pitch value becomes 300 samples and a frame starts every 5 samples: 240 * 300 / 5 + 1 =
    // 14401.
    EXPECT_EQ(threeSeconds.nFrames, 14401);
    EXPECT_EQ(threeSeconds.har.size(), size_t(22 * 14401));
    EXPECT_EQ(upsampleF0(std::vector<float>(1200, 1.0f)).size(), 360000u);
}

TEST(HarmonicSource, SilenceLeavesOnlyTheWeightedNoise)
{
    const std::vector<float> f0(2, 10.0f);   // exactly 10 Hz counts as unvoiced
    const float bias = 0.25f;
    const auto source = harmonicSource(upsampleF0(f0), nineWeights, 7, bias);
    // One stream fills all nine rows of 600 samples, row after row, so the noise of row h at
    // sample i is at h * 600 + i.
    const auto noise = fillGaussianNoise(9 * 600, 7);
    ASSERT_EQ(source.size(), 600u);
    for (size_t i = 0; i < source.size(); i += 37) {
        float out = bias;
        // The sum starts from the bias and adds the rows in order; the 0.0f holds the place of the
        // sine, which is absent when unvoiced.
        for (size_t h = 0; h < 9; ++h)
            out = (0.033333335f * noise[h * 600 + i] + 0.0f) * nineWeights[h] + out;
        EXPECT_FLOAT_EQ(source[i], std::tanh(out)) << i;
    }
}

TEST(HarmonicSource, VoicedSamplesCarryTheSines)
{
    const auto unvoiced = harmonicSource(upsampleF0({10.0f, 10.0f}), nineWeights, 3, 0.0f);
    // Just above the 10 Hz limit. Seed and weights are the same, so the difference comes from the
    // samples being voiced.
    const auto voiced = harmonicSource(upsampleF0({10.001f, 10.001f}), nineWeights, 3, 0.0f);
    EXPECT_NE(unvoiced, voiced);
    // With no weight on the sines and the noise, the output is tanh(bias) everywhere.
    const auto silent = harmonicSource(upsampleF0({200.0f, 220.0f}), std::vector<float>(9, 0.0f), 3, 0.5f);
    for (const float value : silent)
        ASSERT_EQ(value, std::tanh(0.5f));
}

TEST(HarmonicSource, SeedsMakeTheOutputRepeatable)
{
    const std::vector<float> f0{0.0f, 110.0f, 220.0f, 0.0f};
    const auto first = computeHarDebugComponents(f0, nineWeights, 42, 0.1f);
    const auto second = computeHarDebugComponents(f0, nineWeights, 42, 0.1f);
    EXPECT_EQ(first.har, second.har);
    EXPECT_EQ(first.harSource, second.harSource);
    EXPECT_NE(computeHarDebugComponents(f0, nineWeights, 43, 0.1f).harSource, first.harSource);
    EXPECT_NE(computeHarDebugComponents(f0, nineWeights, std::nullopt, 0.1f).harSource,
              computeHarDebugComponents(f0, nineWeights, std::nullopt, 0.1f).harSource);

    // Only the first nine weights count.
    std::vector<float> longer = nineWeights;
    // A tenth weight this large would change the output plainly if it were used.
    longer.push_back(100.0f);
    EXPECT_EQ(computeHarDebugComponents(f0, longer, 42, 0.1f).harSource, first.harSource);
    // har is the magnitude rows followed by the phase rows.
    std::vector<float> joined = first.magnitude;
    joined.insert(joined.end(), first.phase.begin(), first.phase.end());
    EXPECT_EQ(first.har, joined);
}

TEST(HarmonicSource, TooFewWeightsAreRefused)
{
    EXPECT_THROW((void)computeHar({100.0f}, std::vector<float>(8, 0.1f), 1, 0.0f), std::invalid_argument);
}

TEST(HarmonicSource, SpectrumOfAConstantSignalIsItsWindowSum)
{
    const auto spectrum = stftMagnitudePhase(std::vector<float>(40, 1.0f));
    // Bins are rows and frames are columns, so bin k of frame t is at k * frames + t, here with 9
    // frames.
    const int frames = 40 / 5 + 1;
    ASSERT_EQ(spectrum.magnitude.size(), size_t(11 * frames));
    // Bin 0 of a constant signal is the sum of the Hann window (10), with phase 0; higher bins
    // of the periodic window see almost nothing beyond bin 1.
    for (int t = 0; t < frames; ++t) {
        // The first and last frames must reach the full sum as well; zeros taken in beyond the
        // ends of the signal would lower them.
        EXPECT_NEAR(spectrum.magnitude[size_t(t)], 10.0f, 1e-4f) << t;
        EXPECT_EQ(spectrum.phase[size_t(t)], 0.0f);
        EXPECT_NEAR(spectrum.magnitude[size_t(5 * frames + t)], 0.0f, 1e-4f);
    }
}

} // namespace
