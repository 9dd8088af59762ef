// What each file of the audio module contributes to the table the program reads (media_module.cpp).
#pragma once

#include "speech/media_backend.h"

namespace tolvex {

[[nodiscard]] std::unique_ptr<media::M4AEncoder> openM4AFile(const QString &path, int sampleRate, int channels);
void tagM4AFile(const std::vector<AudioMetadata::Item> &items, const QString &m4aPath);
[[nodiscard]] std::unique_ptr<LiveAudioOutput> makeQtLiveAudioOutput();
[[nodiscard]] std::unique_ptr<PcmSink> makeQtOutputSink();
[[nodiscard]] bool qtHasOutputDevice();
[[nodiscard]] std::vector<float> resampleToMono(const std::vector<float> &interleaved, int channels, int fromRate,
                                                int toRate);

} // namespace tolvex
