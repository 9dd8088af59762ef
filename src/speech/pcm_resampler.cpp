#include "speech/pcm_resampler.h"

#include "speech/media_backend.h"

namespace tolvex::PcmResampler {

std::vector<float> toMono(const std::vector<float> &interleaved, int channels, int fromRate, int toRate)
{
    // Without the audio module nothing can be converted: the same empty answer as a failed conversion.
    const media::Backend *backend = media::backend();
    return backend ? backend->toMono(interleaved, channels, fromRate, toRate) : std::vector<float>{};
}

} // namespace tolvex::PcmResampler
