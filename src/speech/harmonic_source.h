// The harmonic-plus-noise excitation of the vocoder and its 22-row short-time spectrum, computed
// from the predicted pitch curve.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvex {

namespace HarmonicConstants {
inline constexpr double sampleRate = 24000.0;
inline constexpr int upsampleScale = 300;
inline constexpr int harmonicNum = 8;
inline constexpr int harmonicCount = 9;
inline constexpr float sineAmp = 0.1f;
inline constexpr float noiseStd = 0.003f;
inline constexpr float voicedThreshold = 10.0f;
inline constexpr int nFFT = 20;
inline constexpr int hopLength = 5;
inline constexpr int frequencyBins = 11;
inline constexpr int harChannels = 22;
} // namespace HarmonicConstants

/// xorshift64 from an unmixed seed; a seed of 0 stays 0.
struct SeededRNG
{
    std::uint64_t state = 0;

    /// Advances by one xorshift64 step (13, 7, 17) and returns the new state.
    std::uint64_t next();
    /// A uniform double in [0, 1) from the top 53 bits of the next output.
    double nextUnitDouble();
};

struct HarDebugComponents
{
    std::vector<float> harSource;   ///< 300 samples per pitch value
    std::vector<float> magnitude;   ///< 11 rows of nFrames, bin-major
    std::vector<float> phase;       ///< 11 rows of nFrames, radians
    std::vector<float> har;         ///< magnitude rows, then phase rows
    int nFrames = 0;
};

struct HarResult
{
    std::vector<float> har;
    int nFrames = 0;
};

/// The spectrum of the source built from `f0` (80 values a second). `linearWeights` needs at
/// least nine values (only nine are used), else std::invalid_argument. Without a seed the
/// phases and the noise come from the system's secure generator.
[[nodiscard]] HarDebugComponents computeHarDebugComponents(const std::vector<float> &f0,
                                                           const std::vector<float> &linearWeights,
                                                           std::optional<std::uint64_t> seed, float linearBias);
[[nodiscard]] HarResult computeHar(const std::vector<float> &f0, const std::vector<float> &linearWeights,
                                   std::optional<std::uint64_t> seed, float linearBias);

/// Each pitch value repeated 300 times.
[[nodiscard]] std::vector<float> upsampleF0(const std::vector<float> &f0);
/// tanh of the linear layer over nine sines and their noise, sample by sample.
[[nodiscard]] std::vector<float> harmonicSource(const std::vector<float> &upsampled,
                                                const std::vector<float> &linearWeights,
                                                std::optional<std::uint64_t> seed, float linearBias);
/// Box–Muller standard normal values from a xorshift64 stream started at the seed.
[[nodiscard]] std::vector<float> fillGaussianNoise(std::int64_t count, std::optional<std::uint64_t> seed);
/// Linear interpolation of `input` to `outputCount` values, sampling at cell centres.
[[nodiscard]] std::vector<double> linearResample(const std::vector<double> &input, std::int64_t outputCount);

struct MagnitudePhase
{
    std::vector<float> magnitude;
    std::vector<float> phase;
};
/// 20-point Hann-windowed transform every 5 samples over the edge-extended signal.
[[nodiscard]] MagnitudePhase stftMagnitudePhase(const std::vector<float> &signal);

} // namespace tolvex
