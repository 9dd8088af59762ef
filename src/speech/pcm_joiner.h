// Joins synthesized mono pieces into one buffer with short equal-power crossfades at the seams.
#pragma once

#include <vector>

namespace tolvex::PcmJoiner {

/// Concatenates the non-empty pieces, overlapping each seam by floor(crossfadeMs × sampleRate /
/// 1000) samples (fewer when a side is shorter). A negative fade counts as 0 and a non-positive
/// rate as 1; a fade that is not finite or too long for the pieces is limited by their lengths.
[[nodiscard]] std::vector<float> join(const std::vector<std::vector<float>> &pieces, int sampleRate,
                                      double crossfadeMs = 5);

} // namespace tolvex::PcmJoiner
