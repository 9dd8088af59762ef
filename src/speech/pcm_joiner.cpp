// Equal-power crossfade joining of sample pieces.
#include "speech/pcm_joiner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tolvex::PcmJoiner {

namespace {

/// The overlap length in samples, saturated so that huge or infinite fades stay representable;
/// the seams are limited by the piece lengths anyway.
std::int64_t fadeSamples(double crossfadeMs, int sampleRate)
{
    // std::max would pass a NaN through, and converting it to an integer is undefined.
    if (std::isnan(crossfadeMs))
        return 0;
    const double rate = sampleRate > 0 ? sampleRate : 1;
    // 5 ms at 24000 Hz gives 120 samples.
    const double samples = std::floor(std::max(crossfadeMs, 0.0) * rate / 1000.0);
    // Large but well within 64 bits, so the conversion below is defined even for an infinite fade.
    constexpr double limit = 1e15;
    return std::int64_t(std::min(samples, limit));
}

} // namespace

std::vector<float> join(const std::vector<std::vector<float>> &pieces, int sampleRate, double crossfadeMs)
{
    // Pointers avoid copying the pieces and stay valid because the caller's vector is not changed.
    std::vector<const std::vector<float> *> nonEmpty;
    for (const auto &piece : pieces) {
        if (!piece.empty())
            nonEmpty.push_back(&piece);
    }
    if (nonEmpty.empty())
        return {};

    const std::int64_t fade = fadeSamples(crossfadeMs, sampleRate);
    std::vector<float> output = *nonEmpty.front();
    for (size_t p = 1; p < nonEmpty.size(); ++p) {
        const std::vector<float> &next = *nonEmpty[p];
        if (fade == 0) {
            output.insert(output.end(), next.begin(), next.end());
            continue;
        }
        // The left side is everything joined so far, not just the previous piece.
        const size_t overlap = size_t(std::min<std::int64_t>({std::int64_t(output.size()), fade,
                                                               std::int64_t(next.size())}));
        const size_t tailStart = output.size() - overlap;
        for (size_t k = 0; k < overlap; ++k) {
            // The angle stays strictly between 0 and 90 degrees: an overlap of 3 uses 22.5, 45 and
            // 67.5. The squares of the two gains add up to 1, which keeps the power level across
            // the seam.
            const double theta = double(k + 1) / double(overlap + 1) * std::numbers::pi / 2;
            const float fadeIn = float(std::sin(theta));
            const float fadeOut = float(std::cos(theta));
            output[tailStart + k] = fadeIn * next[k] + fadeOut * output[tailStart + k];
        }
        // The overlapped start is already mixed in; two pieces of 1000 samples with 120 shared
        // give 1880.
        output.insert(output.end(), next.begin() + std::ptrdiff_t(overlap), next.end());
    }
    return output;
}

} // namespace tolvex::PcmJoiner
