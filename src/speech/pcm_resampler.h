// Sample-rate and channel conversion of float PCM to mono.
#pragma once

#include <vector>

namespace tolvex::PcmResampler {

/// Interleaved float samples of `channels` channels at `fromRate` to mono at `toRate`. Empty for
/// empty input or a rate or channel count that is not positive, or when the converter cannot be
/// set up; on a conversion error, the samples converted so far.
[[nodiscard]] std::vector<float> toMono(const std::vector<float> &interleaved, int channels, int fromRate,
                                        int toRate);

} // namespace tolvex::PcmResampler
