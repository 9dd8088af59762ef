// Silences the samples of punctuation tokens (and of spaces next to them) with short fades.
#pragma once

#include <cstdint>
#include <vector>

namespace tolvex {

/// Zeroes the samples of every punctuation token, and of every space token beside one, fading
/// `rampSamples` samples out before and in after each stretch. Token i covers the
/// `samplesPerFrame`-sized frames after those of the tokens before it; tokens of no duration
/// are skipped. The length never changes.
[[nodiscard]] std::vector<float> silencePunctuationSpans(std::vector<float> audio,
                                                         const std::vector<std::int32_t> &tokenIds,
                                                         const std::vector<int> &durations, int samplesPerFrame,
                                                         int rampSamples);

/// Zeroes samples [start, end) clamped to the list, with a linear fade-out over the `rampSamples`
/// before and a fade-in over the `rampSamples` after.
void silenceSampleSpan(std::vector<float> &samples, std::int64_t start, std::int64_t end, int rampSamples);

} // namespace tolvex
