// Channels mixed down and the rate converted by FFmpeg's resampler.
#include "media/media_module.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace tolvex {

// Returns mono samples at `toRate`, or an empty vector for empty input, a channel count or rate
// that is not positive, or a converter that cannot be set up.
std::vector<float> resampleToMono(const std::vector<float> &interleaved, int channels, int fromRate, int toRate)
{
    if (interleaved.empty() || channels <= 0 || fromRate <= 0 || toRate <= 0)
        return {};
    AVChannelLayout input;
    av_channel_layout_default(&input, channels);
    AVChannelLayout output = AV_CHANNEL_LAYOUT_MONO;
    SwrContext *converter = nullptr;
    if (swr_alloc_set_opts2(&converter, &output, AV_SAMPLE_FMT_FLT, toRate, &input, AV_SAMPLE_FMT_FLT, fromRate, 0,
                            nullptr) < 0 ||
        swr_init(converter) < 0) {
        // Accepts null, so this one path serves both a failed allocation and a failed init.
        swr_free(&converter);
        av_channel_layout_uninit(&input);
        return {};
    }
    // An incomplete last frame is dropped: 7 floats in two channels make 3 frames.
    const int frames = static_cast<int>(interleaved.size() / static_cast<size_t>(channels));
    std::vector<float> result;
    // Room for the whole input at the new rate, plus what the filter holds back until flushed.
    const int capacity = swr_get_out_samples(converter, frames) + 64;
    // At least 4096 floats, so that flushing has room even after a very short input.
    std::vector<float> block(static_cast<size_t>(std::max(capacity, 4096)));
    const auto *source = reinterpret_cast<const uint8_t *>(interleaved.data());
    auto *target = reinterpret_cast<uint8_t *>(block.data());
    int converted = swr_convert(converter, &target, static_cast<int>(block.size()), &source, frames);
    // The first pass stores the converted input. Later calls pass null to flush the filter's tail,
    // until 0 or an error ends the loop. Output is mono, so frames and floats count the same.
    while (converted > 0) {
        result.insert(result.end(), block.begin(), block.begin() + converted);
        converted = swr_convert(converter, &target, static_cast<int>(block.size()), nullptr, 0);
    }
    swr_free(&converter);
    av_channel_layout_uninit(&input);
    return result;
}

} // namespace tolvex
